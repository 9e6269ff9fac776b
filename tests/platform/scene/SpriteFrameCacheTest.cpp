/*
 * Checks how sprite sheets are read, looked up by frame name and drawn. The helpers build a
 * property list as text and paint the picture it describes; a test writes both as files, adds the
 * sheet to the shared cache, then creates sprites by frame name and reads pixels back from the
 * screen. A sheet that gives its picture's size can be added before the picture is opened, so
 * trouble with the picture shows at drawing; otherwise it shows while the sheet is added. Log
 * lines are counted throughout, since one fault should be reported once and not per frame or per
 * sprite.
 */
#include "platform/scene/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Sprite.h"
#include "platform/scene/SpriteFrame.h"
#include "platform/scene/Texture.h"
#include "platform/scene/TextureCache.h"
#include "support/RenderFixture.h"

using namespace zv;

namespace {

const Color4B kBlack(0, 0, 0, 255);
const Color4B kWhite(255, 255, 255, 255);
const Color4B kRed(255, 0, 0, 255);

// The upright look of the rotated frame "turned.png" (20 × 10): red in its top half, green on
// its left and blue on its right, so a wrong turn or a mirror shows.
Color4B upright(int ux, int uy) {
    // The corners tell turns and mirrors apart: (0, 0) is red and green, (19, 0) red and blue, (0,
    // 9) green alone and (19, 9) blue alone.
    return Color4B(uy < 5 ? 255 : 0, ux < 10 ? 255 : 0, ux >= 10 ? 255 : 0, 255);
}

std::string frameEntry(const std::string& name, const std::string& body) {
    return "<key>" + name + "</key><dict>" + body + "</dict>";
}

// The picture's name is taken relative to the folder of the sheet: "all.png" serves a sheet in
// sheets/, while one written at the top has to say "sheets/all.png".
std::string sheet(const std::string& frames, const std::string& texture, int format) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>frames</key><dict>" +
           frames + "</dict><key>metadata</key><dict><key>format</key><integer>" +
           std::to_string(format) + "</integer><key>textureFileName</key><string>" + texture +
           "</string></dict></dict></plist>";
}

// A sheet whose metadata gives its picture's size, as the art build writes them.
std::string sheetOfSize(const std::string& frames, const std::string& texture,
                        const std::string& size) {
    std::string text = sheet(frames, texture, 2);
    // The size goes in just ahead of this key, which occurs once and lies inside the metadata
    // dictionary; anywhere else it would not describe the picture.
    const std::string at = "<key>textureFileName</key>";
    return text.insert(text.find(at), "<key>size</key><string>" + size + "</string>");
}

// The rectangle's size is that of the upright frame even when it is stored turned: "turned.png"
// says {20,10} but covers 10 × 20 texels of the sheet. The sourceColorRect is the same dummy for
// every frame, so a trimmed frame's place has to come from its offset and source size.
std::string format2(const std::string& rect, bool rotated, const std::string& offset,
                    const std::string& source) {
    return "<key>frame</key><string>" + rect + "</string><key>offset</key><string>" + offset +
           "</string><key>rotated</key>" + (rotated ? "<true/>" : "<false/>") +
           "<key>sourceColorRect</key><string>{{0,0},{1,1}}</string><key>sourceSize</key><string>" +
           source + "</string>";
}

class SpriteFrameCacheTest : public RenderFixture {
protected:
    // A 64 × 32 sheet: "red.png" at (0, 0), "turned.png" stored turned at (16, 0), and the
    // trimmed "dot.png" (a 10 × 10 white square of a 30 × 30 picture) at (32, 0).
    void writeSheetPicture() {
        writePicture("sheets/all.png", 64, 32, [](int x, int y) {
            if (x < 16 && y < 16) return kRed;
            // Stores the frame turned a quarter clockwise. Texel (25, 0), the top right of the
            // stored block, gets upright(0, 0), the frame's top left; texel (16, 0) gets
            // upright(0, 9), its bottom left.
            if (x >= 16 && x < 26 && y < 20) return upright(y, 9 - (x - 16));
            if (x >= 32 && x < 42 && y < 10) return kWhite;
            return Color4B(0, 0, 0, 0);
        });
    }
    // Hides the fixture's own frames(), which runs the scene, so tests here have to call that one
    // as RenderFixture::frames().
    std::string frames() {
        return frameEntry("red.png", format2("{{0,0},{16,16}}", false, "{0,0}", "{16,16}")) +
               frameEntry("turned.png", format2("{{16,0},{20,10}}", true, "{0,0}", "{20,10}")) +
               frameEntry("dot.png", format2("{{32,0},{10,10}}", false, "{5,-5}", "{30,30}"));
    }
    SpriteFrameCache& cache() { return SpriteFrameCache::getInstance(); }
    // Scene heights count up from the bottom and image rows down from the top, so y 0 is the last
    // row, kHeight - 1.
    static int row(int y) { return kHeight - 1 - y; }
};

TEST_F(SpriteFrameCacheTest, FindsFramesByNameWithTheirRectanglesAndSizes) {
    writeSheetPicture();
    writeText("sheets/all.plist", sheet(frames(), "all.png", 2));
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sheets/all.plist"));
    EXPECT_TRUE(cache().isSpriteFramesWithFileLoaded("sheets/all.plist"));
    SpriteFrame* dot = cache().getSpriteFrameByName("dot.png");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->getRect().origin, Vec2(32, 0));
    EXPECT_EQ(dot->getOriginalSize(), Size(30, 30));
    EXPECT_EQ(dot->getOffset(), Vec2(5, -5));
    EXPECT_EQ(dot->getTexture()->getPixelsWide(), 64);
    EXPECT_TRUE(cache().getSpriteFrameByName("turned.png")->isRotated());
    EXPECT_EQ(cache().getSpriteFrameByName("nothing.png"), nullptr);
    // A sprite of a frame name takes the whole picture's size.
    EXPECT_EQ(Sprite::create("dot.png")->getContentSize(), Size(30, 30));
}

TEST_F(SpriteFrameCacheTest, DrawsARotatedFrameUpright) {
    writeSheetPicture();
    writeText("sheets/all.plist", sheet(frames(), "all.png", 2));
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sheets/all.plist"));
    Sprite* s = Sprite::create("turned.png");
    EXPECT_EQ(s->getContentSize(), Size(20, 10));
    s->setPosition(100, 100);  // x 90..109, y 95..104
    scene()->addChild(s);
    RenderFixture::frames();
    Image img = screen();
    EXPECT_PIXEL(img, 90, row(104), upright(0, 0));
    EXPECT_PIXEL(img, 109, row(104), upright(19, 0));
    EXPECT_PIXEL(img, 90, row(95), upright(0, 9));
    EXPECT_PIXEL(img, 109, row(95), upright(19, 9));
    // A point off the corners: x 95 is 5 from the left edge at 90, and y 101 is 3 below the top
    // row at 104, hence upright(5, 3).
    EXPECT_PIXEL(img, 95, row(101), upright(5, 3));
    EXPECT_PIXEL(img, 89, row(100), kBlack);
    // Drawn as it is stored, 10 × 20, the frame would span y 90..109 and cover this pixel.
    EXPECT_PIXEL(img, 100, row(105), kBlack);
}

TEST_F(SpriteFrameCacheTest, DrawsATrimmedFrameWhereItsOffsetPutsIt) {
    writeSheetPicture();
    writeText("sheets/all.plist", sheet(frames(), "all.png", 2));
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sheets/all.plist"));
    Sprite* s = Sprite::create("dot.png");
    // The offset moves the centre of the trimmed part from the centre of the whole picture: (200 +
    // 5, 200 - 5) is (205, 195), and 10 pixels around that give the ranges here.
    s->setPosition(200, 200);  // the 30 × 30 box is x 185..214; the dot is x 200..209, y 190..199
    scene()->addChild(s);
    RenderFixture::frames();
    Image img = screen();
    EXPECT_PIXEL(img, 200, row(190), kWhite);
    EXPECT_PIXEL(img, 209, row(199), kWhite);
    EXPECT_PIXEL(img, 199, row(195), kBlack);
    EXPECT_PIXEL(img, 205, row(200), kBlack);
    EXPECT_PIXEL(img, 210, row(195), kBlack);
}

TEST_F(SpriteFrameCacheTest, ReadsFormat3WithAliases) {
    writeSheetPicture();
    std::string body =
        "<key>textureRect</key><string>{{16,0},{20,10}}</string>"
        "<key>spriteOffset</key><string>{0,0}</string>"
        "<key>spriteSize</key><string>{20,10}</string>"
        "<key>spriteSourceSize</key><string>{20,10}</string>"
        "<key>textureRotated</key><true/>"
        "<key>aliases</key><array><string>also.png</string></array>";
    writeText("v3.plist", sheet(frameEntry("turned.png", body), "sheets/all.png", 3));
    ASSERT_TRUE(cache().addSpriteFramesWithFile("v3.plist"));
    SpriteFrame* f = cache().getSpriteFrameByName("also.png");
    ASSERT_NE(f, nullptr);
    // An alias leads to the very same frame object, not to a copy of it.
    EXPECT_EQ(f, cache().getSpriteFrameByName("turned.png"));
    EXPECT_TRUE(f->isRotated());
    // The texel rectangle has width and height swapped against the {20,10} of the sheet, because
    // the frame lies turned in the picture.
    EXPECT_EQ(f->getTexelRect().size, Size(10, 20));
}

TEST_F(SpriteFrameCacheTest, SheetFramesComeBeforePictureFilesOfTheSameName) {
    writeSheetPicture();
    writeText("sheets/all.plist", sheet(frames(), "all.png", 2));
    writeSolid("red.png", 40, 40, kWhite);  // a file that the frame hides
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sheets/all.plist"));
    // 16 × 16 is the frame's size; the file's would be 40 × 40.
    EXPECT_EQ(Sprite::create("red.png")->getContentSize(), Size(16, 16));
}

TEST_F(SpriteFrameCacheTest, BadSheetsAddNoFramesAndSayWhy) {
    writeSheetPicture();
    // Puts a real number where the format's integer stood, to carry values an integer cannot:
    // 3000000000 is past a signed 32-bit int and 1e39 past the range of a float. The 7 is there to
    // be found, as its integer element occurs only once in the text.
    auto sheetWithFormat = [this](const std::string& format) {
        std::string text = sheet(frames(), "all.png", 7);
        std::string seven = "<integer>7</integer>";
        return text.replace(text.find(seven), seven.size(), "<real>" + format + "</real>");
    };
    struct Case {
        const char* what;
        std::string text;  // "" writes no file
        const char* logged;
    };
    const Case cases[] = {
        {"missing", "", "not found"},
        {"not XML", "<plist><dict><key>frames</key>", "not well-formed"},
        {"no frames", sheet("", "all.png", 2), "no usable frame"},
        {"missing picture", sheet(frames(), "gone.png", 2), "gone.png"},
        {"unknown format", sheet(frames(), "all.png", 7), "format 7"},
        {"not a plist", "<html></html>", "not a valid property list"},
        {"huge format", sheetWithFormat("3000000000"), "format 3e+09"},
        {"far too huge format", sheetWithFormat("1e39"), "format 1e+39"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's name becomes part of the file name, so looking for it in the log ties the
        // message to this sheet.
        std::string name = std::string("sheets/bad ") + c.what + ".plist";
        if (!c.text.empty()) writeText(name, c.text);
        LogLines log;
        EXPECT_FALSE(cache().addSpriteFramesWithFile(name));
        EXPECT_GE(log.count({c.what, c.logged}), 1) << log.joined();
        // All cases share one cache, so a frame left behind by one would also fail the cases after
        // it.
        EXPECT_EQ(cache().size(), 0u);
    }
}

TEST_F(SpriteFrameCacheTest, SkipsAMalformedFrameAndKeepsTheRest) {
    writeSheetPicture();
    // "outside.png" would reach x 60 + 16 = 76 in a picture 64 wide, and "garbled.png" has a
    // letter where a number belongs. With the three good frames that makes the "2 of 5" expected
    // below.
    std::string bad =
        frameEntry("outside.png", format2("{{60,0},{16,16}}", false, "{0,0}", "{16,16}")) +
        frameEntry("garbled.png", format2("{{0,0},{x,16}}", false, "{0,0}", "{16,16}"));
    writeText("all.plist", sheet(frames() + bad, "sheets/all.png", 2));
    LogLines log;
    // Adding succeeds as long as one frame is usable; the test with the tiny picture shows the
    // refusal when none is.
    ASSERT_TRUE(cache().addSpriteFramesWithFile("all.plist"));
    EXPECT_EQ(cache().size(), 3u);
    // One line for the sheet: how many were skipped, and the first with its reason.
    ASSERT_EQ(log.lines().size(), 1u) << log.joined();
    EXPECT_EQ(log.count({"sprite sheet \"all.plist\": 2 of 5 frames skipped", "is 64x32",
                         "the first: frame \"outside.png\": it lies outside the sheet"}),
              1)
        << log.joined();
    EXPECT_EQ(cache().getSpriteFrameByName("garbled.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, ASheetOverATinyPictureIsNamedOnceNotOncePerFrame) {
    // The sheet's picture replaced by a single pixel: every one of 69 frames lies outside it.
    writeSolid("sheets/tiny.png", 1, 1, kRed);
    std::string many;
    // Frames of 16 × 16 over a 1 × 1 picture, all at fault for the same reason, so a line for each
    // would flood the log with 69.
    for (int i = 0; i < 69; ++i)
        many += frameEntry("f" + std::to_string(i) + ".png",
                           format2("{{0,0},{16,16}}", false, "{0,0}", "{16,16}"));
    writeText("sheets/tiny.plist", sheet(many, "tiny.png", 2));
    LogLines log;
    EXPECT_FALSE(cache().addSpriteFramesWithFile("sheets/tiny.plist"));
    EXPECT_EQ(cache().size(), 0u);
    ASSERT_EQ(log.lines().size(), 1u) << log.joined();
    EXPECT_EQ(log.count({"sprite sheet \"sheets/tiny.plist\" has no usable frame",
                         "69 of 69 frames skipped", "tiny.png\" is 1x1",
                         "the first: frame \"f0.png\": it lies outside"}),
              1)
        << log.joined();
}

TEST_F(SpriteFrameCacheTest, AMissingPictureGivesAnEmptySpriteAndOneLogLine) {
    LogLines log;
    Sprite* s = Sprite::create("nowhere.png");
    // The caller gets a sprite even without a picture, so it can be added to a scene and drawn
    // without a check; only its texture is null.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
    EXPECT_EQ(s->getTexture(), nullptr);
    scene()->addChild(s);
    RenderFixture::frames();
    // Asks again for a name already reported. Neither this nor the frame drawn before may add a
    // second line.
    Sprite::create("nowhere.png");
    EXPECT_EQ(log.count({"nowhere.png", "not found"}), 1) << log.joined();
    writeText("broken.png", "not a picture");
    EXPECT_EQ(Sprite::create("broken.png")->getTexture(), nullptr);
    EXPECT_EQ(log.count({"broken.png", "not a PNG"}), 1) << log.joined();
}

// The frames come from the index alone: the picture is not opened until a frame is drawn, so a
// picture that arrives after the sheet is loaded (the page's later download) is the one drawn.
TEST_F(SpriteFrameCacheTest, ASheetThatGivesItsPictureSizeOpensThePictureWhenFirstDrawn) {
    // No picture exists yet. The size given has to be the real one, 64 × 32, since it is compared
    // with the picture when that is opened.
    writeText("sheets/all.plist", sheetOfSize(frames(), "all.png", "{64,32}"));
    LogLines log;
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sheets/all.plist"));
    EXPECT_TRUE(log.lines().empty()) << log.joined();
    EXPECT_EQ(cache().size(), 3u);
    EXPECT_EQ(Sprite::create("dot.png")->getContentSize(), Size(30, 30));
    // The texture already exists, made from the size in the sheet, but it holds no pixels until
    // something draws it.
    EXPECT_FALSE(cache().getSpriteFrameByName("red.png")->getTexture()->hasImagePixels());
    writeSheetPicture();
    Sprite* s = Sprite::create("turned.png");
    s->setPosition(100, 100);  // x 90..109, y 95..104
    scene()->addChild(s);
    RenderFixture::frames();
    Image img = screen();
    EXPECT_PIXEL(img, 90, row(104), upright(0, 0));
    EXPECT_PIXEL(img, 109, row(95), upright(19, 9));
    EXPECT_TRUE(log.lines().empty()) << log.joined();
}

// A picture found unusable only when drawn: one line names the sheet and its picture, the
// handler hears of it once, and its frames keep their sizes and draw nothing, frame after frame.
TEST_F(SpriteFrameCacheTest, ASheetPictureFoundUnusableWhenDrawnIsNamedOnceAndDrawsNothing) {
    struct Case {
        const char* what;
        std::function<void(const std::string& name)> write;  // the picture as installed
        const char* why;
    };
    const Case cases[] = {
        {"missing", [](const std::string&) {}, "cannot be read"},
        {"not a picture", [this](const std::string& n) { writeText(n, "scribbled"); },
         "is not a PNG picture"},
        {"another size", [this](const std::string& n) { writeSolid(n, 32, 32, kRed); },
         "is 32x32, not the 64x32 its sheet gives"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string base = std::string("sheets/") + c.what;
        c.write(base + ".png");
        writeText(base + ".plist", sheetOfSize(frames(), std::string(c.what) + ".png", "{64,32}"));
        std::vector<std::string> heard;
        // The handler writes into a vector that lives for one case only, which is why it is taken
        // off again at the end of the loop.
        cache().setPictureFailureHandler(
            [&heard](const std::string& plist, const std::string&) { heard.push_back(plist); });
        LogLines log;
        // Adding succeeds in all three cases, because the sheet gives a size and nothing has
        // looked at the picture; the handler must still be silent.
        ASSERT_TRUE(cache().addSpriteFramesWithFile(base + ".plist"));
        EXPECT_TRUE(heard.empty());
        Sprite* s = Sprite::create("red.png");
        EXPECT_EQ(s->getContentSize(), Size(16, 16));
        s->setPosition(100, 100);
        scene()->addChild(s);
        RenderFixture::frames(2);
        // Another frame of the same sheet, shown later.
        Sprite* later = Sprite::create("dot.png");
        later->setPosition(200, 100);
        scene()->addChild(later);
        RenderFixture::frames(2);
        Image img = screen();
        // Both points lie inside what a good picture would have drawn: "red.png" around (100,
        // 100), and the dot, moved by its offset, around (205, 95).
        EXPECT_PIXEL(img, 100, row(100), kBlack);
        EXPECT_PIXEL(img, 205, row(95), kBlack);
        // Taken off the scene so that the next case's screen shows only its own sprites.
        s->removeFromParent();
        later->removeFromParent();
        // One call for the sheet, although two of its frames were shown and four screen frames
        // ran.
        EXPECT_EQ(heard, std::vector<std::string>{base + ".plist"});
        EXPECT_EQ(log.count({"picture", c.what, c.why}), 1) << log.joined();
        EXPECT_EQ(log.count({"sprite sheet \"" + base + ".plist\": its picture", c.what,
                             "cannot be used"}),
                  1)
            << log.joined();
        // Exactly two lines in all: one says what is wrong with the picture, the other which sheet
        // it spoils.
        EXPECT_EQ(log.lines().size(), 2u) << log.joined();
        cache().setPictureFailureHandler(nullptr);
        // Both caches are emptied, so the next case starts with no frame or texture from this one.
        cache().removeSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
    }
}

// A size no picture may have is not trusted: the picture's own header is read as the sheet
// loads, as for a sheet that gives none.
TEST_F(SpriteFrameCacheTest, ASheetWithAnImpossibleSizeReadsItsPictureAsItLoads) {
    // A zero, a side far too large, a negative one and text that is no number: none may be taken
    // as the picture's size.
    for (const char* size : {"{0,32}", "{64,99999}", "{-64,32}", "{a,b}"}) {
        SCOPED_TRACE(size);
        cache().removeSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
        writeText("sheets/odd.plist", sheetOfSize(frames(), "gone.png", size));
        LogLines log;
        // The failure shows that the picture was looked for during loading; with a believable size
        // the sheet would have been accepted here.
        EXPECT_FALSE(cache().addSpriteFramesWithFile("sheets/odd.plist"));
        EXPECT_EQ(log.count({"sprite sheet \"sheets/odd.plist\": its picture", "gone.png"}), 1)
            << log.joined();
        writeSheetPicture();
        writeText("sheets/odd.plist", sheetOfSize(frames(), "all.png", size));
        // The same sheet name that has just failed now loads, so a failure must not be remembered
        // against it.
        EXPECT_TRUE(cache().addSpriteFramesWithFile("sheets/odd.plist"));
        EXPECT_EQ(cache().getSpriteFrameByName("red.png")->getTexture()->getPixelsWide(), 64);
    }
}

}  // namespace
