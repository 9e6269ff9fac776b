// The settings' switches: each shows what is stored, wherever it stands, and a tap stores it.
#include "state/SettingToggle.h"

#include <gtest/gtest.h>

#include <functional>

#include "data/UserData.h"
#include "front/SettingsPanel.h"
#include "platform/scene/Menu.h"
#include "rules/PowerStarChoice.h"
#include "play/GameLayer.h"
#include "play/PauseLayer.h"
#include "play/PauseMenu.h"
#include "state/Audio.h"
#include "state/ReducedMotion.h"
#include "support/MenuFixture.h"

namespace {

class SettingToggleTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // The sign-in panel opened itself earlier in this launch.
        UserData::setInGame(false);
    }
    void TearDown() override {
        ReducedMotion::setRunWish(false);
        MenuFixture::TearDown();
    }
    // Two menus at once on one screen, each with its own toggle of the same switch.
    SettingToggle* shown(std::function<SettingToggle*()> make) {
        SettingToggle* toggle = make();
        scene()->addChild(zv::Menu::create(toggle));
        return toggle;
    }
};

struct Switch {
    const char* name;
    std::function<SettingToggle*()> make;
    std::function<void(bool)> storeDefault;  // music on, full motion
    std::function<bool()> isDefault;
};

const Switch kSwitches[] = {
    {"music", [] { return SettingToggle::createMusic(SettingToggle::Music::Home); },
     [](bool on) { Audio::getInstance()->setSoundSwitch(on, 0); },
     [] { return Audio::getInstance()->isSoundOpened() && UserData::getSoundSwitch(); }},
    {"motion", [] { return SettingToggle::createMotion(); },
     [](bool full) { ReducedMotion::setStored(!full); }, [] { return !ReducedMotion::isStored(); }},
};

TEST_F(SettingToggleTest, EachToggleShowsTheStoredSwitchAndATapStoresTheOther) {
    for (const Switch& s : kSwitches) {
        for (bool stored : {true, false}) {
            SCOPED_TRACE(std::string(s.name) + (stored ? " at its default" : " switched"));
            s.storeDefault(stored);
            SettingToggle* toggle = shown(s.make);
            frames(1);
            EXPECT_EQ(toggle->getSelectedIndex(), stored ? 0u : 1u);
            const int clicks = plays(s_music_effect_click);
            tap(toggle);
            EXPECT_EQ(s.isDefault(), !stored);
            EXPECT_EQ(toggle->getSelectedIndex(), stored ? 1u : 0u);
            EXPECT_EQ(plays(s_music_effect_click), clicks + 1);
        }
    }
}

// Another screen's switch changed this one's setting: it shows so when it is on screen again.
TEST_F(SettingToggleTest, AToggleFollowsASwitchMadeElsewhere) {
    for (const Switch& s : kSwitches) {
        SCOPED_TRACE(s.name);
        s.storeDefault(true);
        SettingToggle* here = shown(s.make);
        zv::RefPtr<zv::Node> away(zv::Menu::create(s.make()));
        SettingToggle* there = static_cast<SettingToggle*>(away->getChildren().at(0));
        frames(1);
        tap(here);
        ASSERT_FALSE(s.isDefault());
        EXPECT_EQ(there->getSelectedIndex(), 0u) << "off screen, it has not looked yet";
        scene()->addChild(away.get());
        EXPECT_EQ(there->getSelectedIndex(), 1u) << "entering the screen, it reads the switch";
        tap(here);
        there->refresh();
        EXPECT_EQ(there->getSelectedIndex(), 0u);
    }
}

// A run's own wish for less motion is not the player's setting: the switch shows what is stored.
TEST_F(SettingToggleTest, TheMotionSwitchShowsTheStoredSettingNotTheRunsWish) {
    ReducedMotion::setStored(false);
    ReducedMotion::setRunWish(true);
    SettingToggle* toggle = shown([] { return SettingToggle::createMotion(); });
    frames(1);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    tap(toggle);
    EXPECT_TRUE(ReducedMotion::isStored());
    EXPECT_TRUE(UserData::getReduceMotion());
}

// The pause menu and the main menu's settings switch the same music: the one shows what the
// other set, both ways, through the pause menu's home and back to the game.
TEST_F(SettingToggleTest, ThePauseMenusMusicAndTheMenusSettingsAreOneSwitch) {
    MenuLayer* menu = show();
    tap(item(menu->getNewGameMenu()));
    frames(1);
    auto* game = dynamic_cast<GameScene*>(director()->getRunningScene());
    ASSERT_NE(game, nullptr);
    // The level-start panel's start button ends so.
    game->getGameLayer()->levelTip(false, PowerStarChoice{});
    frames(1);
    PauseMenu* pause = game->getPauseLayer()->getPauseMenu();
    pause->enter();
    ASSERT_TRUE(pause->isShown());
    tap(pause->getMusicToggle());
    EXPECT_FALSE(UserData::getSoundSwitch());

    pause->onHome(nullptr);
    frames(1);
    auto* over = dynamic_cast<MenuScene*>(director()->getRunningScene());
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(plays("home.mp3"), 1) << "only the first menu, with the sound on, started it";
    over->getMenuLayer()->onSet();
    SettingsPanel* settings = over->getMenuLayer()->getSettingsPanel();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->getMusicToggle()->getSelectedIndex(), 1u) << "off, as the pause menu set";

    const int gameMusic = plays(s_music_music_bg);
    tap(settings->getMusicToggle());
    EXPECT_TRUE(UserData::getSoundSwitch());
    EXPECT_EQ(plays("home.mp3"), 2) << "switched on in the menu, the menu's music starts";
    EXPECT_EQ(plays(s_music_music_bg), gameMusic);

    director()->popScene();
    frames(1);
    ASSERT_EQ(director()->getRunningScene(), game);
    EXPECT_EQ(pause->getMusicToggle()->getSelectedIndex(), 0u) << "on, as the menu set";
    pause->exit();
    pause->enter();
    EXPECT_EQ(pause->getMusicToggle()->getSelectedIndex(), 0u);
}

}  // namespace
