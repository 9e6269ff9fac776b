/*
 * Draws sprites into an off-screen target and checks the result pixel by pixel, by reading the
 * target back or by grabbing the screen that shows it. Drawing goes through an explicit begin,
 * visit, end sequence or, with auto-draw on, through the frames that the fixture runs. Scene
 * positions count y upwards while images are read from the top row down, so the pixel checks
 * convert with row().
 */
#include "platform/scene/RenderTexture.h"

#include <gtest/gtest.h>

#include "platform/scene/LayerColor.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Director.h"
#include "support/RenderFixture.h"

using namespace zv;

namespace {

class RenderTextureTest : public RenderFixture {
protected:
    // Turns a y counted from the bottom into an image row: in the 50-pixel target, y 10 is row 50
    // - 1 - 10 = 39. Checks on the target must pass 50, as the default is the screen's height.
    static int row(int y, int height = kHeight) { return height - 1 - y; }
};

TEST_F(RenderTextureTest, HoldsWhatWasDrawnIntoItAndShowsItBackPixelForPixel) {
    writeSolid("red.png", 10, 10, Color4B(255, 0, 0, 255));
    writeSolid("glass.png", 10, 10, Color4B(0, 0, 255, 128));
    RenderTexture* rt = RenderTexture::create(100, 50);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->getTexture()->getPixelsWide(), 100);
    rt->setPosition(250, 125);  // its box is x 200..299, y 100..149
    scene()->addChild(rt);
    Sprite* red = Sprite::create("red.png");
    red->setPosition(15, 15);  // x 10..19, y 10..19 inside the target
    Sprite* glass = Sprite::create("glass.png");
    glass->setPosition(60, 15);

    // Neither sprite is ever added to the scene, so what the screen shows of them later can only
    // come through the target.
    rt->beginWithClear(0, 0, 0, 0);
    rt->visitNode(red);
    rt->visitNode(glass);
    rt->end();
    Image target;
    ASSERT_TRUE(rt->readPixels(&target));
    ASSERT_EQ(target.width(), 100);
    ASSERT_EQ(target.height(), 50);
    EXPECT_PIXEL(target, 10, row(10, 50), Color4B(255, 0, 0, 255));
    EXPECT_PIXEL(target, 9, row(10, 50), Color4B(0, 0, 0, 0));
    EXPECT_PIXEL(target, 55, row(15, 50), Color4B(0, 0, 128, 128));  // premultiplied
    EXPECT_PIXEL(target, 80, row(40, 50), Color4B(0, 0, 0, 0));

    // Over a white backdrop: blue at half strength over white, red as drawn, white elsewhere.
    scene()->addChild(LayerColor::create(Color4B(255, 255, 255, 255)), -1);
    frames();
    Image img = screen();
    EXPECT_PIXEL(img, 210, row(110), Color4B(255, 0, 0, 255));
    // White keeps 255 - 128 = 127 in red and green; blue is 128 + 127 = 255.
    EXPECT_PIXEL(img, 255, row(115), Color4B(127, 127, 255, 255));
    EXPECT_PIXEL(img, 280, row(140), Color4B(255, 255, 255, 255));
    // One pixel left of the box, where only the backdrop shows.
    EXPECT_PIXEL(img, 199, row(110), Color4B(255, 255, 255, 255));

    // The contents stay until the target is cleared or drawn over.
    frames(3);
    ASSERT_TRUE(rt->readPixels(&target));
    EXPECT_PIXEL(target, 10, row(10, 50), Color4B(255, 0, 0, 255));
    // The clear colour is given in fractions: 0, 1, 0, 1 reads back as 0, 255, 0, 255.
    rt->clear(0, 1, 0, 1);
    ASSERT_TRUE(rt->readPixels(&target));
    EXPECT_PIXEL(target, 10, row(10, 50), Color4B(0, 255, 0, 255));
}

TEST_F(RenderTextureTest, ItsChildrenAreDrawnOnlyIntoTheTarget) {
    writeSolid("red.png", 10, 10, Color4B(255, 0, 0, 255));
    RenderTexture* rt = RenderTexture::create(100, 100);
    rt->setPosition(50, 50);  // box 0..99: target and screen coincide
    scene()->addChild(rt);
    Sprite* red = Sprite::create("red.png");
    red->setPosition(35, 35);
    rt->addChild(red);
    frames();
    EXPECT_PIXEL(screen(), 35, row(35), Color4B(0, 0, 0, 255));  // not drawn by itself

    rt->setAutoDraw(true);
    frames();
    EXPECT_PIXEL(screen(), 35, row(35), Color4B(255, 0, 0, 255));
    red->setPosition(70, 70);  // cleared every frame: the old place is empty again
    frames();
    EXPECT_PIXEL(screen(), 35, row(35), Color4B(0, 0, 0, 255));
    EXPECT_PIXEL(screen(), 70, row(70), Color4B(255, 0, 0, 255));
}

TEST_F(RenderTextureTest, WithoutARendererDrawingIsAQuietNoOp) {
    Director::getInstance()->setRenderer(nullptr);
    RenderTexture* rt = RenderTexture::create(64, 64);
    ASSERT_NE(rt, nullptr);
    rt->beginWithClear(1, 1, 1, 1);
    rt->visitNode(Sprite::create());
    rt->end();
    Image img;
    EXPECT_FALSE(rt->readPixels(&img));
    // The Director is a shared instance, so the fixture's renderer has to go back into it.
    Director::getInstance()->setRenderer(renderer());
}

}  // namespace
