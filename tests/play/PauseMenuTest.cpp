/*
 * Taps through the pause menu and the exit dialog and checks what each tap opens, closes, stores,
 * sounds and announces. The pause menu is reached through its PauseLayer, whose button slides it
 * in from the right edge and hides itself meanwhile; the dialog is put on the scene directly. Both
 * fixtures listen for the event that their subject sends and count it. The last tests compare
 * drawn pixels and boxes, so that the dialogs keep the dim and the title ribbon of the other
 * panels.
 */
#include "play/PauseMenu.h"

#include <gtest/gtest.h>

#include <vector>

#include "front/MenuScene.h"
#include "front/NewGameDlg.h"
#include "platform/scene/LayerColor.h"
#include "platform/scene/Menu.h"
#include "platform/scene/ModalPanel.h"
#include "platform/event/EventListener.h"
#include "platform/scene/MenuItemToggle.h"
#include "play/ExitDlg.h"
#include "play/PauseLayer.h"
#include "state/GameEvent.h"
#include "support/GameScreenFixture.h"
#include "support/HeadlessScreen.h"

namespace {

// The menu's items in their order: resume, home, the music toggle.
zv::Node* item(PauseMenu* menu, int k) {
    return menu->getMenu()->getChildren().at(k);
}

class PauseMenuTest : public GameScreenFixture {
protected:
    // The base fixture goes first because it provides the scene that the layer is added to. The
    // layer builds its own pause menu, so tests fetch it from there.
    void SetUp() override {
        GameScreenFixture::SetUp();
        layer_ = PauseLayer::create();
        scene()->addChild(layer_);
        pauses_ = GameEvent::regEvent(GamePause, [this](zv::EventCustom*) { ++pauseEvents_; });
    }
    void TearDown() override {
        // The handler captures this fixture, so it has to be unregistered before the fixture goes
        // away; the base is torn down last, in reverse of SetUp().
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

// The tap reaches the button but is ignored as a whole: no menu, no GamePause event and not even a
// click sound while the first-use flag is set.
TEST_F(PauseMenuTest, PauseIsInertDuringTheFirstUseGuidance) {
    UserData::setFirstUsedFlag(true);
    pressPause();
    EXPECT_FALSE(layer_->getPauseMenu()->isEnter());
    EXPECT_TRUE(layer_->getPauseButton()->isVisible());
    EXPECT_EQ(pauseEvents_, 0);
    EXPECT_EQ(plays(s_music_effect_click), 0);
}

// Index 1 of the toggle stands for sound off and index 0 for on. Opening the menu has to pick the
// index from the switch, and each tap then changes the switch and its stored copy together. The
// three clicks belong to three taps: pause, on, off.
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
    // Home does not close the pause menu. It stops counting as shown because its scene is no
    // longer the running one, which is why a frame is run before the checks.
    EXPECT_FALSE(layer_->getPauseMenu()->isShown()) << "no longer on the running screen";
}

// A quit handler stands in for ending the process, so OK can be tapped and counted within the test
// run. It has to be set before any tap on that button.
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
        // The handler is static and captures this fixture; left in place, it would outlive the
        // fixture and be called by a later test's OK.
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
    // Without a handler OK really exits. EXPECT_EXIT runs the tap in the child process alone, so
    // the parent lives on to check the exit code; the empty pattern accepts any error output.
    ExitDlg::setQuitHandler(nullptr);
    EXPECT_EXIT(tap(dialog_->getMenu()->getChildren().at(0)), ::testing::ExitedWithCode(0), "");
}

TEST_F(ExitDlgTest, CancelClosesTheDialogAndSaysSo) {
    // Cancelling takes the dialog off the scene and drops the scene's reference. This one keeps
    // the object alive for the checks that follow.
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
    // For the count to stay 0, the dialog must be offered the touch ahead of a listener with fixed
    // priority 1 and must keep it. The point, 100 units up in the middle, is beside the buttons.
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    zv::EventDispatcher* events = director()->getEventDispatcher();
    const zv::Size win = director()->getWinSize();
    events->dispatchTouch(zv::EventDispatcher::TouchPhase::Began, 0, {win.width / 2, 100});
    events->dispatchTouch(zv::EventDispatcher::TouchPhase::Ended, 0, {win.width / 2, 100});
    EXPECT_EQ(beneath, 0) << "a modal dialog: nothing beneath it acts unseen";
    EXPECT_TRUE(dialog_->isShown());

    // Once it is cancelled the screen beneath hears its touches again.
    tap(dialog_->getMenu()->getChildren().at(1));
    // The same touch is also the control: a count of 1 proves that the listener works and that the
    // 0 before was the dialog's doing.
    events->dispatchTouch(zv::EventDispatcher::TouchPhase::Began, 0, {win.width / 2, 100});
    events->dispatchTouch(zv::EventDispatcher::TouchPhase::Ended, 0, {win.width / 2, 100});
    EXPECT_EQ(beneath, 1);
    // The listener refers to the local counter, so it must not stay with the dispatcher after the
    // test.
    director()->getEventDispatcher()->removeEventListener(listener);
}

// The dialogs lay the dim every other panel lays: over a white screen, every point beside
// their plate and its ribbon, out to the edges of a wide screen, comes out as under a bare
// panel's backdrop. Their old picture, drawn at a lower opacity, read lighter.
TEST_F(ExitDlgTest, TheDialogsDimTheWholeScreenAsEveryPanelDoes) {
    // The dialog from SetUp() would add its own dim to every picture taken below.
    dialog_->removeFromParent();
    const zv::Size shapes[] = {{720, 1280}, {1280, 720}};
    for (const zv::Size& shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape.width << "x" << shape.height);
        // The order matters: the frame size and screen class are settled first, then the screen,
        // the white layer and the panels are made, so that all are laid out for this shape.
        director()->setFrameSize(shape.width, shape.height);
        GameUtil::resetScreenClass();
        HeadlessScreen screen;
        ASSERT_TRUE(screen.ok());
        const zv::Rect visible = director()->getVisibleRect();
        zv::LayerColor* white = zv::LayerColor::create(zv::Color4B(255, 255, 255, 255),
                                                       visible.size.width, visible.size.height);
        white->setPosition(visible.origin);
        scene()->addChild(white, -1);

        // A panel with nothing but its backdrop gives the reference picture. It is removed again
        // before a dialog is drawn, or two dims would lie on top of each other.
        zv::ModalPanel* bare = zv::ModalPanel::create();
        bare->addBackdrop("bg_pause.png");
        scene()->addChild(bare);
        const zv::Image dimmed = screen.draw();
        bare->removeFromParent();

        struct Dialog {
            const char* name;
            zv::ModalPanel* panel;
        } dialogs[] = {{"exit", ExitDlg::create()}, {"new game", NewGameDlg::create(3, nullptr)}};
        for (const Dialog& d : dialogs) {
            SCOPED_TRACE(d.name);
            scene()->addChild(d.panel);
            const zv::Image shot = screen.draw();
            // What the dialog draws besides its dim: the plate, the ribbon, the buttons.
            // A shadow reaches a little beyond each.
            std::vector<zv::Rect> drawn;
            for (zv::Node* child : d.panel->getChildren()) {
                if (child == d.panel->getChildren().front()) continue;  // the dim
                // A menu is replaced by its items, so that the area left out is that of the
                // buttons and not the menu's own box, which could hide points that ought to be
                // compared.
                std::vector<zv::Node*> parts{child};
                if (dynamic_cast<zv::Menu*>(child)) parts = child->getChildren();
                for (zv::Node* part : parts) {
                    const zv::Rect b = part->getWorldBoundingBox();
                    // Growing a box by 12 on each side moves its corner by 12 and adds 24 to its
                    // size: x 100 to 200 becomes 88 to 212.
                    drawn.emplace_back(b.getMinX() - 12, b.getMinY() - 12, b.size.width + 24,
                                       b.size.height + 24);
                }
            }
            auto covered = [&](const zv::Vec2& p) {
                for (const zv::Rect& r : drawn)
                    if (r.containsPoint(p)) return true;
                return false;
            };
            int sampled = 0;
            // A grid of 17 by 17, 289 points, runs from 1% to 99% of each side: over a width of
            // 720 the first lies at 7.2, the middle one at 360 and the last at 712.8.
            for (int i = 0; i <= 16; ++i) {
                for (int j = 0; j <= 16; ++j) {
                    const zv::Vec2 p(
                        visible.getMinX() + visible.size.width * (0.01f + 0.98f * i / 16),
                        visible.getMinY() + visible.size.height * (0.01f + 0.98f * j / 16));
                    if (covered(p)) continue;
                    ++sampled;
                    const zv::Color4B got = HeadlessScreen::at(shot, p);
                    const zv::Color4B want = HeadlessScreen::at(dimmed, p);
                    ASSERT_TRUE(HeadlessScreen::near(got, want))
                        << "at " << p.x << "," << p.y << ": " << int(got.r) << " " << int(got.g)
                        << " " << int(got.b) << ", a panel's dim gives " << int(want.r) << " "
                        << int(want.g) << " " << int(want.b);
                    // Matching the reference is not enough, because both pictures could be equally
                    // pale. Over white, red below 128 means that more than half of the light is
                    // gone.
                    ASSERT_LT(got.r, 128) << "dark, not a veil";
                }
            }
            // More than half of the 289 points must really have been compared; otherwise large
            // boxes could cover the grid and let the test pass on nothing.
            EXPECT_GT(sampled, 150);
            d.panel->removeFromParent();
        }
        white->removeFromParent();
    }
    // The director is shared between tests, so the upright shape and its screen class are put
    // back.
    director()->setFrameSize(720, 1280);
    GameUtil::resetScreenClass();
}

// The question is on a ribbon across the plate's top edge, as every panel's title is.
TEST_F(ExitDlgTest, ItsTitleRibbonLiesAcrossThePlatesTopEdge) {
    zv::Sprite* title = dialog_->getTitle();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getImageName(), "ui_title_exit.png");
    zv::Sprite* plate = nullptr;
    for (zv::Node* child : dialog_->getChildren()) {
        auto* s = dynamic_cast<zv::Sprite*>(child);
        if (s && s->getImageName() == "exitTip.png") plate = s;
    }
    ASSERT_NE(plate, nullptr);
    const zv::Rect t = title->getWorldBoundingBox(), p = plate->getWorldBoundingBox();
    EXPECT_NEAR(t.getMidX(), p.getMidX(), 0.5f);
    // Together these two place the plate's top edge strictly between the ribbon's bottom and top:
    // a ribbon wholly above the plate fails the first, one wholly on it fails the second.
    EXPECT_LT(t.getMinY(), p.getMaxY());
    EXPECT_GT(t.getMaxY(), p.getMaxY());
    EXPECT_GT(title->getLocalZOrder(), plate->getLocalZOrder()) << "drawn over the plate";
    EXPECT_EQ(dialog_->getBackdrop()->getImageName(), "bg_pause.png");
    EXPECT_EQ(dialog_->getBackdrop()->getOpacity(), 255);
}

}  // namespace
