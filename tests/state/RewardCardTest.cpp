/*
 * Drives the reward card from the request for a video to its end. The fixture makes the host's
 * video player open a card, and a registered screen records each reward granted. A card can end by
 * its button, a host's report, the back key or the loss of its scene, and only the first two pay.
 * Time passes by counted frames, so the checks can sit on the exact frame where the card becomes
 * collectable.
 */
#include "state/RewardCard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ResourceUtil.h"
#include "host/DomobAdvertisement.h"
#include "platform/event/EventDispatcher.h"
#include "platform/event/EventListener.h"
#include "platform/scene/Button.h"
#include "platform/scene/Scene.h"
#include "state/GAMEDATA.h"
#include "state/ReducedMotion.h"
#include "support/GameScreenFixture.h"
#include "support/LogCapture.h"
#include "support/RewardScreens.h"

namespace {

// Sixty frames make a second here, so the three seconds last 180 frames.
constexpr int kCountdownFrames = RewardCard::kSeconds * 60;

class RewardCardTest : public GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        ASSERT_TRUE(ResourceUtil::loadSheets());
        host_.setVideoAvailable(true);
        // Asking the host for a video ends in RewardCard::show, so the tests open cards by the
        // route a screen would use.
        host_.setVideoPlayer([] { RewardCard::show(); });
        GAMEDATA::getInstance()->setINPayLayr(&screens_);
    }
    void TearDown() override {
        // The registered pointer leads to a member of this fixture, so it is withdrawn before the
        // fixture is destroyed. The motion wish outlives a test as well and would change how the
        // next one's card appears.
        GAMEDATA::getInstance()->withdraw(static_cast<INPayLayerLink*>(&screens_));
        ReducedMotion::setRunWish(false);
        GameScreenFixture::TearDown();
    }
    // The shop's video button, as far as the host sees it.
    RewardCard* askForVideo() {
        DomobAdvertisement::showAwardRedeo();
        return RewardCard::current();
    }
    // Sends the press and the release, since a listener may act on either one.
    void backKey() {
        director()->getEventDispatcher()->dispatchKey(zv::KeyCode::Back, true);
        director()->getEventDispatcher()->dispatchKey(zv::KeyCode::Back, false);
    }
    RewardScreens screens_;
};

TEST_F(RewardCardTest, CountsDownItsSecondsAndOnlyThenItsButtonPaysTheVideo) {
    RewardCard* card = askForVideo();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getParent(), director()->getRunningScene());
    // Holds its own reference, because the button is still asked for its scene after the card has
    // gone.
    const zv::RefPtr<zv::Button> button(card->getButton());
    struct Step {
        int frames;
        int secondsLeft;
    };
    // The steps add up to 179 frames, one short of the end. The seconds left round up: after 59
    // frames it still says 3, after 60 it says 2.
    const Step steps[] = {{0, 3}, {59, 3}, {1, 2}, {59, 2}, {1, 1}, {59, 1}};
    for (const Step& s : steps) {
        frames(s.frames);
        EXPECT_EQ(card->secondsLeft(), s.secondsLeft);
        EXPECT_FALSE(button->isTouchable()) << s.secondsLeft;
        tap(button.get());
        EXPECT_EQ(RewardCard::current(), card) << "not yet skippable";
    }
    EXPECT_TRUE(screens_.granted.empty());
    frames(1);
    EXPECT_EQ(card->secondsLeft(), 0);
    EXPECT_TRUE(card->canCollect());
    EXPECT_TRUE(button->isTouchable());

    const int clicks = plays("click.mp3");
    tap(button.get());
    EXPECT_EQ(RewardCard::current(), nullptr);
    EXPECT_EQ(button->getScene(), nullptr) << "the card has left the screen";
    EXPECT_EQ(screens_.granted, std::vector<std::string>{"shop"});
    EXPECT_EQ(plays("click.mp3"), clicks + 1);
    // A late report of the same video pays nothing more.
    RewardCard::reportWatched();
    EXPECT_EQ(screens_.granted.size(), 1u);
}

TEST_F(RewardCardTest, TheBackKeyClosesItWithNoRewardAndReachesNothingBeneath) {
    std::vector<bool> heard;
    auto* keys = zv::EventListenerKeyboard::create();
    keys->onKeyReleased = [&](zv::KeyCode, zv::Event*) { heard.push_back(true); };
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 11);

    // The second round waits 210 frames, past the end of the countdown: even when the reward could
    // be collected, the back key forfeits it.
    for (int framesShown : {0, kCountdownFrames + 30}) {
        LogCapture log;
        ASSERT_NE(askForVideo(), nullptr);
        frames(framesShown);
        backKey();
        EXPECT_EQ(RewardCard::current(), nullptr) << framesShown;
        EXPECT_TRUE(screens_.granted.empty()) << framesShown;
        EXPECT_TRUE(heard.empty()) << "the screen beneath heard the card's back key";
        EXPECT_EQ(log.count("reward card: closed before its end; the video earns nothing"), 1);
    }
    backKey();
    EXPECT_EQ(heard.size(), 1u) << "with the card gone the screen hears its keys again";
    // The listener's lambda refers to the local vector, so it must not outlive this test.
    director()->getEventDispatcher()->removeEventListener(keys);
}

TEST_F(RewardCardTest, TouchesMeantForTheScreenBeneathAreSwallowed) {
    int clicked = 0;
    zv::Button* beneath = zv::Button::create("ui_btn_collect.png");
    beneath->setPosition(director()->getWinSize().width / 2, 200);
    beneath->addClickEventListener([&](zv::Ref*) { ++clicked; });
    director()->getRunningScene()->addChild(beneath, 50);
    int boardTouches = 0;
    auto* board = zv::EventListenerTouchOneByOne::create();
    // Counts the touch and claims it, as a board in play would.
    board->onTouchBegan = [&](zv::Touch*, zv::Event*) { return ++boardTouches, true; };
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(board, 12);

    RewardCard* card = askForVideo();
    ASSERT_NE(card, nullptr);
    // Tried during the countdown and again after it, as the card has to block touches in both
    // states.
    tap(beneath);
    frames(kCountdownFrames);
    tap(beneath);
    EXPECT_EQ(clicked, 0);
    EXPECT_EQ(boardTouches, 0);
    tap(card->getButton());
    tap(beneath);
    EXPECT_EQ(clicked, 1) << "free again once the card has gone";
    director()->getEventDispatcher()->removeEventListener(board);
}

TEST_F(RewardCardTest, AHostsReportClosesTheCardAtOnceAndPaysOnce) {
    RewardCard* card = askForVideo();
    ASSERT_NE(card, nullptr);
    frames(10);
    // Only 10 of the 180 frames have passed: the countdown holds back the button, not the host's
    // report.
    RewardCard::reportWatched();
    EXPECT_EQ(RewardCard::current(), nullptr);
    EXPECT_EQ(screens_.granted, std::vector<std::string>{"shop"});
    RewardCard::reportWatched();
    EXPECT_EQ(screens_.granted.size(), 1u);
}

TEST_F(RewardCardTest, OneCardAtATime) {
    RewardCard* card = askForVideo();
    ASSERT_NE(card, nullptr);
    // Opened after the first card, so the log holds only what the refused second call writes.
    LogCapture log;
    EXPECT_EQ(RewardCard::show(), nullptr);
    EXPECT_EQ(RewardCard::current(), card);
    EXPECT_EQ(log.count("reward card: one shows already"), 1);
}

TEST_F(RewardCardTest, AScreenThatGoesBeneathItTakesTheVideoWithIt) {
    ASSERT_NE(askForVideo(), nullptr);
    LogCapture log;
    director()->replaceScene(zv::Scene::create());
    frames(2);
    EXPECT_EQ(RewardCard::current(), nullptr);
    EXPECT_TRUE(screens_.granted.empty());
    EXPECT_EQ(log.count("reward card: its screen has gone; the video earns nothing"), 1);
}

TEST_F(RewardCardTest, ReducedMotionShowsItStillWithTheSameTiming) {
    for (bool still : {false, true}) {
        // Set before the card opens, since the first frame already differs between the two ways of
        // showing it.
        ReducedMotion::setRunWish(still);
        RewardCard* card = askForVideo();
        ASSERT_NE(card, nullptr);
        zv::Node* panel = card->getButton()->getParent();
        frames(1);
        if (still)
            EXPECT_EQ(panel->getScale(), 1.0f);
        else
            EXPECT_LT(panel->getScale(), 1.0f) << "it pops in";
        // With the frame above this makes 1 + 178 = 179 frames, the last one on which the card
        // can't be collected, with or without motion.
        frames(kCountdownFrames - 2);
        EXPECT_FALSE(card->canCollect()) << still;
        frames(1);
        EXPECT_TRUE(card->canCollect()) << still;
        EXPECT_EQ(panel->getScale(), 1.0f);
        // Closes the card so that the next round can open its own, which is why two rewards are
        // expected at the end.
        RewardCard::reportWatched();
    }
    EXPECT_EQ(screens_.granted, (std::vector<std::string>{"shop", "shop"}));
}

}  // namespace
