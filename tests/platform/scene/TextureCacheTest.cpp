// Pictures cost memory only while they are shown: a picture is decoded when first drawn, and
// its pixels are let go once the screen that showed it has gone; shown again, it looks the same.
#include "platform/scene/TextureCache.h"

#include <gtest/gtest.h>

#include "platform/base/FileUtils.h"
#include "platform/scene/Director.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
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

}  // namespace
