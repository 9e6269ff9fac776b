#include "play/PauseMenu.h"

#include <gtest/gtest.h>

#include "front/MenuScene.h"
#include "platform/event/EventListener.h"
#include "platform/scene/MenuItemToggle.h"
#include "play/ExitDlg.h"
#include "play/PauseLayer.h"
#include "state/GameEvent.h"
#include "support/GameScreenFixture.h"

namespace {

// The menu's items in their order: resume, home, the music toggle.
zv::Node* item(PauseMenu* menu, int k) {
    return menu->getMenu()->getChildren().at(k);
}

class PauseMenuTest : public GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        layer_ = PauseLayer::create();
        scene()->addChild(layer_);
        pauses_ = GameEvent::regEvent(GamePause, [this](zv::EventCustom*) { ++pauseEvents_; });
    }
    void TearDown() override {
        GameEvent::unregEvent(pauses_.get());
        GameScreenFixture::TearDown();
    }
    void pressPause() { tap(layer_->getPauseButton()->getChildren().at(0)); }

    PauseLayer* layer_ = nullptr;
    zv::RefPtr<zv::EventListenerCustom> pauses_;
    int pauseEvents_ = 0;
};

TEST_F(PauseMenuTest, StartsOffTheRightEdgeWithThePauseButtonShown) {
    PauseMenu* menu = layer_->getPauseMenu();
    EXPECT_FALSE(menu->isEnter());
    EXPECT_EQ(menu->getPositionX(), director()->getWinSize().width);
    EXPECT_TRUE(layer_->getPauseButton()->isVisible());
}

TEST_F(PauseMenuTest, PauseOpensTheMenuAndResumeClosesIt) {
    pressPause();
    PauseMenu* menu = layer_->getPauseMenu();
    EXPECT_TRUE(menu->isEnter());
    EXPECT_TRUE(menu->isShown());
    EXPECT_EQ(menu->getPosition(), zv::Vec2(0, 0));
    EXPECT_FALSE(layer_->getPauseButton()->isVisible());
    EXPECT_EQ(pauseEvents_, 1);
    EXPECT_EQ(plays(s_music_effect_click), 1);

    tap(item(menu, 0));
    EXPECT_FALSE(menu->isEnter());
    EXPECT_EQ(menu->getPositionX(), director()->getWinSize().width);
    EXPECT_TRUE(layer_->getPauseButton()->isVisible());
    EXPECT_EQ(plays(s_music_effect_click), 2);
}

TEST_F(PauseMenuTest, PauseIsInertDuringTheFirstUseGuidance) {
    UserData::setFirstUsedFlag(true);
    pressPause();
    EXPECT_FALSE(layer_->getPauseMenu()->isEnter());
    EXPECT_TRUE(layer_->getPauseButton()->isVisible());
    EXPECT_EQ(pauseEvents_, 0);
    EXPECT_EQ(plays(s_music_effect_click), 0);
}

TEST_F(PauseMenuTest, TheMusicToggleFollowsAndSetsTheSoundSwitch) {
    Audio::getInstance()->setSoundSwitch(false, 2);
    pressPause();
    auto* toggle = layer_->getPauseMenu()->getMusicToggle();
    EXPECT_EQ(toggle->getSelectedIndex(), 1u) << "sound is off";

    tap(toggle);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_TRUE(Audio::getInstance()->isSoundOpened());
    EXPECT_TRUE(UserData::getSoundSwitch());
    EXPECT_EQ(plays(s_music_music_bg), 1) << "switching on in a game starts the game music";

    tap(toggle);
    EXPECT_FALSE(Audio::getInstance()->isSoundOpened());
    EXPECT_FALSE(UserData::getSoundSwitch());
    EXPECT_EQ(plays(s_music_effect_click), 3);
}

TEST_F(PauseMenuTest, HomeShowsAMenuSceneOverTheGame) {
    pressPause();
    tap(item(layer_->getPauseMenu(), 1));
    frames(1);
    EXPECT_NE(dynamic_cast<MenuScene*>(director()->getRunningScene()), nullptr);
    EXPECT_EQ(director()->getSceneCount(), 2u) << "pushed on top, not replacing";
    EXPECT_FALSE(layer_->getPauseMenu()->isShown()) << "no longer on the running screen";
}

class ExitDlgTest : public GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        cancels_ = GameEvent::regEvent(ExitCancel, [this](zv::EventCustom*) { ++cancelEvents_; });
        ExitDlg::setQuitHandler([this]() { ++quits_; });
        dialog_ = ExitDlg::create();
        scene()->addChild(dialog_);
    }
    void TearDown() override {
        ExitDlg::setQuitHandler(nullptr);
        GameEvent::unregEvent(cancels_.get());
        GameScreenFixture::TearDown();
    }

    ExitDlg* dialog_ = nullptr;
    zv::RefPtr<zv::EventListenerCustom> cancels_;
    int cancelEvents_ = 0;
    int quits_ = 0;
};

TEST_F(ExitDlgTest, OkStopsTheFrameLoopAndEndsTheProcess) {
    EXPECT_TRUE(dialog_->isShown());
    tap(dialog_->getMenu()->getChildren().at(0));
    EXPECT_EQ(quits_, 1);
    EXPECT_FALSE(director()->isAnimating());
    EXPECT_EQ(cancelEvents_, 0);
}

TEST_F(ExitDlgTest, OnADeviceOkEndsTheProcessWithStatusZero) {
    // The child runs the whole test again on its own store.
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    ExitDlg::setQuitHandler(nullptr);
    EXPECT_EXIT(tap(dialog_->getMenu()->getChildren().at(0)), ::testing::ExitedWithCode(0), "");
}

TEST_F(ExitDlgTest, CancelClosesTheDialogAndSaysSo) {
    zv::RefPtr<ExitDlg> watch(dialog_);
    tap(dialog_->getMenu()->getChildren().at(1));
    EXPECT_EQ(dialog_->getParent(), nullptr);
    EXPECT_FALSE(dialog_->isShown());
    EXPECT_EQ(cancelEvents_, 1);
    EXPECT_EQ(quits_, 0);
    EXPECT_TRUE(director()->isAnimating());
}

TEST_F(ExitDlgTest, SwallowsTheTouchesBesideItsButtons) {
    int beneath = 0;
    auto* listener = zv::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](zv::Touch*, zv::Event*) {
        ++beneath;
        return true;
    };
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    zv::EventDispatcher* events = director()->getEventDispatcher();
    const zv::Size win = director()->getWinSize();
    events->dispatchTouch(zv::EventDispatcher::TouchPhase::Began, 0, {win.width / 2, 100});
    events->dispatchTouch(zv::EventDispatcher::TouchPhase::Ended, 0, {win.width / 2, 100});
    EXPECT_EQ(beneath, 0) << "a modal dialog: nothing beneath it acts unseen";
    EXPECT_TRUE(dialog_->isShown());

    // Once it is cancelled the screen beneath hears its touches again.
    tap(dialog_->getMenu()->getChildren().at(1));
    events->dispatchTouch(zv::EventDispatcher::TouchPhase::Began, 0, {win.width / 2, 100});
    events->dispatchTouch(zv::EventDispatcher::TouchPhase::Ended, 0, {win.width / 2, 100});
    EXPECT_EQ(beneath, 1);
    director()->getEventDispatcher()->removeEventListener(listener);
}

}  // namespace
