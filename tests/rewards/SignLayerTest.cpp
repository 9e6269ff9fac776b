/*
 * Checks the seven-day sign-in panel against the stored state it works from: the time and number
 * of the last login day and one taken flag per gift. The tests write that state before show()
 * builds the menu, then claim through the panel's button and read the store again. Days are
 * counted by whole-day stamps relative to today, so the results do not hang on the date of the
 * run. The in-game flag decides whether the panel opens by itself.
 */
#include "rewards/SignLayer.h"

#include <gtest/gtest.h>

#include "data/UserData.h"
#include "platform/scene/Button.h"
#include "platform/scene/Sprite.h"
#include "rewards/StoredTime.h"
#include "state/GAMEDATA.h"
#include "state/GameUtil.h"
#include "support/MenuFixture.h"

namespace {

// Seconds in a day, the unit by which the stamps are shifted.
constexpr int kDay = 86400;

class SignLayerTest : public MenuFixture {
protected:
    // The same button closes the panel once today's gift is taken, so calling this twice does two
    // different things.
    void claim(SignLayer* sign) { tap(named<zv::Button>(sign, "btn_getgift")); }
    // Gives the stored form of today's stamp moved by whole days; -1 is yesterday, the last login
    // that lets the cycle move on by one day.
    static std::string stamp(int offsetDays) {
        return StoredTime::format(GameUtil::getTodayStamp() + offsetDays * kDay);
    }
};

TEST_F(SignLayerTest, FirstLaunchOpensByItselfOnceAndDayOneKeepsThePanelOpen) {
    MenuLayer* menu = show();
    SignLayer* sign = menu->getSignLayer();
    ASSERT_NE(sign, nullptr);
    EXPECT_TRUE(sign->isOnScreen());
    // Opening by itself clears the flag, which is why the second menu at the end of this test
    // keeps its panel parked.
    EXPECT_FALSE(UserData::getInGame());
    // The cycle started today and was stored at once.
    EXPECT_EQ(UserData::getLoginTime(), stamp(0));
    EXPECT_EQ(UserData::getLoginDays(), 1);
    EXPECT_FALSE(sign->getTomorrow()->isVisible());
    // Opening by itself leaves the menu's controls as they are.
    EXPECT_TRUE(menu->getNewGameMenu()->isVisible());

    claim(sign);
    EXPECT_EQ(GAMEDATA::getInstance()->getGold(), 2000);
    EXPECT_EQ(UserData::getGold(), 2000);
    EXPECT_TRUE(UserData::getGiftDay(0));
    EXPECT_TRUE(sign->getTomorrow()->isVisible());
    EXPECT_TRUE(sign->getMark(0)->isVisible());
    EXPECT_FALSE(sign->getMark(1)->isVisible());
    // Day one differs from the later days here: claiming leaves the panel open, with the note
    // about tomorrow showing.
    EXPECT_TRUE(sign->isOnScreen());

    // With the gift already taken, this tap only closes the panel, and the gold stays at 2000.
    claim(sign);
    EXPECT_FALSE(sign->isOnScreen());
    EXPECT_EQ(GAMEDATA::getInstance()->getGold(), 2000);

    // The next menu of this launch keeps its panel parked.
    EXPECT_FALSE(show()->getSignLayer()->isOnScreen());
}

TEST_F(SignLayerTest, TheNextDayGrantsDayTwoAndClosesThePanel) {
    // These three lines leave the store as a claim of day one yesterday would have left it.
    UserData::setLoginTime(stamp(-1));
    UserData::setLoginDays(1);
    UserData::setGiftDay(0, true);
    SignLayer* sign = show()->getSignLayer();
    ASSERT_TRUE(sign->isOnScreen());
    EXPECT_EQ(sign->getGfitState(0), DayGiftTaken);
    EXPECT_EQ(sign->getGfitState(1), DayGiftReady);
    EXPECT_EQ(sign->getGfitState(2), DayGiftLocked);
    EXPECT_TRUE(sign->getMark(0)->isVisible());
    // Reaching the next day is not stored until it is claimed.
    EXPECT_EQ(UserData::getLoginDays(), 1);

    // Counted beforehand, so that only the click of the claim itself is measured.
    const int clicks = plays("click.mp3");
    claim(sign);
    EXPECT_EQ(plays("click.mp3"), clicks + 1);
    EXPECT_FALSE(sign->isOnScreen());
    EXPECT_EQ(UserData::getGold(), 500);
    EXPECT_EQ(UserData::getCross(), 1);
    // The claim stores the day, the stamp and the taken flag together; they are what the panel
    // reads on the next launch.
    EXPECT_EQ(UserData::getLoginDays(), 2);
    EXPECT_EQ(UserData::getLoginTime(), stamp(0));
    EXPECT_TRUE(UserData::getGiftDay(1));
    EXPECT_TRUE(sign->getMark(1)->isVisible());
}

TEST_F(SignLayerTest, ADayAfterTheSeventhStartsANewCycleAtOnce) {
    UserData::setLoginTime(stamp(-1));
    UserData::setLoginDays(7);
    for (int day = 0; day < 7; ++day) UserData::setGiftDay(day, true);
    SignLayer* sign = show()->getSignLayer();
    // Unlike an ordinary next day, the restart is stored as soon as the panel is built, with the
    // seven taken flags cleared.
    EXPECT_EQ(UserData::getLoginDays(), 1);
    for (int day = 0; day < 7; ++day) {
        EXPECT_FALSE(UserData::getGiftDay(day)) << day;
        EXPECT_FALSE(sign->getMark(day)->isVisible()) << day;
    }
    // The seventh day's stamp stays until the new day 1 is claimed.
    EXPECT_EQ(UserData::getLoginTime(), stamp(-1));
    claim(sign);
    // The new cycle begins with the gift of day one again.
    EXPECT_EQ(UserData::getGold(), 2000);
    EXPECT_EQ(UserData::getLoginTime(), stamp(0));
}

// The panel shows which day's gift is today's: a frame around that day's tile, gone once it is
// claimed. Table: the day reached (0-based) after the days before it were claimed.
TEST_F(SignLayerTest, TodaysGiftIsFramedUntilItIsClaimed) {
    for (const int today : {0, 1, 6}) {
        SCOPED_TRACE("day " + std::to_string(today + 1));
        UserData::setLoginTime(stamp(today == 0 ? 0 : -1));
        // The stored number is the count of days already claimed. For today = 6 it is 6, with
        // yesterday's stamp and the first six gifts taken, so the seventh is ready.
        UserData::setLoginDays(today);
        for (int day = 0; day < 7; ++day) UserData::setGiftDay(day, day < today);
        SignLayer* sign = show()->getSignLayer();
        ASSERT_EQ(sign->getGfitState(today), DayGiftReady);
        zv::Sprite* mark = sign->getTodayMark();
        ASSERT_NE(mark, nullptr);
        EXPECT_TRUE(mark->isVisible());
        // The tiles are named from 1 while the panel's methods count from 0, so index 6 is day7.
        const zv::Node* tile = named<zv::Node>(sign, ("day" + std::to_string(today + 1)).c_str());
        ASSERT_NE(tile, nullptr);
        // World boxes are compared, so the check holds whatever parents the frame and the tile
        // have.
        const zv::Rect box = mark->getWorldBoundingBox();
        const zv::Rect under = tile->getWorldBoundingBox();
        EXPECT_TRUE(box.containsPoint(zv::Vec2(under.getMidX(), under.getMidY())));
        EXPECT_GE(box.size.width, under.size.width) << "the frame goes around the whole tile";
        claim(sign);
        EXPECT_FALSE(sign->getTodayMark()->isVisible()) << "nothing more to claim today";
    }
}

TEST_F(SignLayerTest, TheSignInButtonHidesTheMenuAndClosingShowsTheSavedGamesColumn) {
    UserData::setInGame(false);
    // With this flag off there is a saved game to go on with, so closing the panel brings back the
    // resume column and not the lone new-game button.
    UserData::setGameOverFlag(false);
    MenuLayer* menu = show();
    SignLayer* sign = menu->getSignLayer();
    ASSERT_FALSE(sign->isOnScreen());
    tap(item(menu->getSignMenu()));
    EXPECT_TRUE(sign->isOnScreen());
    for (zv::Menu* m : {menu->getNewGameMenu(), menu->getResumeMenu(), menu->getNewGameSetMenu(),
                        menu->getResumeSetMenu()})
        EXPECT_FALSE(m->isVisible());

    tap(named<zv::Button>(sign, "btn_close"));
    EXPECT_FALSE(sign->isOnScreen());
    EXPECT_FALSE(menu->getNewGameMenu()->isVisible());
    EXPECT_TRUE(menu->getResumeMenu()->isVisible());
    EXPECT_TRUE(menu->getNewGameSetMenu()->isVisible());
    EXPECT_TRUE(menu->getResumeSetMenu()->isVisible());
    EXPECT_FALSE(named(sign, "Tip_bg")->isVisible());
}

TEST_F(SignLayerTest, NothingBeneathTheOpenPanelTakesATouch) {
    MenuLayer* menu = show();
    ASSERT_TRUE(menu->getSignLayer()->isOnScreen());
    // When the panel opens by itself the menu's controls stay visible beneath it, so the panel has
    // to swallow these taps itself.
    tap(item(menu->getNewGameMenu()));
    tap(item(menu->getLuckyMenu()));
    // Gives a change of scene time to happen, so that a tap that slipped through would be noticed.
    frames(1);
    EXPECT_FALSE(gameRunning());
    EXPECT_FALSE(menu->isWheelShown());
}

}  // namespace
