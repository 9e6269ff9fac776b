// The accelerated path against the software one; needs a display (Xvfb will do) and is skipped
// without one. The GPU filters scaled pictures linearly where the software path takes the nearest
// texel, so colour edges inside a scaled picture may differ; the scene scales only pictures of
// one colour.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/scene/Director.h"
#include "platform/scene/LabelAtlas.h"
#include "platform/scene/LayerColor.h"
#include "platform/scene/RenderTexture.h"
#include "platform/scene/Sprite.h"
#include "support/RenderFixture.h"

using namespace zv;

namespace {

class SdlRendererWindowTest : public RenderFixture {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display";
        RenderFixture::SetUp();
    }

    void buildScene() {
        writePicture("halves.png", 20, 10, [](int x, int y) {
            return x < 10 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, y < 5 ? 255 : 100);
        });
        writeSolid("star.png", 64, 64, Color4B(40, 200, 60, 255));
        writeSolid("plain.png", 20, 10, Color4B(250, 120, 30, 180));
        writeSolid("shine.png", 60, 1024, Color4B(255, 255, 255, 160));
        writePicture("digits.png", 48, 6, [](int x, int) {
            return Color4B(static_cast<uint8_t>(x * 5), 100, 200, 255);
        });
        scene()->addChild(LayerColor::create(Color4B(20, 30, 40, 255)));
        Sprite* a = Sprite::create("halves.png");
        a->setPosition(100, 100);
        scene()->addChild(a);
        Sprite* b = Sprite::create("plain.png");
        b->setPosition(200, 100);
        b->setScale(2, 3);
        b->setRotation(90);
        b->setColor(Color3B(255, 128, 64));
        b->setOpacity(200);
        scene()->addChild(b);
        LabelAtlas* label = LabelAtlas::create("3.14", "digits.png", 4, 6, '.');
        label->setPosition(300, 100);
        scene()->addChild(label);
        RenderTexture* rt = RenderTexture::create(kWidth, kHeight);
        rt->setPosition(kWidth / 2, kHeight / 2);
        scene()->addChild(rt);
        Sprite* star = Sprite::create("star.png");
        star->setPosition(400, 500);
        rt->addChild(star);
        Sprite* light = Sprite::create("shine.png");
        light->setPosition(420, 512);
        light->setBlendFunc({BlendFactor::DstAlpha, BlendFactor::OneMinusSrcAlpha});
        rt->addChild(light);
        rt->setAutoDraw(true);
    }

    Image drawWith(Renderer* r) {
        Director::getInstance()->setRenderer(r);
        frames(2);
        Image img;
        EXPECT_TRUE(r->readPixels(nullptr, &img));
        return img;
    }
};

TEST_F(SdlRendererWindowTest, TheGpuDrawsWhatTheSoftwarePathDraws) {
    auto window = SdlRenderer::createWindow("render test", kWidth, kHeight, 0, false);
    ASSERT_TRUE(window);
    if (!window->isAccelerated()) GTEST_SKIP() << "no GPU renderer on this display";
    buildScene();
    Image soft = drawWith(renderer());
    Image gpu = drawWith(window.get());
    Director::getInstance()->setRenderer(renderer());
    ASSERT_EQ(gpu.width(), soft.width());
    ASSERT_EQ(gpu.height(), soft.height());
    int off = 0;
    for (int y = 0; y < soft.height(); ++y)
        for (int x = 0; x < soft.width(); ++x)
            if (!sameColor(soft.colorAt(x, y), gpu.colorAt(x, y), 2) && ++off <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": software "
                              << describe(soft.colorAt(x, y)) << ", GPU "
                              << describe(gpu.colorAt(x, y));
    EXPECT_EQ(off, 0) << "driver " << window->getDriverName();
}

}  // namespace
