// The main menu's rewards and settings: the wheel button and its countdown, the new-player gift,
// the settings layer.
#include "front/MenuLayer.h"

#include <gtest/gtest.h>

#include "data/UserData.h"
#include "front/GiftBag.h"
#include "front/InstructionsPanel.h"
#include "front/SettingsPanel.h"
#include "platform/scene/Button.h"
#include "platform/scene/LabelAtlas.h"
#include "platform/scene/MenuItemToggle.h"
#include "platform/scene/ModalPanel.h"
#include "rewards/StoredTime.h"
#include "state/Audio.h"
#include "state/GAMEDATA.h"
#include "state/GameUtil.h"
#include "state/ReducedMotion.h"
#include "state/SettingToggle.h"
#include "support/MenuFixture.h"

namespace {

// Starts from a launch in which the sign-in panel no longer opens by itself and would not cover
// the buttons. Tests write the stored state first and call show() afterwards, so the menu is built
// from that state.
class MenuLayerTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // The sign-in panel opened itself earlier in this launch.
        UserData::setInGame(false);
    }
    // A pause of `seconds` left, as the store says it.
    static void pauseLeft(int seconds) {
        // The store keeps the moment the pause began, and a pause lasts 600 seconds. For 3 seconds
        // left the stored time is 597 seconds before kStartTime; for more than 600 it lies in the
        // future.
        UserData::setLuckyTime(StoredTime::format(kStartTime + seconds - 600));
    }
};

// 3725 seconds are 1 hour, 2 minutes and 5 seconds; the label leaves out the hour and reads 02/05.
// While the pause runs the button is disabled, grey and partly transparent.
TEST_F(MenuLayerTest, TheCountdownShowsMinutesAndSecondsWithoutTheHours) {
    pauseLeft(3600 + 2 * 60 + 5);  // a clock set back gives a pause over an hour
    MenuLayer* menu = show();
    zv::Menu* lucky = menu->getLuckyMenu();
    EXPECT_FALSE(lucky->isEnabled());
    EXPECT_EQ(lucky->getColor(), zv::Color3B(150, 150, 150));
    EXPECT_EQ(lucky->getOpacity(), 200);
    EXPECT_TRUE(menu->getLuckyTime()->isVisible());
    EXPECT_EQ(menu->getLuckyTimeLabel()->getString(), "02/05");
    // A grey button takes no press.
    tap(item(lucky));
    EXPECT_FALSE(menu->isWheelShown());
}

// Follows the label frame by frame: 60 frames still leave 00/03, 120 bring 00/02 with the button
// disabled, and after 300 the pause is over. The button must then get back its colour, opacity and
// press, and the countdown must be hidden.
TEST_F(MenuLayerTest, TheWheelButtonComesBackWhenThePauseEnds) {
    pauseLeft(3);
    MenuLayer* menu = show();
    EXPECT_EQ(menu->getLuckyTimeLabel()->getString(), "00/03");
    frames(60);
    EXPECT_EQ(menu->getLuckyTimeLabel()->getString(), "00/03");
    frames(60);
    EXPECT_EQ(menu->getLuckyTimeLabel()->getString(), "00/02");
    EXPECT_FALSE(menu->getLuckyMenu()->isEnabled());
    frames(3 * 60);
    zv::Menu* lucky = menu->getLuckyMenu();
    EXPECT_TRUE(lucky->isEnabled());
    EXPECT_EQ(lucky->getColor(), zv::Color3B::white());
    EXPECT_EQ(lucky->getOpacity(), 255);
    EXPECT_FALSE(menu->getLuckyTime()->isVisible());
    // Looks are not enough: the button must open the wheel again, which the grey one refuses to
    // do.
    tap(item(lucky));
    EXPECT_TRUE(menu->isWheelShown());
}

TEST_F(MenuLayerTest, TheNewPlayerGiftIsGrantedOnceAndItsButtonGoesForGood) {
    MenuLayer* menu = show();
    ASSERT_NE(menu->getGiftButton(), nullptr);
    EXPECT_TRUE(menu->getGiftButton()->isVisible());
    EXPECT_FALSE(menu->isGiftBagShown());
    tap(named<zv::Button>(menu->getGiftButton(), "Button_1"));
    ASSERT_TRUE(menu->isGiftBagShown());
    // Nothing beneath the bag takes a touch.
    tap(item(menu->getNewGameMenu()));
    // A scene change takes effect with the next frame, so without this frame the check below would
    // pass even if the tap had started a game.
    frames(1);
    EXPECT_FALSE(gameRunning());

    // Receiving closes the bag, hides its button and pays out one bomb, one missile, one
    // same-colour tool, 40 diamonds and 10000 gold. The cross tool is not part of the gift.
    tap(named<zv::Button>(menu->getGiftBag(), "btn_receive"));
    EXPECT_FALSE(menu->isGiftBagShown());
    EXPECT_FALSE(menu->getGiftButton()->isVisible());
    GAMEDATA* game = GAMEDATA::getInstance();
    EXPECT_EQ(game->getBomb(), 1);
    EXPECT_EQ(game->getMissile(), 1);
    EXPECT_EQ(game->getSameColor(), 1);
    EXPECT_EQ(game->getCross(), 0);
    EXPECT_EQ(game->getDiamond(), 40);
    EXPECT_EQ(game->getGold(), 10000);
    // The gold must reach the store as well as the running state, and the flag must be stored too,
    // because later menus decide by it.
    EXPECT_EQ(UserData::getGold(), 10000);
    EXPECT_TRUE(UserData::getGiftBagFlag());
    // Labels follow through the change events.
    EXPECT_EQ(menu->getGoldLabel()->getString(), "10000");

    // Even when asked to open by itself (as after a game over), it never comes back.
    UserData::setAutoGiftBagFlag(true);
    MenuLayer* next = show();
    EXPECT_FALSE(next->isGiftBagShown());
    // A later menu may either have no gift button or keep it hidden; both count as gone.
    EXPECT_TRUE(next->getGiftButton() == nullptr || !next->getGiftButton()->isVisible());
    EXPECT_EQ(game->getGold(), 10000);
}

// Closing the bag is not the same as receiving it. It clears the flag that opens the bag by itself
// but leaves the gift flag unset, so nothing is paid and the button stays available. The last line
// builds a second menu to show that the cleared flag is respected.
TEST_F(MenuLayerTest, TheGiftBagOpensByItselfUntilItIsClosed) {
    UserData::setAutoGiftBagFlag(true);
    MenuLayer* menu = show();
    ASSERT_TRUE(menu->isGiftBagShown());
    tap(named<zv::Button>(menu->getGiftBag(), "btn_close"));
    EXPECT_FALSE(menu->isGiftBagShown());
    EXPECT_FALSE(UserData::getAutoGiftBagFlag());
    EXPECT_FALSE(UserData::getGiftBagFlag());
    EXPECT_EQ(GAMEDATA::getInstance()->getGold(), 0);
    EXPECT_TRUE(menu->getGiftButton()->isVisible());
    EXPECT_FALSE(show()->isGiftBagShown());
}

TEST_F(MenuLayerTest, SettingsSwitchTheMusicAndShowTheInstructions) {
    MenuLayer* menu = show();
    tap(item(menu->getNewGameSetMenu()));
    ASSERT_TRUE(menu->isSettingsShown());
    zv::MenuItemToggle* music = menu->getSettingsPanel()->getMusicToggle();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->getSelectedIndex(), 0u);
    // The settings layer takes every touch that misses its own controls.
    tap(item(menu->getLuckyMenu()));
    EXPECT_FALSE(menu->isWheelShown());
    EXPECT_FALSE(menu->isInstructionsShown());

    tap(music);
    EXPECT_EQ(music->getSelectedIndex(), 1u);
    EXPECT_FALSE(Audio::getInstance()->isSoundOpened());
    EXPECT_FALSE(UserData::getSoundSwitch());
    const int homeMusic = plays("home.mp3");
    tap(music);
    EXPECT_TRUE(UserData::getSoundSwitch());
    EXPECT_EQ(plays("home.mp3"), homeMusic + 1);

    tap(item(static_cast<zv::Menu*>(music->getParent()), 0));
    ASSERT_TRUE(menu->isInstructionsShown());
    // The instructions cover the settings' own buttons.
    tap(music);
    EXPECT_TRUE(UserData::getSoundSwitch());
    tap(named<zv::Button>(menu->getSettingsPanel()->getInstructions()->getPage(), "close"));
    EXPECT_FALSE(menu->isInstructionsShown());
    EXPECT_TRUE(menu->isSettingsShown());
    frames(1);
    tap(named<zv::Button>(menu->getSettingsPanel(), "close"));
    EXPECT_FALSE(menu->isSettingsShown());
    frames(1);
    tap(item(menu->getNewGameMenu()));
    frames(1);
    EXPECT_TRUE(gameRunning());
}

TEST_F(MenuLayerTest, TheMusicToggleShowsTheStoredSwitch) {
    UserData::setSoundSwitch(false);
    Audio::resetInstance();
    MenuLayer* menu = show();
    EXPECT_EQ(plays("home.mp3"), 0);
    tap(item(menu->getNewGameSetMenu()));
    ASSERT_TRUE(menu->isSettingsShown());
    EXPECT_EQ(menu->getSettingsPanel()->getMusicToggle()->getSelectedIndex(), 1u);
}

// The menu's own panels come in as every panel does: they grow to their size, shown and
// answering from their first frame, and the back key closes each in turn.
TEST_F(MenuLayerTest, TheSettingsTheInstructionsAndTheGiftBagGrowInAsEveryPanelDoes) {
    struct Motion {
        Motion() {
            zv::ModalPanel::setMotionQuery([] { return true; });
        }
        ~Motion() { zv::ModalPanel::setMotionQuery(nullptr); }
    } motion;
    MenuLayer* menu = show();
    auto grownIn = [this](zv::ModalPanel* panel) {
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isModalShown()) << "shown from its first frame";
        EXPECT_LT(panel->getScale(), 1.0f);
        frames(1);
        EXPECT_LT(panel->getScale(), 1.0f) << "still growing";
        frames(30);
        EXPECT_EQ(panel->getScale(), 1.0f);
        EXPECT_EQ(panel->getPosition(), zv::Vec2(0, 0));
        EXPECT_EQ(panel->getOpacity(), 255);
    };
    tap(item(menu->getNewGameSetMenu()));
    SettingsPanel* settings = menu->getSettingsPanel();
    ASSERT_NE(settings, nullptr);
    grownIn(settings);
    tap(item(settings->getMenu(), 0));
    grownIn(settings->getInstructions());
    backKey();
    EXPECT_FALSE(menu->isInstructionsShown());
    EXPECT_TRUE(menu->isSettingsShown());
    backKey();
    EXPECT_FALSE(menu->isSettingsShown());

    tap(named<zv::Button>(menu->getGiftButton(), "Button_1"));
    grownIn(menu->getGiftBag());
    backKey();
    EXPECT_FALSE(menu->isGiftBagShown());
    EXPECT_FALSE(UserData::getAutoGiftBagFlag());
}

// The title's glint turns and grows as it flares; with reduced motion it only fades in and out
// where it is placed, and its rounds draw the same numbers at the same moments.
TEST_F(MenuLayerTest, WithReducedMotionTheGlintOnlyFadesAndDrawsTheSame) {
    struct Seen {
        bool turned = false, grew = false, faded = false;
        int next = 0;
    };
    auto watch = [this](bool reduced) {
        ReducedMotion::setRunWish(reduced);
        GameUtil::setRandSeed(5);
        MenuLayer* menu = show();
        const zv::Node* light = menu->getLight();
        frames(1);  // the first round places it
        Seen seen;
        float rotation = light->getRotation(), scale = light->getScale();
        uint8_t opacity = light->getOpacity();
        for (int f = 0; f < 4 * 60; ++f) {
            frames(1);
            seen.turned = seen.turned || light->getRotation() != rotation;
            seen.grew = seen.grew || light->getScale() != scale;
            seen.faded = seen.faded || light->getOpacity() != opacity;
            rotation = light->getRotation();
            scale = light->getScale();
            opacity = light->getOpacity();
        }
        seen.next = GameUtil::getRandomNum(0, 1 << 30);
        ReducedMotion::setRunWish(false);
        return seen;
    };
    const Seen full = watch(false);
    const Seen still = watch(true);
    EXPECT_TRUE(full.turned && full.grew && full.faded);
    EXPECT_FALSE(still.turned);
    EXPECT_FALSE(still.grew);
    EXPECT_TRUE(still.faded);
    EXPECT_EQ(full.next, still.next);
}

}  // namespace
