// Pictures the player must read at a glance: the countdown's digits, a star under its ice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/FileUtils.h"
#include "platform/scene/Image.h"
#include "support/GameResources.h"
#include "support/SceneFixture.h"

namespace {

// The built pictures, loaded as the game loads them; the scene's frames let go of what the
// loading left to the frame's pool.
class ReadablePicturesTest : public SceneFixture {
protected:
    GameResources resources_;
};

zv::Image loadPicture(const std::string& name) {
    zv::Image image;
    std::string error;
    EXPECT_TRUE(
        image.initWithPngFile(zv::FileUtils::getInstance().fullPathForFilename(name), &error))
        << name << ": " << error;
    return image;
}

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
TEST_F(ReadablePicturesTest, TheCountdownsSeparatorIsAColon) {
    ASSERT_TRUE(resources_.loaded());
    const zv::Image font = loadPicture("number_white.png");
    constexpr int kGlyphW = 15;  // cells: '.', '/', '0' ... '9'
    ASSERT_EQ(font.width(), 12 * kGlyphW);
    EXPECT_EQ(inkedRowRuns(font, 1, kGlyphW), 2) << "the '/' cell";
    EXPECT_EQ(inkedRowRuns(font, 2, kGlyphW), 1) << "the '0' cell, for comparison";
}

// An iced star is still a star of its colour: over the star's body (the middle half of the cell)
// the ice only tints, so that the five colours stay apart at a glance.
TEST_F(ReadablePicturesTest, IceLetsTheStarsColourThrough) {
    ASSERT_TRUE(resources_.loaded());
    const zv::Image ice = loadPicture("ice.png");
    ASSERT_GT(ice.width(), 8);
    double cover = 0;
    int n = 0;
    for (int y = ice.height() / 4; y < ice.height() * 3 / 4; ++y)
        for (int x = ice.width() / 4; x < ice.width() * 3 / 4; ++x, ++n)
            cover += ice.colorAt(x, y).a / 255.0;
    EXPECT_LT(cover / n, 0.4) << "the ice's mean cover over the star's body";
}

}  // namespace
