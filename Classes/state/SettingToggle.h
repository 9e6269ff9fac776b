// A switch of the player's settings (music, less motion) as a toggle any menu can show.
#pragma once

#include "platform/scene/MenuItemToggle.h"

// Face 0 is the switch's default (music on, full motion), face 1 the other. The toggle reads the
// switch each time it enters the running scene and whenever refresh() is called (a panel built
// once and brought back), so a switch changed in one menu shows the same in every other. A tap
// plays the click and sets and stores the new state; nothing else keeps the switch.
class SettingToggle : public zv::MenuItemToggle {
public:
    // Which music switching the sound back on starts: the menu's or the game's.
    enum class Music { Home, Game };

    static SettingToggle* createMusic(Music startedOnSwitch);
    // Full or reduced motion, as the player stores it (a run's own wish is not shown).
    static SettingToggle* createMotion();

    void onEnter() override;
    // The face of the switch as it is now.
    void refresh();

protected:
    enum class Setting { Music, Motion };
    SettingToggle(Setting setting, Music music) : setting_(setting), music_(music) {}

private:
    static SettingToggle* create(Setting setting, Music music, const char* on, const char* off);
    bool isDefault() const;
    void onTap();

    Setting setting_;
    Music music_;
};
