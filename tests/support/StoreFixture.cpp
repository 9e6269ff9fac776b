/*
 * Opens the store before dropping the old game state, and on teardown drops the state before
 * closing the store.
 */
#include "support/StoreFixture.h"

#include "platform/store/SettingsStore.h"
#include "state/GAMEDATA.h"

void StoreFixture::SetUp() {
    SceneFixture::SetUp();
    ASSERT_TRUE(zv::SettingsStore::getInstance().open(dir_.path()));
    GAMEDATA::destroyInstance();
}

void StoreFixture::TearDown() {
    GAMEDATA::destroyInstance();
    zv::SettingsStore::getInstance().close();
    SceneFixture::TearDown();
}
