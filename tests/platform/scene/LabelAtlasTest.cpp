/*
 * Draws labels whose characters are cut from a picture of equal cells and reads the screen back to
 * tell which cell each character shows. The test pictures give each glyph number its own solid
 * colour, so a colour found on screen leads back to a number. Labels are placed with their
 * lower-left corner at (100, 100), and the sampling code counts on that place. The tests cover the
 * choice of glyph by character code, pictures of several rows, sheet frames, and characters or
 * pictures that are absent.
 */
#include "platform/scene/LabelAtlas.h"

#include <gtest/gtest.h>

#include "platform/scene/SpriteFrameCache.h"
#include "support/RenderFixture.h"

using namespace zv;

namespace {

// Glyph number i of the test pictures is a solid colour of its own.
Color4B glyphColor(int i) {
    // Neighbouring glyphs differ by 20 in red and in green. The number may go up to 12 (240 and
    // 15); at 13 red would be 260 and wrap to 4.
    return Color4B(static_cast<uint8_t>(20 * i), static_cast<uint8_t>(255 - 20 * i), 100, 255);
}

// Writes the glyph pictures and reads glyph numbers back from the screen. Both sides share the
// cell size kW × kH and the colours of glyphColor().
class LabelAtlasTest : public RenderFixture {
protected:
    static constexpr int kW = 4, kH = 6;
    // Turns a height counted from the bottom, as node positions are, into a picture row counted
    // from the top.
    static int row(int y) { return kHeight - 1 - y; }

    // `columns` × `rows` glyphs, numbered left to right, then top to bottom.
    void writeGlyphs(const std::string& name, int columns, int rows, int left = 0, int top = 0,
                     int width = 0, int height = 0) {
        // A width or height of 0 stands for a picture that fits the grid exactly; a larger one
        // leaves a transparent border, which a sheet needs.
        int w = width ? width : columns * kW, h = height ? height : rows * kH;
        writePicture(name, w, h, [=](int x, int y) {
            int gx = x - left, gy = y - top;
            if (gx < 0 || gy < 0 || gx >= columns * kW || gy >= rows * kH)
                return Color4B(0, 0, 0, 0);
            // Integer division finds the cell: with 6 columns, pixel (5, 7) lies in row 7 / 6 = 1
            // and column 5 / 4 = 1, which is glyph 1 * 6 + 1 = 7.
            return glyphColor(gy / kH * columns + gx / kW);
        });
    }

    // The glyph number drawn in character cell `i` of a label placed at (100, 100) by its
    // lower-left corner, or -1.
    int drawnGlyph(const Image& img, int i) {
        // Samples the middle of the cell, away from edges where neighbours could blend in: cell 1
        // is read at x = 100 + 4 + 2 = 106, 103 above the bottom.
        Color4B c = img.colorAt(100 + kW * i + kW / 2, row(100 + kH / 2));
        for (int g = 0; g < 12; ++g)
            if (sameColor(c, glyphColor(g))) return g;
        return -1;
    }

    // Anchor (0, 0) puts the lower-left corner on the position, as drawnGlyph() expects. The label
    // joins the scene before frames() runs, so the next screen() shows it.
    LabelAtlas* place(LabelAtlas* label) {
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(100, 100);
        scene()->addChild(label);
        frames();
        return label;
    }
};

TEST_F(LabelAtlasTest, TheFirstGlyphDecidesWhichGlyphEachCharacterShows) {
    writeGlyphs("digits.png", 12, 1);
    struct Case {
        char first;
        const char* text;
        std::vector<int> glyphs;
    };
    // The glyph number is the character's code minus the code of the first one: with '.' (46)
    // first, '9' (57) gives 11 and '0' (48) gives 2.
    const Case cases[] = {
        {'.', "0", {2}}, {'.', "./9", {0, 1, 11}}, {'.', "2048", {4, 2, 6, 10}},
        {'0', "0", {0}}, {'0', "907", {9, 0, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("first '") + c.first + "', text \"" + c.text + "\"");
        LabelAtlas* label = place(LabelAtlas::create(c.text, "digits.png", kW, kH, c.first));
        EXPECT_EQ(label->getContentSize(), Size(kW * c.glyphs.size(), kH));
        Image img = screen();
        for (size_t i = 0; i < c.glyphs.size(); ++i)
            EXPECT_EQ(drawnGlyph(img, int(i)), c.glyphs[i]);
        // The next label goes to the same place, so this one has to leave or it could show through
        // where the next has fewer characters.
        label->removeFromParent();
    }
}

TEST_F(LabelAtlasTest, GlyphsRunLeftToRightThenTopToBottom) {
    writeGlyphs("grid.png", 6, 2);
    LabelAtlas* label = LabelAtlas::create("7", "grid.png", kW, kH, '0');
    // Glyph 7 in rows of 6 is row 1, column 1, so its cell starts at 1 * 4 = 4 across and 1 * 6 =
    // 6 down, counted from the top of the picture.
    EXPECT_EQ(label->glyphRect(label->glyphIndex('7')).origin, Vec2(4, 6));
    place(label);
    EXPECT_EQ(drawnGlyph(screen(), 0), 7);
    // Changing the text of a label already on screen has to rebuild its glyphs; '5' also moves
    // from the second row of the picture to the first.
    label->setString("5");
    frames();
    EXPECT_EQ(drawnGlyph(screen(), 0), 5);
}

TEST_F(LabelAtlasTest, AGlyphPictureMayBeASheetFrame) {
    // The glyphs sit at (8, 4) in a larger sheet picture.
    writeGlyphs("sheet.png", 12, 1, 8, 4, 64, 16);
    writeText("sheet.plist",
              "<plist><dict><key>frames</key><dict><key>number.png</key><dict>"
              "<key>frame</key><string>{{8,4},{48,6}}</string><key>offset</key><string>{0,0}"
              "</string><key>rotated</key><false/><key>sourceSize</key><string>{48,6}</string>"
              "</dict></dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
              "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>");
    // The name number.png exists as a frame and not as a file, so the sheet has to be registered
    // before the label asks for it.
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist"));
    place(LabelAtlas::create("30", "number.png", kW, kH, '.'));
    Image img = screen();
    // '3' is 51 - 46 = 5 and '0' is 48 - 46 = 2. Cells have to be counted from the frame's corner
    // at (8, 4), since counting from the sheet's own corner would cut other pixels.
    EXPECT_EQ(drawnGlyph(img, 0), 5);
    EXPECT_EQ(drawnGlyph(img, 1), 2);
}

TEST_F(LabelAtlasTest, ACharacterWithoutAGlyphKeepsItsPlaceAndIsLogged) {
    writeGlyphs("digits.png", 12, 1);
    LogLines log;
    LabelAtlas* label = place(LabelAtlas::create("1-2", "digits.png", kW, kH, '.'));
    // '-' has code 45, one below '.', so its number would be -1 and lies outside the picture. The
    // '2' after it must still appear in cell 2, not move up into cell 1.
    EXPECT_EQ(log.count({"digits.png", "'-'"}), 1) << log.joined();
    EXPECT_EQ(label->glyphIndex('-'), -1);
    Image img = screen();
    EXPECT_EQ(drawnGlyph(img, 0), 3);
    EXPECT_EQ(drawnGlyph(img, 1), -1);
    EXPECT_EQ(drawnGlyph(img, 2), 4);
}

TEST_F(LabelAtlasTest, AMissingGlyphPictureGivesALabelThatDrawsNothing) {
    LogLines log;
    LabelAtlas* label = place(LabelAtlas::create("12", "absent.png", kW, kH, '.'));
    // The size comes from the text and the cell size, 2 * 4 by 6, and so does not depend on the
    // picture having been found.
    EXPECT_EQ(label->getContentSize(), Size(2 * kW, kH));
    EXPECT_EQ(log.count({"absent.png"}), 1) << log.joined();
    EXPECT_EQ(drawnGlyph(screen(), 0), -1);
}

}  // namespace
