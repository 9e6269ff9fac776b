// What the screen draws now decides which big pictures keep their pixels between scene changes:
// a closed panel's picture lets them go and decodes again, the same, when shown again.
#include "platform/scene/DrawnPictures.h"

#include <gtest/gtest.h>

#include "platform/base/FileUtils.h"
#include "platform/scene/Director.h"
#include "platform/scene/RenderTexture.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture.h"
#include "platform/scene/TextureCache.h"
#include "support/RenderFixture.h"

using namespace zv;

namespace {

class DrawnPicturesTest : public RenderFixture {
protected:
    // A sprite of a picture on the scene, at (x, y).
    Sprite* place(const std::string& picture, float x, float y, Node* parent = nullptr) {
        Sprite* s = Sprite::create(picture);
        EXPECT_NE(s, nullptr) << picture;
        s->setPosition(x, y);
        (parent ? parent : scene())->addChild(s);
        return s;
    }
    static Texture* texture(const std::string& picture) {
        return TextureCache::getInstance().getTextureForKey(picture);
    }
    void releaseUndrawn() {
        TextureCache::getInstance().releaseUndrawnPixels(
            DrawnPictures::of({scene()}, *Director::getInstance()->getRenderer()));
    }
};

TEST_F(DrawnPicturesTest, BigPicturesNothingDrawsLetTheirPixelsGoAndComeBackTheSame) {
    // 512 x 512 pixels: a megabyte, as big as a picture that lets go.
    writeSolid("shown.png", 512, 512, Color4B(200, 30, 30, 255));
    writeSolid("panel.png", 512, 512, Color4B(30, 200, 30, 255));
    writeSolid("away.png", 512, 512, Color4B(30, 30, 200, 255));
    writeSolid("small.png", 100, 100, Color4B(220, 220, 20, 255));
    writeSolid("target.png", 512, 512, Color4B(250, 120, 0, 255));
    std::string damaged;
    ASSERT_TRUE(
        FileUtils::readFile(writeSolid("whole.png", 512, 512, Color4B(9, 9, 9, 255)), &damaged));
    const size_t data = damaged.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    for (size_t i = data + 6; i < data + 14; ++i) damaged[i] = static_cast<char>(0x5A);
    writeText("damaged.png", damaged);

    place("shown.png", 300, 300);
    Sprite* panel = place("panel.png", 300, 700);
    Sprite* away = place("away.png", 300, 300);
    Sprite* small = place("small.png", 600, 100);
    Sprite* broken = place("damaged.png", 100, 900);
    RenderTexture* rt = RenderTexture::create(kWidth, kHeight);
    rt->setPosition(kWidth / 2, kHeight / 2);
    rt->setAutoDraw(true);
    scene()->addChild(rt);
    place("target.png", 256, 256, rt);
    frames();
    for (const char* p : {"shown.png", "panel.png", "away.png", "small.png", "target.png"})
        ASSERT_TRUE(texture(p)->hasFilePixels()) << p;
    ASSERT_TRUE(texture("damaged.png")->hasImagePixels());

    // The panel closes, a picture moves off the screen, the small one and the broken one hide.
    panel->setVisible(false);
    away->setPosition(-2000, 300);
    small->setVisible(false);
    broken->setVisible(false);
    frames();
    LogLines log;
    releaseUndrawn();
    EXPECT_TRUE(texture("shown.png")->hasFilePixels());
    EXPECT_TRUE(texture("target.png")->hasFilePixels()) << "drawn into a render target";
    EXPECT_FALSE(texture("panel.png")->hasImagePixels());
    EXPECT_FALSE(texture("away.png")->hasImagePixels());
    EXPECT_TRUE(texture("small.png")->hasFilePixels()) << "small pictures are kept";
    EXPECT_TRUE(texture("damaged.png")->hasImagePixels()) << "the stand-in stays";

    // Shown again, the panel is decoded again and draws as it did; the broken picture says
    // nothing more.
    panel->setVisible(true);
    broken->setVisible(true);
    frames();
    EXPECT_TRUE(texture("panel.png")->hasFilePixels());
    EXPECT_PIXEL(screen(), 300, kHeight - 700, Color4B(30, 200, 30, 255));
    EXPECT_EQ(log.count({"damaged.png"}), 0) << log.joined();
}

// A panel's pictures decoded ahead for a launch that then did not open it: the pixels waiting
// on the worker are let go like those of a panel that closed, and a small picture keeps its.
TEST_F(DrawnPicturesTest, BigPicturesDecodedAheadAndNeverDrawnLetTheirPixelsGo) {
    writeSolid("backdrop.png", 512, 512, Color4B(200, 30, 30, 255));
    writeSolid("dim.png", 512, 512, Color4B(30, 60, 200, 255));
    writeSolid("badge.png", 100, 100, Color4B(220, 220, 20, 255));
    TextureCache::getInstance().decodeAhead({"backdrop.png", "dim.png", "badge.png"});
    place("backdrop.png", 300, 300);
    frames();
    ASSERT_TRUE(texture("dim.png")->isDecodingAhead());
    releaseUndrawn();
    EXPECT_TRUE(texture("backdrop.png")->hasFilePixels());
    EXPECT_FALSE(texture("dim.png")->isDecodingAhead());
    EXPECT_FALSE(texture("dim.png")->hasImagePixels());
    EXPECT_TRUE(texture("badge.png")->isDecodingAhead()) << "small pictures are kept";

    // The panel opens after all: its picture is decoded then, and draws as it would have.
    place("dim.png", 300, 700);
    frames();
    EXPECT_TRUE(texture("dim.png")->hasFilePixels());
    EXPECT_PIXEL(screen(), 300, kHeight - 700, Color4B(30, 60, 200, 255));
}

}  // namespace
