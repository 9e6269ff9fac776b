/*
 * Opens the store before dropping the old game state; TearDown drops the state before closing the
 * store, with the scene fixture outermost.
 */
#include "support/StoreFixture.h"

#include "host/DomobAdvertisement.h"
#include "platform/store/SettingsStore.h"
#include "state/GAMEDATA.h"

void StoreFixture::SetUp() {
    SceneFixture::SetUp();
    ASSERT_TRUE(zv::SettingsStore::getInstance().open(dir_.path()));
    GAMEDATA::destroyInstance();
    DomobAdvertisement::forgetPendingVideo();
}

void StoreFixture::TearDown() {
    GAMEDATA::destroyInstance();
    DomobAdvertisement::forgetPendingVideo();
    zv::SettingsStore::getInstance().close();
    SceneFixture::TearDown();
}
