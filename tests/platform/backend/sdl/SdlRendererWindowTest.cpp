// The accelerated path against the software one, and the window's own surface against the
// headless screen; needs a display (one of its own on Xvfb when there is none). The GPU filters
// scaled pictures linearly where the software path takes the nearest texel, so colour edges inside
// a scaled picture may differ; the scene scales only pictures of one colour.
#include <gtest/gtest.h>

#include <algorithm>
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

    // The pixels of `surface` at (x0, y0) on are `expected`'s colours, alpha aside.
    static void expectShows(SDL_Surface* surface, const Image& expected, int x0 = 0, int y0 = 0) {
        ASSERT_TRUE(surface);
        ASSERT_EQ(surface->format->BytesPerPixel, 4);
        ASSERT_GE(surface->w, x0 + expected.width());
        ASSERT_GE(surface->h, y0 + expected.height());
        int off = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) {
                uint32_t shown = static_cast<const uint32_t*>(
                    surface->pixels)[static_cast<size_t>(y + y0) * surface->pitch / 4 + x + x0];
                if ((shown & 0xFFFFFFu) != (expected.pixel(x, y) & 0xFFFFFFu) && ++off <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": window " << std::hex << shown
                                  << ", expected " << expected.pixel(x, y);
            }
        EXPECT_EQ(off, 0);
    }

    // Resizes the window and lets the display server answer.
    static void resize(SDL_Window* window, int w, int h) {
        SDL_SetWindowSize(window, w, h);
        for (int i = 0; i < 50; ++i) {
            SDL_PumpEvents();
            int ww = 0, wh = 0;
            SDL_GetWindowSize(window, &ww, &wh);
            if (ww == w && wh == h) break;
            SDL_Delay(10);
        }
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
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
    Image headless = drawWith(renderer());
    drawWith(window.get());
    // A change after the first frame is shown as a part of the window only.
    mover->setPosition(80.5f, 60.25f);
    headless = drawWith(renderer());
    drawWith(window.get());
    Director::getInstance()->setRenderer(renderer());
    SDL_Surface* surface = SDL_GetWindowSurface(window->getWindow());
    ASSERT_TRUE(surface);
    ASSERT_EQ(surface->w, headless.width());
    ASSERT_EQ(surface->h, headless.height());
    expectShows(surface, headless);
}

// The frame is drawn straight into the window's surface while the window has the frame's size,
// and into pixels of its own while it is letterboxed; screenshots, and the picture shown, stay
// the frame through a resize and back.
TEST_F(SdlRendererWindowTest, TheFrameFollowsTheWindowSurfaceThroughAResize) {
    auto window = SdlRenderer::createWindow("render test", kWidth, kHeight, SDL_WINDOW_RESIZABLE,
                                            false, SdlRenderer::Backend::Software);
    ASSERT_TRUE(window);
    SystemLeaks::pin();
    buildScene();
    Sprite* mover = Sprite::create("star.png");
    mover->setPosition(50, 50);
    scene()->addChild(mover);
    const Image still = drawWith(renderer());
    drawWith(window.get());
    EXPECT_TRUE(window->drawsIntoWindowSurface());

    struct Step {
        const char* what;
        int w, h;
        bool inPlace;
    };
    const Step steps[] = {
        {"half as wide: letterboxed", kWidth / 2, kHeight, false},
        {"larger", kWidth + 100, kHeight + 60, false},
        {"back to the frame's size", kWidth, kHeight, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        resize(window->getWindow(), step.w, step.h);
        window->invalidate();  // what the runner does on a size change
        Image shot = drawWith(window.get());
        EXPECT_EQ(window->drawsIntoWindowSurface(), step.inPlace);
        SDL_Surface* surface = SDL_GetWindowSurface(window->getWindow());
        ASSERT_TRUE(surface);
        if (!step.inPlace) {
            // A corner lies in the black bars around the scaled frame.
            EXPECT_EQ(static_cast<const uint32_t*>(surface->pixels)[2 * surface->pitch / 4 + 2] &
                          0xFFFFFFu,
                      0u);
        } else {
            expectShows(surface, still);
        }
        ASSERT_EQ(shot.width(), still.width());
        ASSERT_EQ(shot.height(), still.height());
        EXPECT_TRUE(std::equal(shot.data(), shot.data() + shot.width() * shot.height(),
                               still.data()))
            << "the screenshot is the frame";
    }
    // In place again, a change shows in the window.
    mover->setPosition(80.5f, 60.25f);
    const Image moved = drawWith(renderer());
    drawWith(window.get());
    Director::getInstance()->setRenderer(renderer());
    expectShows(SDL_GetWindowSurface(window->getWindow()), moved);
}

}  // namespace
