// The bitmap-number fonts of the game's pictures, and number labels made from them.
#pragma once

#include <string>

namespace zv {
class LabelAtlas;
}

// One font: a strip of glyphs of one size, the first of them `first` (the others follow in
// character order).
struct DigitFont {
    const char* picture;
    int width;
    int height;
    char first;
};

// Every screen's numbers come from this one table, so a font's glyph size is written once.
class DigitFonts {
public:
    // The score panel: the level (green) and the target and score (yellow, also the game-over
    // screen's score and best).
    static constexpr DigitFont kLevel{"number_green.png", 30, 34, '.'};
    static constexpr DigitFont kScore{"number_yellow.png", 42, 48, '.'};
    // The share of players beaten (the game layer's tip and the game-over screen).
    static constexpr DigitFont kPercent{"number_percent.png", 20, 24, '.'};
    // The game layer's link tip and its reward bar; the game-over screen's reward.
    static constexpr DigitFont kBeat{"number_beat.png", 29, 34, '.'};
    static constexpr DigitFont kReward{"number_reward.png", 33, 42, '.'};
    static constexpr DigitFont kOverReward{"number_overreward.png", 30, 38, '.'};
    // The small digits: a removed star's value and the tool bar's counts.
    static constexpr DigitFont kSmall{"number_3.png", 18, 25, '0'};
    // The same digits grown by a light halo: drawn untinted behind a removed star's tinted
    // value, so that a red value reads on a red star.
    static constexpr DigitFont kSmallHalo{"number_3_halo.png", 18, 25, '0'};
    // The main menu's gold and diamonds.
    static constexpr DigitFont kBalance{"number_white.png", 15, 17, '.'};

    // A label of `text` in `font`.
    static zv::LabelAtlas* number(const DigitFont& font, const std::string& text = "0");
};
