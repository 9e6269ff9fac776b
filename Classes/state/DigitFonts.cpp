/*
 * Builds a number label from a font's picture, glyph size and first character.
 */
#include "state/DigitFonts.h"

#include "platform/scene/LabelAtlas.h"

zv::LabelAtlas* DigitFonts::number(const DigitFont& font, const std::string& text) {
    return zv::LabelAtlas::create(text, font.picture, font.width, font.height, font.first);
}
