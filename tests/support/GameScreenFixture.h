// A fixture for the game's screens: built pictures, a fresh store and game state, counted
// sounds and host calls, a fixed clock, and real touches on nodes.
#pragma once

#include <string>

#include "data/UserData.h"
#include "front/MenuScene.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/base/Clock.h"
#include "platform/event/EventDispatcher.h"
#include "platform/host/DesktopHost.h"
#include "platform/scene/Director.h"
#include "platform/scene/ModalPanel.h"
#include "platform/scene/Node.h"
#include "rewards/LuckyTimeManager.h"
#include "state/Audio.h"
#include "state/GAMEDATA.h"
#include "state/GameUtil.h"
#include "support/CountedSounds.h"
#include "support/GameResources.h"
#include "support/StoreFixture.h"

class GameScreenFixture : public StoreFixture {
protected:
    static constexpr int64_t kStartTime = 1'800'000'000;

    void SetUp() override {
        StoreFixture::SetUp();
        ASSERT_TRUE(resources_.loaded()) << "the build made no resources";
        zv::Clock::startAt(kStartTime);
        GameUtil::resetScreenClass();
        CountedSounds::start();
        LuckyTimeManager::destroyInstance();
        GAMEDATA::setMenuSceneMaker(&MenuScene::createScene);
        previousHost_ = zv::HostBridge::setCurrent(&host_);
        // The board's first-use guidance would keep the pause button inert.
        UserData::setFirstUsedFlag(false);
        // Panels come and go at once unless a test asks for their motion (a game launched in
        // an earlier test leaves its query behind).
        zv::ModalPanel::setMotionQuery(nullptr);
    }
    void TearDown() override {
        // Scenes leave the screen while the store and the game state still exist.
        zv::Director::reset();
        zv::ModalPanel::setMotionQuery(nullptr);
        CountedSounds::stop();
        LuckyTimeManager::destroyInstance();
        zv::HostBridge::setCurrent(previousHost_);
        zv::Clock::useRealTime();
        GameUtil::resetScreenClass();
        StoreFixture::TearDown();
    }

    static int plays(const std::string& sound) { return CountedSounds::plays(sound); }
    int hostCalls(const std::string& method) const { return host_.callCount(method); }

    // A finger down and up at the node's centre in world space, through the dispatcher.
    void tap(const zv::Node* node) {
        const zv::Size size = node->getContentSize();
        const zv::Vec2 at = node->convertToWorldSpace(zv::Vec2(size.width / 2, size.height / 2));
        zv::EventDispatcher* events = director()->getEventDispatcher();
        events->dispatchTouch(zv::EventDispatcher::TouchPhase::Began, 0, at);
        events->dispatchTouch(zv::EventDispatcher::TouchPhase::Ended, 0, at);
    }
    void backKey() {
        zv::EventDispatcher* events = director()->getEventDispatcher();
        events->dispatchKey(zv::KeyCode::Back, true);
        events->dispatchKey(zv::KeyCode::Back, false);
    }
    // A seed whose next `draws` draws of GameUtil::getRandomBoolean(0.6) all answer `answer`,
    // so that other draws of the same frame (the board's twinkle) cannot change the outcome.
    static long seedFor(bool answer, int draws = 8) {
        for (long seed = 1;; ++seed) {
            GameUtil::setRandSeed(seed);
            int k = 0;
            while (k < draws && GameUtil::getRandomBoolean(0.6f) == answer) ++k;
            if (k == draws) return seed;
        }
    }
    // Runs n frames, each begun with the generator seeded to answer `answer`.
    void framesAnswering(bool answer, int n) {
        const long seed = seedFor(answer);
        for (int i = 0; i < n; ++i) {
            GameUtil::setRandSeed(seed);
            frames(1);
        }
    }

    GameResources resources_;
    zv::DesktopHost host_;

private:
    zv::HostBridge* previousHost_ = nullptr;
};
