/*
 * Resets the shared director around each test and steps a new scene one frame at 720 by 1280
 * before the test body begins.
 */
#include "support/SceneFixture.h"

#include "platform/base/AutoreleasePool.h"

void SceneFixture::SetUp() {
    zv::Director::reset();
    zv::Director* d = zv::Director::getInstance();
    d->setFrameSize(720, 1280);
    scene_ = zv::Scene::create();
    d->runWithScene(scene_);
    frames(1);
}

void SceneFixture::TearDown() {
    zv::Director::reset();
}

void SceneFixture::frames(int n) {
    for (int i = 0; i < n; ++i) zv::Director::getInstance()->mainLoop();
}
