// The main menu's settings: the music and motion switches and the way to the instructions.
#pragma once

#include "platform/scene/ModalPanel.h"

class InstructionsPanel;
class SettingToggle;

namespace zv {
class Menu;
}

// Built when opened and removed when closed, by the layout's "close" or the back key; the
// instructions open over it and close back to it. A layout without its close does not open:
// settings that could not be closed would hold the menu.
class SettingsPanel : public zv::ModalPanel {
public:
    // nullptr (with a line, and the installation reported damaged) when the layout is unusable.
    static SettingsPanel* create();
    bool init() override;

    void onBackKey() override { close(); }
    void close();
    // The instructions over the settings (once: a second call while they are open does nothing).
    void onGameInstructions();

    // While open, nullptr otherwise.
    InstructionsPanel* getInstructions() const;
    bool isInstructionsShown() const { return getInstructions() != nullptr; }
    // The instructions item, then the music and motion switches.
    zv::Menu* getMenu() const { return menu_; }
    SettingToggle* getMusicToggle() const { return musicToggle_; }
    SettingToggle* getMotionToggle() const { return motionToggle_; }

protected:
    SettingsPanel() = default;

private:
    zv::Menu* menu_ = nullptr;
    SettingToggle* musicToggle_ = nullptr;
    SettingToggle* motionToggle_ = nullptr;
};
