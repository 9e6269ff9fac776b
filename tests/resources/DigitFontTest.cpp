// The bitmap digit fonts as the game reads them: glyph cells of a fixed size from a first glyph.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/FileUtils.h"
#include "platform/scene/Image.h"
#include "support/GameResources.h"

namespace {

// Runs of rows holding ink (alpha over half) in one glyph cell.
int inkedRowRuns(const zv::Image& font, int cell, int glyphW) {
    int runs = 0;
    bool inRun = false;
    for (int y = 0; y < font.height(); ++y) {
        bool ink = false;
        for (int x = cell * glyphW; x < (cell + 1) * glyphW && !ink; ++x)
            ink = font.colorAt(x, y).a > 128;
        if (ink && !inRun) ++runs;
        inRun = ink;
    }
    return runs;
}

// The countdown writes minutes and seconds as "%02d/%02d": the font's '/' cell must read as the
// clock's colon (two dots one above the other), not a slash.
TEST(DigitFontTest, TheCountdownsSeparatorIsAColon) {
    GameResources resources;
    ASSERT_TRUE(resources.loaded());
    zv::Image font;
    std::string error;
    ASSERT_TRUE(font.initWithPngFile(
        zv::FileUtils::getInstance().fullPathForFilename("number_white.png"), &error))
        << error;
    constexpr int kGlyphW = 15;  // cells: '.', '/', '0' ... '9'
    ASSERT_EQ(font.width(), 12 * kGlyphW);
    EXPECT_EQ(inkedRowRuns(font, 1, kGlyphW), 2) << "the '/' cell";
    EXPECT_EQ(inkedRowRuns(font, 2, kGlyphW), 1) << "the '0' cell, for comparison";
}

}  // namespace
