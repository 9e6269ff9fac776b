// The glint that flares over the main menu's title, again and again while the menu is shown.
#pragma once

#include "platform/scene/Sprite.h"

// A child of the title. Each round it stands at a random spot near the title's top, flares up
// turning and growing, dies down, and waits a second. With reduced motion it only fades in and
// out where it is placed; its rounds keep their length and their random draws. The spots are
// laid out on the title's size as it was at the first round.
class TitleGlint : public zv::Sprite {
public:
    static TitleGlint* create();

    void play();
    void stop();

protected:
    TitleGlint() = default;

private:
    bool titleSizeTaken_ = false;
    zv::Size titleSize_;
};
