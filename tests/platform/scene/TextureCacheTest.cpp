// Pictures cost memory only while they are shown: a picture is decoded when first drawn (or
// ahead of that, on a worker thread, when it is known to be drawn soon), and its pixels are let
// go once the screen that showed it has gone; shown again, it looks the same.
#include "platform/scene/TextureCache.h"

#include <gtest/gtest.h>

#include "platform/base/FileUtils.h"
#include "platform/scene/Director.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Image.h"
#include "platform/scene/Texture.h"
#include "support/RenderFixture.h"

using namespace zv;

namespace {

class TextureCacheTest : public RenderFixture {};

TEST_F(TextureCacheTest, APictureIsDecodedWhenDrawnAndLetGoWithItsScreen) {
    writeSolid("backdrop.png", 40, 30, Color4B(200, 40, 10, 255));
    Sprite* s = Sprite::create("backdrop.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(40, 30)) << "the size comes from the header";
    Texture* t = TextureCache::getInstance().getTextureForKey("backdrop.png");
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->hasImagePixels()) << "nothing decoded before it is drawn";
    s->setPosition(100, 100);
    scene()->addChild(s);
    frames();
    EXPECT_TRUE(t->hasImagePixels());
    EXPECT_PIXEL(screen(), 100, kHeight - 100, Color4B(200, 40, 10, 255));

    // Another screen: the picture is held by the cache alone and its pixels go.
    Director::getInstance()->replaceScene(Scene::create());
    frames();
    EXPECT_FALSE(t->hasImagePixels());

    // Shown again, it is read again and draws as before.
    Sprite* again = Sprite::create("backdrop.png");
    again->setPosition(100, 100);
    Director::getInstance()->getRunningScene()->addChild(again);
    frames();
    EXPECT_PIXEL(screen(), 100, kHeight - 100, Color4B(200, 40, 10, 255));
}

TEST_F(TextureCacheTest, APictureDamagedInsideDrawsTransparentWithOneLogLine) {
    std::string good = writeSolid("whole.png", 16, 16, Color4B(0, 0, 255, 255));
    std::string bytes;
    ASSERT_TRUE(FileUtils::readFile(good, &bytes));
    // The chunks stay in place, their compressed pixels do not.
    size_t data = bytes.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    size_t length = (static_cast<unsigned char>(bytes[data - 2]) << 8) |
                    static_cast<unsigned char>(bytes[data - 1]);
    for (size_t i = data + 6; i < data + 4 + length; ++i) bytes[i] = static_cast<char>(0x5A);
    writeText("scribbled.png", bytes);
    writeText("cut.png", bytes.substr(0, bytes.size() / 2));
    LogLines log;
    EXPECT_EQ(Sprite::create("cut.png")->getTexture(), nullptr) << "cut short: refused at once";
    EXPECT_EQ(log.count({"cut.png", "ends too early"}), 1) << log.joined();
    Sprite* s = Sprite::create("scribbled.png");
    ASSERT_NE(s->getTexture(), nullptr);
    s->setPosition(50, 50);
    scene()->addChild(s);
    frames(3);
    EXPECT_PIXEL(screen(), 50, kHeight - 50, Color4B(0, 0, 0, 255));
    EXPECT_EQ(log.count({"scribbled.png", "damaged PNG"}), 1) << log.joined();
}

// The page's package holds its pictures as lossless WebP under their own names: the size comes
// from the header as a PNG's does, and a header that cannot be one is refused at once.
TEST_F(TextureCacheTest, ALosslessWebpHeaderGivesThePictureItsSize) {
    auto little = [](uint32_t v) {
        std::string b(4, '\0');
        for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xff);
        return b;
    };
    // RIFF, WEBP and one chunk; the lossless chunk starts with 0x2f and the size, less one each,
    // in 14 bits apiece.
    auto webp = [&](const std::string& chunk, uint32_t w, uint32_t h, size_t riffExtra = 0) {
        std::string payload =
            std::string(1, '\x2f') + little((w - 1) | ((h - 1) << 14) | (1u << 28));
        payload += std::string(16, '\0');
        return "RIFF" + little(static_cast<uint32_t>(12 + payload.size() + riffExtra)) + "WEBP" +
               chunk + little(static_cast<uint32_t>(payload.size())) + payload;
    };
    struct Case {
        const char* name;
        std::string bytes;
        int width;  // 0: refused
        const char* why;
    };
    const Case cases[] = {
        {"lossless.png", webp("VP8L", 40, 30), 40, ""},
        {"widest.png", webp("VP8L", 8192, 1), 8192, ""},
        {"lossy.png", webp("VP8 ", 40, 30), 0, "not lossless"},
        {"cut.png", webp("VP8L", 40, 30, 64), 0, "ends too early"},
        {"huge.png", webp("VP8L", 9000, 30), 0, "8192 a side"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(c.name, c.bytes);
        LogLines log;
        Sprite* s = Sprite::create(c.name);
        if (c.width) {
            ASSERT_NE(s->getTexture(), nullptr) << log.joined();
            EXPECT_EQ(s->getContentSize().width, c.width);
        } else {
            EXPECT_EQ(s->getTexture(), nullptr);
            EXPECT_EQ(log.count({c.name, c.why}), 1) << log.joined();
        }
    }
}

// A picture decoded ahead is the same picture: the same pixels as one decoded when first drawn,
// and for one damaged inside the same single log line and the same transparent pixels.
TEST_F(TextureCacheTest, APictureDecodedAheadIsThePictureDecodedWhenDrawn) {
    std::string sheet;
    ASSERT_TRUE(FileUtils::readFile(
        std::string(ZELVORA_DEFAULT_RESOURCES) + "/public/all_image_public.png", &sheet))
        << "the build made no resources";
    std::string damaged;
    ASSERT_TRUE(
        FileUtils::readFile(writeSolid("solid.png", 16, 16, Color4B(0, 0, 255, 255)), &damaged));
    const size_t data = damaged.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    for (size_t i = data + 6; i < data + 12; ++i) damaged[i] = static_cast<char>(0x5A);
    std::string gradient;
    ASSERT_TRUE(FileUtils::readFile(writePicture("g.png", 33, 7,
                                                 [](int x, int y) {
                                                     return Color4B(x * 7, y * 30, 200,
                                                                    (x * 13 + y * 40) % 256);
                                                 }),
                                    &gradient));
    struct Case {
        const char* name;
        const std::string& bytes;
        int logLines;
    };
    const Case cases[] = {
        {"the public sprite sheet", sheet, 0},
        {"straight colours over every alpha", gradient, 0},
        {"damaged inside", damaged, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextureCache& cache = TextureCache::getInstance();
        cache.removeAllTextures();
        writeText("ahead.png", c.bytes);
        writeText("drawn.png", c.bytes);
        LogLines log;
        cache.decodeAhead({"ahead.png"});
        Texture* ahead = cache.getTextureForKey("ahead.png");
        Texture* drawn = cache.addImage("drawn.png");
        ASSERT_NE(ahead, nullptr);
        EXPECT_TRUE(ahead->isDecodingAhead());
        ASSERT_NE(drawn, nullptr);
        EXPECT_FALSE(drawn->hasImagePixels());
        const Image* a = ahead->getImage();
        const Image* d = drawn->getImage();
        ASSERT_NE(a, nullptr);
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(ahead->isDecodingAhead());
        ASSERT_EQ(a->width(), d->width());
        ASSERT_EQ(a->height(), d->height());
        int differing = 0;
        for (int y = 0; y < a->height(); ++y)
            for (int x = 0; x < a->width(); ++x) differing += a->pixel(x, y) != d->pixel(x, y);
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(log.count({"ahead.png"}), c.logLines) << log.joined();
        EXPECT_EQ(log.count({"drawn.png"}), c.logLines) << log.joined();
    }
}

// Pixels decoded ahead for a picture that no screen came to show are let go with the screens'
// pictures, as if they had been drawn.
TEST_F(TextureCacheTest, PixelsDecodedAheadThatNoScreenTookAreLetGo) {
    writeSolid("unused.png", 300, 200, Color4B(10, 200, 90, 255));
    writeSolid("shown.png", 20, 20, Color4B(250, 250, 0, 255));
    TextureCache::getInstance().decodeAhead({"unused.png", "shown.png"});
    Texture* unused = TextureCache::getInstance().getTextureForKey("unused.png");
    ASSERT_NE(unused, nullptr);
    Sprite* s = Sprite::create("shown.png");
    s->setPosition(60, 60);
    scene()->addChild(s);
    frames();
    EXPECT_PIXEL(screen(), 60, kHeight - 60, Color4B(250, 250, 0, 255));
    Director::getInstance()->replaceScene(Scene::create());
    frames();
    EXPECT_FALSE(unused->isDecodingAhead());
    EXPECT_FALSE(unused->hasImagePixels());
    EXPECT_TRUE(TextureCache::getInstance().keysWithPixels().empty());
}

}  // namespace
