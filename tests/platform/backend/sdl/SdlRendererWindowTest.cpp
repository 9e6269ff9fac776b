// The accelerated path against the software one, and the window's own surface against the
// headless screen; needs a display (one of its own on Xvfb when there is none). The GPU filters
// scaled pictures linearly where the software path takes the nearest texel, so colour edges inside
// a scaled picture may differ; the scene scales only pictures of one colour.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/scene/Director.h"
#include "platform/scene/LabelAtlas.h"
#include "platform/scene/LayerColor.h"
#include "platform/scene/RenderTexture.h"
#include "platform/scene/Sprite.h"
#include "support/RenderFixture.h"
#include "support/SystemLeaks.h"
#include "support/XvfbDisplay.h"

#include <SDL.h>

using namespace zv;

namespace {

class SdlRendererWindowTest : public RenderFixture {
protected:
    // The display is settled first, since createWindow cannot open a window without one.
    void SetUp() override {
        if (!XvfbDisplay::ensure()) GTEST_SKIP() << "no display, and no Xvfb to make one";
        RenderFixture::SetUp();
    }

    // Puts varied drawing into one scene: plain and half-clear texels, a sprite that is scaled,
    // turned, tinted and faded at once, glyphs cut from a strip, and a render target lit through
    // DstAlpha.
    void buildScene() {
        // The blue half is opaque in its top five rows and has alpha 100 below, so both kinds of
        // texel occur in a single picture.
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
        // The strip is 48 / 4 = 12 cells starting at '.', so "3.14" takes cells 5, 0, 3 and 6. Red
        // rises by 5 with each column, which tells a wrong cell from the right one.
        LabelAtlas* label = LabelAtlas::create("3.14", "digits.png", 4, 6, '.');
        label->setPosition(300, 100);
        scene()->addChild(label);
        RenderTexture* rt = RenderTexture::create(kWidth, kHeight);
        rt->setPosition(kWidth / 2, kHeight / 2);
        scene()->addChild(rt);
        Sprite* star = Sprite::create("star.png");
        star->setPosition(400, 500);
        rt->addChild(star);
        // The light covers x 390..449 and the star x 368..431, so it falls partly on the star and
        // partly on the clear target, where it must add nothing.
        Sprite* light = Sprite::create("shine.png");
        light->setPosition(420, 512);
        light->setBlendFunc({BlendFactor::DstAlpha, BlendFactor::OneMinusSrcAlpha});
        rt->addChild(light);
        // Nobody calls begin or visitNode here: the target fills itself from its children during
        // the frame, and so does so again for each renderer.
        rt->setAutoDraw(true);
    }

    // Leaves `r` installed in the Director. Callers with a window of their own must put the
    // fixture's renderer back before that window goes.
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
    SystemLeaks::pin();
    // Without a GPU the window would draw in software, and the comparison would say nothing about
    // the accelerated path.
    if (!window->isAccelerated()) GTEST_SKIP() << "no GPU renderer on this display";
    buildScene();
    Image soft = drawWith(renderer());
    Image gpu = drawWith(window.get());
    // Comes before the ASSERTs, which return at once on failure and would destroy the window while
    // the Director still points to it.
    Director::getInstance()->setRenderer(renderer());
    ASSERT_EQ(gpu.width(), soft.width());
    ASSERT_EQ(gpu.height(), soft.height());
    // Counts every differing pixel but describes only the first five. The tolerance of 2 leaves
    // room for different rounding on the GPU.
    int off = 0;
    for (int y = 0; y < soft.height(); ++y)
        for (int x = 0; x < soft.width(); ++x)
            if (!sameColor(soft.colorAt(x, y), gpu.colorAt(x, y), 2) && ++off <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": software "
                              << describe(soft.colorAt(x, y)) << ", GPU "
                              << describe(gpu.colorAt(x, y));
    EXPECT_EQ(off, 0) << "driver " << window->getDriverName();
}

TEST_F(SdlRendererWindowTest, TheWindowSurfaceShowsWhatTheHeadlessScreenShows) {
    auto window = SdlRenderer::createWindow("render test", kWidth, kHeight, 0, false,
                                            SdlRenderer::Backend::Software);
    ASSERT_TRUE(window);
    SystemLeaks::pin();
    ASSERT_FALSE(window->isAccelerated());
    buildScene();
    Sprite* mover = Sprite::create("star.png");
    mover->setPosition(50, 50);
    scene()->addChild(mover);
    // This picture is replaced further down. The first round matters for the window, which needs
    // an earlier frame before it can update just a part.
    Image headless = drawWith(renderer());
    drawWith(window.get());
    // A change after the first frame is shown as a part of the window only.
    mover->setPosition(80.5f, 60.25f);
    // The headless renderer draws the moved sprite too, so any old pixels the window failed to
    // repaint show up as differences.
    headless = drawWith(renderer());
    drawWith(window.get());
    Director::getInstance()->setRenderer(renderer());
    // The surface belongs to the window, so it is not freed here and may be read only while
    // `window` lives.
    SDL_Surface* surface = SDL_GetWindowSurface(window->getWindow());
    ASSERT_TRUE(surface);
    // The loop reads whole 32-bit pixels, which is right only for four bytes each.
    ASSERT_EQ(surface->format->BytesPerPixel, 4);
    ASSERT_EQ(surface->w, headless.width());
    ASSERT_EQ(surface->h, headless.height());
    int off = 0;
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x) {
            // pitch is the length of a row in bytes and may exceed 4 × w, so rows are stepped by
            // pitch / 4 pixels.
            uint32_t shown = static_cast<const uint32_t*>(
                surface->pixels)[static_cast<size_t>(y) * surface->pitch / 4 + x];
            // The top byte is left out: it holds alpha in the headless picture, while a window
            // surface need not keep any.
            if ((shown & 0xFFFFFFu) != (headless.pixel(x, y) & 0xFFFFFFu) && ++off <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": window " << std::hex << shown
                              << ", headless " << headless.pixel(x, y);
        }
    EXPECT_EQ(off, 0);
}

}  // namespace
