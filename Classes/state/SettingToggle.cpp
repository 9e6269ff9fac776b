/*
 * Builds two-faced menu toggles that mirror a setting held elsewhere, in Audio or ReducedMotion.
 * refresh() copies the setting to the face, and onTap() copies the freshly turned face back to the
 * setting.
 */
#include "state/SettingToggle.h"

#include "platform/scene/MenuItemImage.h"
#include "state/Audio.h"
#include "state/ReducedMotion.h"

namespace {

// Audio::setSoundSwitch's types: switching on starts the home music, or the in-game music.
constexpr int kHomeMusic = 1;
constexpr int kGameMusic = 2;

}  // namespace

SettingToggle* SettingToggle::createMusic(Music startedOnSwitch) {
    return create(Setting::Music, startedOnSwitch, "menu_music_on_normal.png",
                  "menu_music_off_normal.png");
}

SettingToggle* SettingToggle::createMotion() {
    // The music argument only fills the parameter; onTap() reads it for the music switch alone.
    return create(Setting::Motion, Music::Home, "menu_motion_full.png", "menu_motion_less.png");
}

SettingToggle* SettingToggle::create(Setting setting, Music music, const char* on,
                                     const char* off) {
    auto* toggle = new SettingToggle(setting, music);
    toggle->initWithCallback([toggle](zv::Ref*) { toggle->onTap(); });
    toggle->addSubItem(zv::MenuItemImage::create(on, on, nullptr));
    toggle->addSubItem(zv::MenuItemImage::create(off, off, nullptr));
    // Needs both faces in place, since it may select index 1.
    toggle->refresh();
    toggle->autorelease();
    return toggle;
}

void SettingToggle::onEnter() {
    zv::MenuItemToggle::onEnter();
    refresh();
}

bool SettingToggle::isDefault() const {
    return setting_ == Setting::Music ? Audio::getInstance()->isSoundOpened()
                                      : !ReducedMotion::isStored();
}

void SettingToggle::refresh() {
    setSelectedIndex(isDefault() ? 0 : 1);
}

void SettingToggle::onTap() {
    Audio* audio = Audio::getInstance();
    audio->playClick();
    // The tap has already turned the face: it shows the wish.
    const bool toDefault = getSelectedIndex() == 0;
    // The motion setting stores the opposite of the face: face 0 is full motion, so tapping to it
    // stores false, and tapping to face 1 stores true.
    if (setting_ == Setting::Music)
        audio->setSoundSwitch(toDefault, music_ == Music::Home ? kHomeMusic : kGameMusic);
    else
        ReducedMotion::setStored(!toDefault);
}
