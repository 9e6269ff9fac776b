// One headless frame of a busy game screen, against the floor of SDL's own software renderer;
// then the rasterizer alone on each kind of draw such a frame is made of.
//
// The scene: a full 10 × 10 board of 65 × 65 stars, each with a selection overlay and every
// fifth with an ice overlay; ten particle bursts of 30 live particles each; and the light
// sweep's full-screen render target, redrawn every frame with the board and a light blended
// {DstAlpha, OneMinusSrcAlpha}, then shown over the screen. 720 × 1280 pixels, so every picture
// is scaled (768 design units across). A 60 Hz frame has 16,667 µs.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/backend/sdl/SoftRasterizer.h"
#include "platform/backend/sdl/SoftSpan.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/scene/Director.h"
#include "platform/scene/Image.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/RenderTexture.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture.h"

namespace {

// Scene positions are in design units, 768 across, so one unit is 720 / 768 = 0.9375 pixels and a
// 65-unit star covers about 60.94 pixels.
constexpr int kWidth = 720, kHeight = 1280;
constexpr int kStar = 65;
constexpr int kBursts = 10, kParticlesPerBurst = 30;

// A picture drawn with cairo; `paint` draws into a w × h surface.
template <typename Paint>
zv::Image picture(int w, int h, Paint paint) {
    // ARGB32 holds premultiplied colour in native-endian 32-bit words. The pixels are copied
    // unchanged, so the resulting images are premultiplied too, which upload() has to undo for
    // SDL.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    paint(cr);
    cairo_destroy(cr);
    // Cairo may hold back drawing; the flush completes it before the pixels are read directly.
    cairo_surface_flush(s);
    zv::Image image(w, h);
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    // Copied row by row because cairo chooses its own stride, in bytes, and may pad a row, while
    // the image's rows are w pixels apart.
    for (int y = 0; y < h; ++y)
        std::memcpy(image.data() + y * w, data + y * stride, static_cast<size_t>(w) * 4);
    cairo_surface_destroy(s);
    return image;
}

// Ten corners, 36 degrees apart, alternate between radius 31 and 13, starting at the top tip
// (32.5, 3). What lies outside the outline stays clear, so a star mixes clear, opaque and edge
// texels.
zv::Image starPicture(double r, double g, double b) {
    return picture(kStar, kStar, [&](cairo_t* cr) {
        for (int i = 0; i < 10; ++i) {
            double a = -M_PI / 2 + i * M_PI / 5, radius = i % 2 ? 13 : 31;
            double x = 32.5 + radius * std::cos(a), y = 34 + radius * std::sin(a);
            // The first corner starts the path; the other nine extend it.
            i ? cairo_line_to(cr, x, y) : cairo_move_to(cr, x, y);
        }
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, r, g, b);
        cairo_fill(cr);
    });
}

// The pictures shared by the headless frames, the SDL floor and the rasterizer benchmarks, so that
// they draw the same texels. The RefPtrs keep the textures alive for as long as this object lives.
struct Pictures {
    std::vector<zv::RefPtr<zv::Texture>> stars;
    zv::RefPtr<zv::Texture> selection, ice, particle, shine;
    Pictures() {
        const double colours[5][3] = {
            {0.2, 0.8, 0.2}, {0.9, 0.2, 0.2}, {0.95, 0.85, 0.1}, {0.6, 0.2, 0.8}, {0.2, 0.5, 0.95}};
        for (auto& c : colours)
            stars.push_back(zv::Texture::createWithImage(starPicture(c[0], c[1], c[2]), "star"));
        selection = zv::Texture::createWithImage(
            picture(kStar, kStar,
                    [](cairo_t* cr) {
                        // A 4-wide line centred 3 in from the border covers texels 1 to 5 on each
                        // side. The middle stays clear, so most of this overlay's area is texels
                        // that change nothing.
                        cairo_set_line_width(cr, 4);
                        cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
                        cairo_rectangle(cr, 3, 3, kStar - 6, kStar - 6);
                        cairo_stroke(cr);
                    }),
            "selection");
        ice = zv::Texture::createWithImage(picture(kStar, kStar,
                                                   [](cairo_t* cr) {
                                                       // The opposite case to the selection frame: nearly
                                                       // the whole picture is translucent and has to be
                                                       // blended.
                                                       cairo_set_source_rgba(cr, 0.8, 0.9, 1, 0.55);
                                                       cairo_rectangle(cr, 2, 2, kStar - 4,
                                                                       kStar - 4);
                                                       cairo_fill(cr);
                                                   }),
                                           "ice");
        particle = zv::Texture::createWithImage(
            picture(16, 16,
                    [](cairo_t* cr) {
                        // Opaque at the centre and fading to clear at radius 8, the edge of the 16
                        // × 16 picture.
                        cairo_pattern_t* p = cairo_pattern_create_radial(8, 8, 0, 8, 8, 8);
                        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
                        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
                        cairo_set_source(cr, p);
                        cairo_paint(cr);
                        cairo_pattern_destroy(p);
                    }),
            "particle");
        // A column whose alpha rises from 0 to 0.6 in the middle and falls back to 0. Its height
        // of 1366 covers the screen: 1280 pixels / 0.9375 is about 1365.3 units.
        shine = zv::Texture::createWithImage(
            picture(150, 1366,
                    [](cairo_t* cr) {
                        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 150, 0);
                        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
                        cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, 0.6);
                        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
                        cairo_set_source(cr, p);
                        cairo_paint(cr);
                        cairo_pattern_destroy(p);
                    }),
            "shine");
    }
};

// The busy screen on a headless renderer; the light sweep is redrawn in the frame update, as
// the game layer does it.
class BusyScreen : public zv::Layer {
public:
    // Returns an autoreleased layer, so the caller has to add it to a parent to keep it. build()
    // has run by then, which makes quads readable at once.
    static BusyScreen* create(const Pictures& pics, bool sweep, bool bursts = true) {
        auto* l = new BusyScreen();
        l->init();
        l->build(pics, sweep, bursts);
        l->autorelease();
        return l;
    }
    void update(float) override {
        if (!rt_) return;
        // The light moves 10 units a frame and ignores the elapsed time, so the work does not
        // depend on how fast frames run. It steps from -75 to 905, the first position above 900,
        // then starts again: 99 positions.
        light_->setPositionX(light_->getPositionX() > 900 ? -75 : light_->getPositionX() + 10);
        // The target is cleared to alpha 0 and the board is drawn before the light. The light's
        // source factor is the alpha already there, so it shows on the stars and leaves the gaps
        // between them clear; in the other order it would add nothing.
        rt_->beginWithClear(0, 0, 0, 0);
        rt_->visitNode(board_);
        rt_->visitNode(light_);
        rt_->end();
    }
    // Added up by build() as it creates the nodes, not measured while drawing.
    int quads = 0;

private:
    void build(const Pictures& pics, bool sweep, bool bursts) {
        // The size comes from the Director, so the frame size must be set before a BusyScreen is
        // created.
        zv::Size win = zv::Director::getInstance()->getWinSize();
        board_ = zv::Node::create();
        addChild(board_);
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j) {
                // The colour index moves by 1 along a row and by 3 from row to row, so no star has
                // the colour of a direct neighbour. Row 0 starts 0 1 2 3 4 and row 1 starts 3 4 0
                // 1 2.
                zv::Sprite* star = zv::Sprite::createWithTexture(pics.stars[(i * 3 + j) % 5].get());
                // Ten cells of 76.8 units fill the 768 across: centres run from 38.4 to 729.6, and
                // upwards from 300 to 991.2.
                star->setPosition(38.4f + 76.8f * j, 300 + 76.8f * i);
                board_->addChild(star);
                zv::Sprite* sel = zv::Sprite::createWithTexture(pics.selection.get());
                // Overlays are children of the star, so they are placed in its own 65-unit space;
                // half of that is its centre.
                sel->setPosition(kStar / 2.0f, kStar / 2.0f);
                star->addChild(sel);
                quads += 2;
                // i * 10 is a multiple of 5, so this picks columns 0 and 5: 20 ice overlays, which
                // with the stars and selections makes 220 quads.
                if ((i * 10 + j) % 5 == 0) {
                    zv::Sprite* ice = zv::Sprite::createWithTexture(pics.ice.get());
                    ice->setPosition(kStar / 2.0f, kStar / 2.0f);
                    star->addChild(ice);
                    ++quads;
                }
            }
        for (int b = 0; b < (bursts ? kBursts : 0); ++b) {
            zv::ParticleSystem* p =
                zv::ParticleSystem::createWithTotalParticles(kParticlesPerBurst);
            p->setTexture(pics.particle.get());
            p->setLife(1);
            // 30 particles a second, each living one second, hold the burst at its full 30 once it
            // has run that long.
            p->setEmissionRate(kParticlesPerBurst);
            // A variance of 180 degrees either way sends particles in all directions.
            p->setAngleVar(180);
            p->setSpeed(90);
            p->setSpeedVar(30);
            p->setGravity(zv::Vec2(0, -128));
            p->setStartSize(8);
            p->setStartSizeVar(2);
            p->setEndSize(8);
            // End sizes range over 8 ± 8, so some particles shrink to nothing while others grow to
            // 16.
            p->setEndSizeVar(8);
            p->setStartColor(zv::Color4F(1, 0.5f, 0.2f, 1));
            p->setEndColor(zv::Color4F(1, 0.5f, 0.2f, 0));
            // Spread over x 80 to 710 and y 500 to 620, so the bursts lie over the board. Their
            // z-order of 5 puts them above the render target at 2, which is above the board at 0.
            p->setPosition(80 + 70 * b, 500 + 40 * (b % 4));
            addChild(p, 5);
        }
        // Counts the bursts at their full size, which they reach after the warm-up frames.
        if (bursts) quads += kBursts * kParticlesPerBurst;
        if (sweep) {
            rt_ = zv::RenderTexture::create(win.width, win.height);
            rt_->setPosition(win.width / 2, win.height / 2);
            addChild(rt_, 2);
            light_ = zv::Sprite::createWithTexture(pics.shine.get());
            light_->setPosition(-75, win.height / 2);
            // Gives light × target alpha + target × (1 - light alpha): full light on an opaque
            // star, none where the target is empty.
            light_->setBlendFunc({zv::BlendFactor::DstAlpha, zv::BlendFactor::OneMinusSrcAlpha});
            // The target becomes the light's parent and so its owner; light_ itself is a plain
            // pointer that keeps nothing alive.
            rt_->addChild(light_);
            quads += 100 + 1 + 1;
            scheduleUpdate();
        }
    }
    // Plain pointers to nodes owned by the tree. rt_ stays null without the sweep, which is what
    // update() tests.
    zv::Node* board_ = nullptr;
    zv::RenderTexture* rt_ = nullptr;
    zv::Sprite* light_ = nullptr;
};

// Sets up in a fixed order: a fresh Director, the frame size, then the renderer, and after them
// the textures and scene that may depend on these.
void headlessFrame(benchmark::State& state, bool sweep) {
    zv::Director::reset();
    zv::Director* d = zv::Director::getInstance();
    d->setFrameSize(kWidth, kHeight);
    auto renderer = zv::SdlRenderer::createHeadless(kWidth, kHeight);
    d->setRenderer(renderer.get());
    int quads = 0;
    {
        Pictures pics;
        zv::Scene* scene = zv::Scene::create();
        BusyScreen* screen = BusyScreen::create(pics, sweep);
        // Copied out here so that the report after the block needs neither the screen nor its
        // scene.
        quads = screen->quads;
        scene->addChild(screen);
        d->runWithScene(scene);
        // These frames run before the timed loop, so filling up the bursts is not part of the
        // result.
        for (int i = 0; i < 90; ++i) d->mainLoop();  // particles reach their steady count
        for (auto _ : state) d->mainLoop();
    }
    state.counters["quads"] = quads;
    // The Director was given a bare pointer to the renderer, so it is reset, and lets go of the
    // scene, before the renderer is destroyed.
    zv::Director::reset();
    renderer.reset();
}

void BM_HeadlessBusyFrame(benchmark::State& state) {
    headlessFrame(state, true);
}
BENCHMARK(BM_HeadlessBusyFrame)->Unit(benchmark::kMicrosecond);

// The same without the light sweep's render target, to show what the pass costs.
void BM_HeadlessBusyFrameWithoutRenderTarget(benchmark::State& state) {
    headlessFrame(state, false);
}
BENCHMARK(BM_HeadlessBusyFrameWithoutRenderTarget)->Unit(benchmark::kMicrosecond);

// A frame of the board at rest as a window draws it, on demand: only the light sweep moves, so
// only the strip it crosses is drawn again, on the screen and in its render target.
void BM_OnDemandSweepFrame(benchmark::State& state) {
    zv::Director::reset();
    zv::Director* d = zv::Director::getInstance();
    d->setFrameSize(kWidth, kHeight);
    auto renderer = zv::SdlRenderer::createHeadless(kWidth, kHeight);
    // Set before the first frame; from then on the renderer may skip the parts of the screen that
    // did not change.
    renderer->setDrawOnDemand(true);
    d->setRenderer(renderer.get());
    {
        Pictures pics;
        zv::Scene* scene = zv::Scene::create();
        // No bursts here: their particles move in every frame and would force much more than the
        // light's strip to be redrawn.
        scene->addChild(BusyScreen::create(pics, true, false));
        d->runWithScene(scene);
        // The first frame has to draw the whole screen. Running a few beforehand keeps that out of
        // both the time and the pixel averages.
        for (int i = 0; i < 10; ++i) d->mainLoop();
        // The renderer's counters keep running, so the values from before the loop are subtracted.
        // For comparison, redrawing the whole screen would be 720 × 1280 = 921,600 pixels a frame.
        const uint64_t before = renderer->getPixelsRedrawn();
        const uint64_t targetBefore = renderer->getTargetPixelsRedrawn();
        for (auto _ : state) d->mainLoop();
        const double frames = static_cast<double>(state.iterations());
        state.counters["screen_px"] = (renderer->getPixelsRedrawn() - before) / frames;
        state.counters["target_px"] = (renderer->getTargetPixelsRedrawn() - targetBefore) / frames;
    }
    zv::Director::reset();
    renderer.reset();
}
BENCHMARK(BM_OnDemandSweepFrame)->Unit(benchmark::kMicrosecond);

// The floor: the same textured quads at the same sizes, drawn by SDL's software renderer with
// SDL_RenderCopy and nothing of ours (the light blends as plain alpha, since that renderer has
// no custom blend modes).
SDL_Texture* upload(SDL_Renderer* r, const zv::Texture* t) {
    const zv::Image* image = t->getImage();
    std::vector<uint32_t> straight(image->data(), image->data() + image->width() * image->height());
    for (uint32_t& p : straight) {
        uint32_t a = p >> 24;
        // Alpha 0 has no colour to recover and would divide by zero; at 255 the premultiplied and
        // straight values are the same.
        if (a == 0 || a == 255) continue;
        // Undoes the premultiplication, rounding to nearest, because SDL's blend mode multiplies
        // by alpha itself. With alpha 204, a stored 128 becomes (128 × 255 + 102) / 204 = 160. The
        // limit keeps a channel from spilling into its neighbour.
        auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
        p = (a << 24) | (un((p >> 16) & 255) << 16) | (un((p >> 8) & 255) << 8) | un(p & 255);
    }
    SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                         image->width(), image->height());
    // SDL takes the row pitch in bytes, hence width × 4. The pixels are copied into the texture,
    // so the local vector can go.
    SDL_UpdateTexture(tex, nullptr, straight.data(), image->width() * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return tex;
}

void BM_SdlSoftwareRendererFloor(benchmark::State& state) {
    zv::Director::reset();
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    std::vector<SDL_Texture*> stars;
    SDL_Texture *selection, *ice, *particle, *shine;
    {
        Pictures pics;
        for (auto& s : pics.stars) stars.push_back(upload(r, s.get()));
        selection = upload(r, pics.selection.get());
        ice = upload(r, pics.ice.get());
        particle = upload(r, pics.particle.get());
        shine = upload(r, pics.shine.get());
        // No main loop runs in this benchmark, so the pool is cleared by hand; the textures are no
        // longer needed once uploaded.
        zv::AutoreleasePool::getInstance().clear();
    }
    // Replaces the plain blending upload() set, so that overlapping particles add up.
    SDL_SetTextureBlendMode(particle, SDL_BLENDMODE_ADD);
    SDL_Texture* rt =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
    // Without blending, the target's clear pixels would overwrite the screen when it is copied
    // over.
    SDL_SetTextureBlendMode(rt, SDL_BLENDMODE_BLEND);
    const float k = kWidth / 768.0f, px = kStar * k;
    auto board = [&](bool overlays) {
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j) {
                // Scene y runs upwards and SDL's downwards, so y is subtracted from the height.
                // The bottom row's centre is 1280 - 300 × 0.9375 = 998.75, and its top edge about
                // 968.3.
                SDL_FRect dst{(38.4f + 76.8f * j) * k - px / 2,
                              kHeight - (300 + 76.8f * i) * k - px / 2, px, px};
                SDL_RenderCopyF(r, stars[(i * 3 + j) % 5], nullptr, &dst);
                if (!overlays) continue;
                SDL_RenderCopyF(r, selection, nullptr, &dst);
                if ((i * 10 + j) % 5 == 0) SDL_RenderCopyF(r, ice, nullptr, &dst);
            }
    };
    float lightX = 0;
    for (auto _ : state) {
        // The draw colour is renderer state and is left transparent by the target pass below, so
        // it is set again for the screen.
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        board(true);
        for (int b = 0; b < kBursts; ++b)
            for (int p = 0; p < kParticlesPerBurst; ++p) {
                // The bursts' start colour (1, 0.5, 0.2) in bytes.
                SDL_SetTextureColorMod(particle, 255, 128, 51);
                // Alpha falls from 255 to 23 over the 30 particles, a fixed stand for particles of
                // different ages.
                SDL_SetTextureAlphaMod(particle, static_cast<Uint8>(255 - p * 8));
                float size = (6 + p % 5) * k;
                // Particles sit in rows of seven, 9 units apart, instead of being simulated, so
                // this measures drawing alone.
                SDL_FRect dst{(80 + 70 * b + (p % 7) * 9) * k,
                              kHeight - (500 + 40 * (b % 4) + (p / 7) * 9) * k, size, size};
                SDL_RenderCopyF(r, particle, nullptr, &dst);
            }
        SDL_SetRenderTarget(r, rt);
        // Clear with alpha 0, so that the screen stays visible between the stars of the target.
        SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
        SDL_RenderClear(r);
        board(false);
        lightX = lightX > 800 ? 0 : lightX + 10;
        SDL_FRect light{lightX * k, 0, 150 * k, static_cast<float>(kHeight)};
        SDL_RenderCopyF(r, shine, nullptr, &light);
        // Drawing goes back to the surface first, since the target cannot be the source and the
        // destination of the same copy.
        SDL_SetRenderTarget(r, nullptr);
        SDL_RenderCopy(r, rt, nullptr, nullptr);
        // SDL may queue draw commands. Flushing makes the pixels get drawn inside the iteration
        // that is being timed.
        SDL_RenderFlush(r);
    }
    // 200 stars and selections, 20 ice, 300 particles, then 100 stars, the light and the target:
    // 622, the figure build() reaches for the busy screen with its sweep.
    state.counters["quads"] = 100 * 2 + 20 + kBursts * kParticlesPerBurst + 100 + 1 + 1;
    for (SDL_Texture* t : stars) SDL_DestroyTexture(t);
    // Textures go before their renderer, since destroying the renderer frees those it still has.
    // The surface goes last because the renderer draws into it.
    for (SDL_Texture* t : {selection, ice, particle, shine, rt}) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_SdlSoftwareRendererFloor)->Unit(benchmark::kMicrosecond);

// The rasterizer alone. Each benchmark draws one kind of the busy frame's draws into a
// 720 × 1280 buffer; items/s counts the pixels the draws cover. Each runs through every set of
// inner loops the processor has (path:0 scalar, 1 SSE2, 2 AVX2, 3 NEON, 4 WebAssembly SIMD;
// the label names it).
void everyPath(benchmark::internal::Benchmark* b) {
    b->ArgName("path");
    // Paths the processor lacks are not registered, so UsePath is not asked to switch to loops
    // that cannot run here.
    for (zv::SoftSpan::Path p : zv::SoftSpan::kPaths)
        if (zv::SoftSpan::available(p)) b->Arg(static_cast<int>(p));
}

// The loops of the benchmark's path while it runs; then the widest again.
struct UsePath {
    // range(0) is the argument everyPath registered. The choice of loops outlives the call, so the
    // object must stay in scope for the whole timed loop.
    explicit UsePath(benchmark::State& state) {
        const auto path = static_cast<zv::SoftSpan::Path>(state.range(0));
        zv::SoftSpan::use(path);
        state.SetLabel(zv::SoftSpan::name(path));
    }
    ~UsePath() { zv::SoftSpan::use(zv::SoftSpan::widest()); }
};

// A picture set and a pixel buffer for drawing without a Director or renderer. target points into
// screen, so screen must be declared first and must not be resized; a copy of the struct would
// still draw into the first one's buffer.
struct RasterBench {
    Pictures pics;
    std::vector<uint32_t> screen = std::vector<uint32_t>(kWidth * kHeight, 0xFF203040u);
    zv::SoftTarget target{screen.data(), kWidth, kHeight, kWidth};
    const float k = kWidth / 768.0f;

    static zv::SoftSource sourceOf(const zv::Texture* t) {
        const zv::Image* image = t->getImage();
        zv::SoftSource s;
        // Borrows the texture's pixels, so the texture must outlive the source. Width and stride
        // are both in pixels.
        s.pixels = image->data();
        s.width = s.stride = image->width();
        s.height = image->height();
        return s;
    }
    // The whole picture into [x, x + w) × [y, y + h) of `into`, optionally turned about its centre.
    static void draw(const zv::SoftTarget& into, const zv::SoftSource& s, float x, float y, float w,
                     float h, const zv::BlendFunc& blend, uint32_t color = 0xFFFFFFFFu,
                     float turn = 0) {
        const float cx = x + w / 2, cy = y + h / 2, c = std::cos(turn), sn = std::sin(turn);
        // The corners run bottom left, bottom right, top right, top left, with y downwards. The v
        // values below follow the same order, so the picture stands upright.
        const float dx[4] = {-w / 2, w / 2, w / 2, -w / 2}, dy[4] = {h / 2, h / 2, -h / 2, -h / 2};
        const float u[4] = {0, float(s.width), float(s.width), 0};
        const float v[4] = {float(s.height), float(s.height), 0, 0};
        zv::SoftVertex corners[4];
        for (int i = 0; i < 4; ++i)
            corners[i] = zv::SoftVertex{cx + dx[i] * c - dy[i] * sn, cy + dx[i] * sn + dy[i] * c,
                                        u[i], v[i], color};
        // The clamp spans the whole picture, which keeps sampling within its texels.
        zv::SoftRasterizer::drawQuad(into, &s, corners, zv::SoftClamp{0, 0, s.width, s.height},
                                     blend);
    }
    // The board's stars (with their overlays when asked) as the frame places them.
    int64_t board(const zv::SoftTarget& into, bool overlays, float turn = 0) {
        const float px = kStar * k;
        int64_t covered = 0;
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j) {
                float x = (38.4f + 76.8f * j) * k - px / 2,
                      y = kHeight - (300 + 76.8f * i) * k - px / 2;
                draw(into, sourceOf(pics.stars[(i * 3 + j) % 5].get()), x, y, px, px,
                     zv::BlendFunc::ALPHA_PREMULTIPLIED, 0xFFFFFFFFu, turn);
                // The 60.94-pixel side rounded up, so 3,721 pixels a quad, clear texels included.
                // A board with overlays counts 220 × 3,721 = 818,620.
                covered += 61 * 61;
                if (!overlays) continue;
                // The overlays ignore turn; the benchmark that turns the stars asks for none.
                draw(into, sourceOf(pics.selection.get()), x, y, px, px,
                     zv::BlendFunc::ALPHA_PREMULTIPLIED);
                covered += 61 * 61;
                if ((i * 10 + j) % 5 == 0) {
                    draw(into, sourceOf(pics.ice.get()), x, y, px, px,
                         zv::BlendFunc::ALPHA_PREMULTIPLIED);
                    covered += 61 * 61;
                }
            }
        return covered;
    }
};

// Scaled pictures with clear, opaque and translucent texels: the board and its overlays.
void BM_RasterScaledSprites(benchmark::State& state) {
    UsePath path(state);
    RasterBench b;
    int64_t covered = 0;
    // Passes are drawn over one another without clearing the buffer, which keeps the cost of a
    // fill out of the figures.
    for (auto _ : state) covered += b.board(b.target, true);
    state.SetItemsProcessed(covered);
}
BENCHMARK(BM_RasterScaledSprites)->Apply(everyPath)->Unit(benchmark::kMicrosecond);

// The same stars turned a little, so each is two triangles.
void BM_RasterTurnedSprites(benchmark::State& state) {
    UsePath path(state);
    RasterBench b;
    int64_t covered = 0;
    // 0.3 radians is about 17 degrees, enough that no edge lines up with the pixel rows. Turning
    // leaves a star's area, and so the covered count, as it was.
    for (auto _ : state) covered += b.board(b.target, false, 0.3f);
    state.SetItemsProcessed(covered);
}
BENCHMARK(BM_RasterTurnedSprites)->Apply(everyPath)->Unit(benchmark::kMicrosecond);

// A full-screen render target holding the board shown pixel for pixel over the screen; only
// its drawn part (the board's box) is visited.
void BM_RasterTargetOntoScreen(benchmark::State& state) {
    UsePath path(state);
    RasterBench b;
    std::vector<uint32_t> layer(kWidth * kHeight, 0);
    zv::SoftTarget into{layer.data(), kWidth, kHeight, kWidth};
    // Drawn once before the loop; only showing the layer is timed.
    b.board(into, false);
    zv::SoftSource s;
    s.pixels = layer.data();
    s.width = s.stride = kWidth;
    s.height = kHeight;
    s.hasActive = true;
    // The rows the board can touch: 1280 - 1029.6 × 0.9375 = 314.75 gives 314, and 1280 - 281.25 +
    // 30 = 1028.75 gives 1028, plus 1 because the end is exclusive. The top star's box starts near
    // 320, inside the range.
    s.active = zv::SoftClamp{0, int(kHeight - (300 + 76.8f * 9.5f) * b.k), kWidth,
                             int(kHeight - 300 * b.k + 32 * b.k) + 1};
    for (auto _ : state)
        b.draw(b.target, s, 0, 0, kWidth, kHeight, zv::BlendFunc::ALPHA_PREMULTIPLIED);
    // Counts the active rows only: 1029 - 314 = 715 rows of 720, or 514,800 pixels a pass.
    state.SetItemsProcessed(int64_t(state.iterations()) * (s.active.y1 - s.active.y0) * kWidth);
}
BENCHMARK(BM_RasterTargetOntoScreen)->Apply(everyPath)->Unit(benchmark::kMicrosecond);

// The light sweep's column blended {DstAlpha, OneMinusSrcAlpha} over the board.
void BM_RasterLightSweep(benchmark::State& state) {
    UsePath path(state);
    RasterBench b;
    std::vector<uint32_t> layer(kWidth * kHeight, 0);
    zv::SoftTarget into{layer.data(), kWidth, kHeight, kWidth};
    // The light is scaled by the alpha already in the layer, so the board has to be there first;
    // on an empty layer it would leave nothing.
    b.board(into, false);
    zv::SoftSource shine = RasterBench::sourceOf(b.pics.shine.get());
    const zv::BlendFunc light{zv::BlendFactor::DstAlpha, zv::BlendFactor::OneMinusSrcAlpha};
    int64_t covered = 0;
    float x = 0;
    for (auto _ : state) {
        // x stays at or below 510 and the column is about 140.6 wide, so it ends before 651 and is
        // not cut off by the right edge. The covered count can therefore take its full width.
        x = x > 500 ? 0 : x + 10;
        b.draw(into, shine, x, 0, 150 * b.k, kHeight, light);
        covered += int64_t(150 * b.k) * kHeight;
    }
    state.SetItemsProcessed(covered);
}
BENCHMARK(BM_RasterLightSweep)->Apply(everyPath)->Unit(benchmark::kMicrosecond);

// Small tinted particles added up, as the bursts draw them.
void BM_RasterTintedParticles(benchmark::State& state) {
    UsePath path(state);
    RasterBench b;
    zv::SoftSource dot = RasterBench::sourceOf(b.pics.particle.get());
    int64_t covered = 0;
    for (auto _ : state)
        for (int p = 0; p < kBursts * kParticlesPerBurst; ++p) {
            float size = (6 + p % 5) * b.k;
            // Colours are premultiplied, so the tint (255, 128, 51) is scaled by alpha. For p =
            // 10, alpha is 255 - 80 = 175 and the channels become 175, 87 and 35.
            uint32_t a = 255 - (p % 30) * 8, tint = (a << 24) | ((a * 255 / 255) << 16) |
                                                    ((a * 128 / 255) << 8) | (a * 51 / 255);
            // x stays below 656 and y at or below 760, so even the largest particle, 9.375 pixels,
            // lies wholly inside the buffer and is counted in full.
            b.draw(b.target, dot, (80 + 7 * p) % 700 * b.k, 400 + (p % 13) * 30.0f, size, size,
                   zv::BlendFunc::ADDITIVE, tint);
            covered += int64_t(size * size);
        }
    state.SetItemsProcessed(covered);
}
BENCHMARK(BM_RasterTintedParticles)->Apply(everyPath)->Unit(benchmark::kMicrosecond);

// A full-screen opaque backdrop scaled up from a smaller picture, as every screen starts.
void BM_RasterOpaqueBackdrop(benchmark::State& state) {
    UsePath path(state);
    RasterBench b;
    zv::Image backdrop(640, 1136);
    // The unsigned product wraps and its top 24 bits become the colour, so neighbouring texels
    // differ, while the shift leaves the alpha byte at 255.
    for (int i = 0; i < 640 * 1136; ++i) backdrop.data()[i] = 0xFF000000u | (i * 2654435761u >> 8);
    zv::SoftSource s;
    s.pixels = backdrop.data();
    s.width = s.stride = 640;
    s.height = 1136;
    // Enlarges 1.125 times across and about 1.127 down. As the source is opaque, the blend leaves
    // nothing of the old pixels.
    for (auto _ : state)
        b.draw(b.target, s, 0, 0, kWidth, kHeight, zv::BlendFunc::ALPHA_PREMULTIPLIED);
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_RasterOpaqueBackdrop)->Apply(everyPath)->Unit(benchmark::kMicrosecond);

// A translucent colour over the whole screen, the dimming behind a panel.
void BM_RasterTranslucentFill(benchmark::State& state) {
    UsePath path(state);
    RasterBench b;
    // With no source picture the texture coordinates and the clamp play no part. The colour is
    // black at alpha 0x99 = 153, or 0.6, so each pass leaves 40% of what was there.
    zv::SoftVertex corners[4] = {{0, kHeight, 0, 0, 0x99000000u},
                                 {kWidth, kHeight, 0, 0, 0x99000000u},
                                 {kWidth, 0, 0, 0, 0x99000000u},
                                 {0, 0, 0, 0, 0x99000000u}};
    for (auto _ : state)
        zv::SoftRasterizer::drawQuad(b.target, nullptr, corners, zv::SoftClamp{},
                                     zv::BlendFunc::ALPHA_PREMULTIPLIED);
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_RasterTranslucentFill)->Apply(everyPath)->Unit(benchmark::kMicrosecond);

}  // namespace
