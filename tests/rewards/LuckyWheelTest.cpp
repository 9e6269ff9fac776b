/*
 * Spins the lucky wheel from the menu and follows it from the start button, through the video and
 * the spin, to the award panel and the pause. A spin either comes from a named startAward method,
 * which fixes the prize, or from startLuckyWheel or a finished video, which leave it open. The
 * lucky-video flag in UserData ties a closing video to the wheel, and LuckyTimeManager holds the
 * pause that disables the menu's wheel button. Because the tests open the wheel through that
 * button, a running pause has to be lifted before the next spin.
 */
#include "rewards/LuckyWheel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/UserData.h"
#include "platform/scene/Button.h"
#include "platform/scene/Sprite.h"
#include "rewards/LuckyTimeManager.h"
#include "state/GAMEDATA.h"
#include "state/VideoCallback.h"
#include "support/MenuFixture.h"

namespace {

// A spin lasts 8 seconds at 60 frames a second, which is 480 frames.
constexpr int kSpinFrames = 8 * 60;

class LuckyWheelTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // The sign-in panel opened itself earlier in this launch.
        UserData::setInGame(false);
        // The flag has to be cleared before the menu is built. Otherwise the sign-in panel would
        // open by itself and take the touches meant for the wheel button.
        menu_ = show();
        ASSERT_NE(menu_, nullptr);
        wheel_ = menu_->getLuckyWheel();
        ASSERT_NE(wheel_, nullptr);
    }
    // Goes through the menu's own button, so it has no effect while the pause keeps that button
    // disabled.
    void openWheel() { tap(item(menu_->getLuckyMenu())); }
    zv::Button* awardButton(const char* name) const {
        return named<zv::Button>(wheel_->getAwardPanel(), name);
    }
    // Adds up the six goods a prize can change, so one comparison before and after shows whether
    // anything was granted.
    int belongings() const {
        GAMEDATA* g = GAMEDATA::getInstance();
        return g->getGold() + g->getDiamond() + g->getBomb() + g->getMissile() + g->getCross() +
               g->getSameColor();
    }

    // Both are plain pointers into the menu scene and must not be used once that scene has been
    // left.
    MenuLayer* menu_ = nullptr;
    LuckyWheel* wheel_ = nullptr;
};

TEST_F(LuckyWheelTest, EverySpinStopsOnItsSectorAndThePanelOffersThatPrize) {
    struct Case {
        EnumLuckyAward award;
        // The method that starts this prize's spin, so that the outcome is known in advance.
        void (LuckyWheel::*spin)();
        // These are gains from taking the prize, not totals.
        int gold, diamond, bomb, missile, cross, sameColor;
        const char* gift;
        const char* number;
    };
    // The prizes do not map one to one to the counters: ChangeColor adds to the missiles, and
    // Tools adds one to each of four counters. OneMore grants nothing and has tests of its own.
    const Case cases[] = {
        {Bomb, &LuckyWheel::startAward_Bomb, 0, 0, 1, 0, 0, 0, "luck_bomb.png", "X1.png"},
        {Gold_S, &LuckyWheel::startAward_Gold_S, 200, 0, 0, 0, 0, 0, "luck_gold_s.png", "X100.png"},
        {Diamond, &LuckyWheel::startAward_Diamond, 0, 3, 0, 0, 0, 0, "luck_diamond.png", "X1.png"},
        {Tools, &LuckyWheel::startAward_Tools, 0, 0, 1, 1, 1, 1, "luck_tools.png", "X1.png"},
        {Gold_M, &LuckyWheel::startAward_Gold_M, 1000, 0, 0, 0, 0, 0, "luck_gold_m.png",
         "X1000.png"},
        {ChangeColor, &LuckyWheel::startAward_ChangeColor, 0, 0, 0, 1, 0, 0, "luck_changcolor.png",
         "X1.png"},
        {Cross, &LuckyWheel::startAward_Cross, 0, 0, 0, 0, 1, 0, "luck_cross.png", "X1.png"},
    };
    GAMEDATA* game = GAMEDATA::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(LuckyAward::name(c.award));
        openWheel();
        ASSERT_TRUE(wheel_->isWheelShown());
        (wheel_->*c.spin)();
        // After 479 frames the wheel must still be turning; two more step past frame 480, where
        // the panel replaces the wheel.
        frames(kSpinFrames - 1);
        EXPECT_FALSE(wheel_->isAwardShown());
        frames(2);
        ASSERT_TRUE(wheel_->isAwardShown());
        EXPECT_FALSE(wheel_->isWheelShown());
        // The rotation counts whole turns too, so only the remainder says where the wheel rests:
        // 1845.2 degrees rounds to 1845, and 1845 % 360 is 45. Rounding comes first because the
        // range limits are compared as whole degrees.
        const int stop = static_cast<int>(std::lround(wheel_->getWheel()->getRotation())) % 360;
        const LuckyAward::StopRange range = LuckyAward::stopRange(c.award);
        EXPECT_GE(stop, range.lo);
        EXPECT_LE(stop, range.hi);
        EXPECT_EQ(named<zv::Sprite>(wheel_->getAwardPanel(), "luck_gift")->getImageName(), c.gift);
        EXPECT_EQ(named<zv::Sprite>(wheel_->getAwardPanel(), "number")->getImageName(), c.number);
        // A real prize can only be taken. The other two buttons belong to the OneMore panel.
        EXPECT_TRUE(awardButton("Button_get")->isTouchable());
        EXPECT_FALSE(awardButton("Button_again")->isVisible());
        EXPECT_FALSE(awardButton("Button_close")->isVisible());

        // The goods pile up from case to case, so the counts are noted just before the prize is
        // taken and the differences are compared.
        const int gold = game->getGold(), diamond = game->getDiamond(), bomb = game->getBomb(),
                  missile = game->getMissile(), cross = game->getCross(),
                  sameColor = game->getSameColor();
        tap(awardButton("Button_get"));
        EXPECT_FALSE(wheel_->isAwardShown());
        EXPECT_EQ(game->getGold() - gold, c.gold);
        EXPECT_EQ(game->getDiamond() - diamond, c.diamond);
        EXPECT_EQ(game->getBomb() - bomb, c.bomb);
        EXPECT_EQ(game->getMissile() - missile, c.missile);
        EXPECT_EQ(game->getCross() - cross, c.cross);
        EXPECT_EQ(game->getSameColor() - sameColor, c.sameColor);
        EXPECT_EQ(UserData::getGold(), game->getGold());
        // The pause began and the menu's wheel button shows it.
        EXPECT_EQ(LuckyTimeManager::getInstance()->getCountDown(), 600);
        EXPECT_FALSE(menu_->getLuckyMenu()->isEnabled());
        EXPECT_TRUE(menu_->getLuckyTime()->isVisible());

        // The next case starts with the wheel free again.
        UserData::setLuckyTime("0");
        // The manager is initialised after the stored time is reset, and the button is refreshed
        // last. Without these steps the next openWheel would tap a button that is still disabled.
        LuckyTimeManager::getInstance()->init();
        menu_->updateLuckyBtn();
    }
}

// A spin answers the tap at once: the wheel is up to speed within its first second and makes
// more than a full turn in it, then slows down without a jerk until it stops on time.
TEST_F(LuckyWheelTest, TheWheelSpinsUpAtOnceAndSlowsDownSmoothly) {
    openWheel();
    wheel_->startAward_Bomb();
    zv::Node* wheel = wheel_->getWheel();
    // Entry f is the rotation after f frames and entry 0 the one before the spin, so angles[60] -
    // angles[0] is the turn made in the first second.
    std::vector<float> angles{wheel->getRotation()};
    for (int f = 0; f < kSpinFrames; ++f) {
        frames(1);
        angles.push_back(wheel->getRotation());
    }
    EXPECT_GT(angles[60] - angles[0], 360.0f) << "degrees in the first second";
    EXPECT_GT(angles[120] - angles[0], 1000.0f) << "degrees in the first two seconds";
    float fastest = 0;
    // Marks where the check of the slowing down begins. The strict comparison below keeps the
    // first of several equally fast frames.
    int fastestAt = 0;
    for (size_t f = 1; f < angles.size(); ++f) {
        const float step = angles[f] - angles[f - 1];
        // The wheel may stand still for a frame but must never turn back.
        EXPECT_GE(step, 0.0f) << "frame " << f;
        if (step > fastest) fastest = step, fastestAt = static_cast<int>(f);
    }
    // Once slowing down, no frame turns faster than the one before it (the last frame may
    // settle the final degree).
    for (size_t f = fastestAt + 1; f + 1 < angles.size(); ++f)
        EXPECT_LE(angles[f] - angles[f - 1], angles[f - 1] - angles[f - 2] + 0.01f)
            << "frame " << f;
    // The spin-up takes one second, so the fastest frame has to be one of 58 to 62.
    EXPECT_NEAR(fastestAt, 60, 2) << "the top speed comes as the spin-up ends";
}

TEST_F(LuckyWheelTest, ARewardedVideoPaysForTheSpin) {
    // The video is made available before the wheel opens, because the start button is checked
    // right after that.
    host_.setVideoAvailable(true);
    openWheel();
    zv::Button* start = wheel_->getStartButton();
    ASSERT_TRUE(start->isTouchable());
    EXPECT_TRUE(start->isBright());
    tap(start);
    EXPECT_EQ(hostCalls("playVideoAd"), 1);
    // The tap only asks for the video and notes that the wheel is waiting for it; the spin has to
    // wait for the callback.
    EXPECT_TRUE(UserData::getLuckyVideo());
    EXPECT_FALSE(start->isVisible());
    EXPECT_FALSE(wheel_->isSpinning());

    // The callback finds the flag set, clears it and starts the spin, so one video pays for one
    // spin.
    onCloseVideoAd();
    EXPECT_FALSE(UserData::getLuckyVideo());
    EXPECT_TRUE(wheel_->isSpinning());
    EXPECT_EQ(plays("lucky.mp3"), 1);
    frames(kSpinFrames + 1);
    EXPECT_TRUE(wheel_->isAwardShown());
    // The prize is not fixed on this path, so the test asks only that there is one and that it is
    // not Tools.
    EXPECT_NE(wheel_->getCurrentAward(), AwardNone);
    EXPECT_NE(wheel_->getCurrentAward(), Tools);
}

TEST_F(LuckyWheelTest, WithoutAVideoTheStartButtonIsDimmedAndInert) {
    openWheel();
    zv::Button* start = wheel_->getStartButton();
    EXPECT_TRUE(start->isVisible());
    EXPECT_FALSE(start->isBright());
    EXPECT_FALSE(start->isTouchable());
    tap(start);
    EXPECT_EQ(hostCalls("playVideoAd"), 0);
    // A flag left set here would make the next video to close count as the wheel's.
    EXPECT_FALSE(UserData::getLuckyVideo());
}

TEST_F(LuckyWheelTest, ClosingTheWheelDuringASpinCancelsIt) {
    openWheel();
    // Starts the spin directly, without a video, since only the cancelling matters here.
    wheel_->startLuckyWheel();
    frames(60);
    ASSERT_TRUE(wheel_->isSpinning());
    const int before = belongings();
    tap(named<zv::Button>(wheel_, "Button_close"));
    EXPECT_FALSE(wheel_->isWheelShown());
    // Together with the 60 frames before, this makes 540, well past frame 480, so a spin that was
    // merely hidden would have shown its award by now.
    frames(kSpinFrames);
    EXPECT_FALSE(wheel_->isAwardShown());
    EXPECT_FALSE(wheel_->isSpinning());
    EXPECT_EQ(belongings(), before);
    // No pause may begin either: a cancelled spin leaves the player free to spin again.
    EXPECT_TRUE(LuckyTimeManager::getInstance()->isUnLotteryed());
    EXPECT_EQ(UserData::getLuckyTime(), "0");
}

TEST_F(LuckyWheelTest, OneMoreOffersAnotherSpinWithoutAPause) {
    openWheel();
    wheel_->startAward_OneMore();
    frames(kSpinFrames + 1);
    ASSERT_TRUE(wheel_->isAwardShown());
    // With OneMore there is nothing to take, so the buttons are the reverse of those for a real
    // prize.
    EXPECT_FALSE(awardButton("Button_get")->isVisible());
    EXPECT_TRUE(awardButton("Button_again")->isTouchable());
    EXPECT_TRUE(awardButton("Button_close")->isTouchable());
    const int before = belongings();
    tap(awardButton("Button_again"));
    EXPECT_TRUE(wheel_->isWheelShown());
    EXPECT_FALSE(wheel_->isAwardShown());
    // The player is back before a fresh start button, and the next spin is not started for him.
    EXPECT_TRUE(wheel_->getStartButton()->isVisible());
    EXPECT_TRUE(LuckyTimeManager::getInstance()->isUnLotteryed());
    EXPECT_EQ(belongings(), before);
}

TEST_F(LuckyWheelTest, ClosingTheOneMorePanelStartsThePauseAndGreysTheWheelButton) {
    openWheel();
    wheel_->startAward_OneMore();
    frames(kSpinFrames + 1);
    const int before = belongings();
    // Declining the extra spin counts as having used the wheel: the pause starts although nothing
    // was won.
    tap(awardButton("Button_close"));
    EXPECT_FALSE(wheel_->isAwardShown());
    EXPECT_EQ(belongings(), before);
    EXPECT_EQ(LuckyTimeManager::getInstance()->getCountDown(), 600);
    EXPECT_FALSE(menu_->getLuckyMenu()->isEnabled());
    EXPECT_TRUE(menu_->getLuckyTime()->isVisible());
}

TEST_F(LuckyWheelTest, AVideoAskedForByAWheelThatIsGoneTakesNoOtherVideosPlace) {
    host_.setVideoAvailable(true);
    openWheel();
    tap(wheel_->getStartButton());
    ASSERT_TRUE(UserData::getLuckyVideo());
    // The menu goes before the video reports back.
    menu_->startGame();
    // The change of scene needs frames to take place. From here on menu_ and wheel_ are not
    // touched.
    frames(2);
    ASSERT_TRUE(gameRunning());
    // The flag must go with the wheel, or the next video watched during the game would be taken
    // for a paid spin.
    EXPECT_FALSE(UserData::getLuckyVideo());
    EXPECT_EQ(GAMEDATA::getInstance()->getLuckyLayer(), nullptr);
}

}  // namespace
