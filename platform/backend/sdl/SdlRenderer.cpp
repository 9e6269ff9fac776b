#include "platform/backend/sdl/SdlRenderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/backend/sdl/SoftDraw.h"
#include "platform/backend/sdl/SoftRasterizer.h"
#include "platform/base/Log.h"
#include "platform/base/PixelMemory.h"
#include "platform/scene/Image.h"
#include "platform/scene/Texture.h"

namespace zv {
namespace {
// A cheap, well-mixed hash of raw bytes, eight at a time.
uint64_t hashBytes(const void* data, size_t bytes, uint64_t h) {
    const auto* p = static_cast<const unsigned char*>(data);
    auto mix = [&h](uint64_t v) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
    };
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        uint64_t v;
        std::memcpy(&v, p + i, 8);
        mix(v);
    }
    uint64_t tail = 0;
    if (i < bytes) std::memcpy(&tail, p + i, bytes - i);
    mix(tail ^ (static_cast<uint64_t>(bytes) << 56));
    return h ^ (h >> 33);
}

SDL_BlendFactor sdlFactor(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return SDL_BLENDFACTOR_ZERO;
        case BlendFactor::One:
            return SDL_BLENDFACTOR_ONE;
        case BlendFactor::SrcColor:
            return SDL_BLENDFACTOR_SRC_COLOR;
        case BlendFactor::OneMinusSrcColor:
            return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
        case BlendFactor::SrcAlpha:
            return SDL_BLENDFACTOR_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha:
            return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstColor:
            return SDL_BLENDFACTOR_DST_COLOR;
        case BlendFactor::OneMinusDstColor:
            return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
        case BlendFactor::DstAlpha:
            return SDL_BLENDFACTOR_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha:
            return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
    }
    return SDL_BLENDFACTOR_ONE;
}

// The GPU blends premultiplied textures with exactly the factors asked for, colour and alpha
// alike, which is what the software rasterizer does too.
SDL_BlendMode sdlBlendMode(const BlendFunc& blend) {
    BlendFunc c = blend.canonical();
    SDL_BlendFactor s = sdlFactor(c.src), d = sdlFactor(c.dst);
    return SDL_ComposeCustomBlendMode(s, d, SDL_BLENDOPERATION_ADD, s, d, SDL_BLENDOPERATION_ADD);
}

SDL_Color premultipliedColor(Color4B c) {
    uint32_t p = Image::premultiply(c);
    return SDL_Color{static_cast<Uint8>(p >> 16), static_cast<Uint8>(p >> 8), static_cast<Uint8>(p),
                     static_cast<Uint8>(p >> 24)};
}

// Kept for a picture the GPU refused, so that it is reported once, not every frame.
char uploadFailedMarker;
void* const kUploadFailed = &uploadFailedMarker;

}  // namespace

// One draw on the screen of a frame drawn on demand, kept until the frame is presented.
struct SdlRenderer::Command {
    enum class Kind : uint8_t { Quads, Triangles, Clear };
    Kind kind = Kind::Clear;
    const Texture* texture = nullptr;
    BlendFunc blend;
    Color4B color;
    size_t first = 0, count = 0;  // into recordedQuads_ or recordedVertices_
    SoftClamp bounds;             // the pixels of its target it can change
    uint64_t hash = 0;
    bool fromTarget = false;      // draws a render target's pixels
    bool ambient = false;         // drawn by an ambient node
};

void SdlRenderer::DrawList::reset() {
    commands.clear();
    quads.clear();
    vertices.clear();
}

// A render target in software: the surface that holds its pixels, with their drawn part.
//
// A pass that starts with a clear is recorded (`pass`) and drawn at its end where it differs
// from the pass before (the draws in the target's content record, when `known`).
struct SoftRenderTarget : SoftTargetPixels {
    SDL_Surface* surface = nullptr;

    bool recording = false;
    SdlRenderer::DrawList pass;
    SoftClamp passDirty;  // holds `dirty` as the recorded pass will leave it, so far
    bool known = false;   // the pixels are what the last recorded pass drew
};

namespace {

SoftTarget softTargetOfSurface(SDL_Surface* s) {
    SoftTarget t;
    if (!s) return t;
    t.pixels = static_cast<uint32_t*>(s->pixels);
    t.width = s->w;
    t.height = s->h;
    t.stride = s->pitch / 4;
    return t;
}

// Surfaces of our own hold PixelMemory (zeroed: transparent black), freed by freeSurface().
SDL_Surface* newSurface(int w, int h) {
    if (w <= 0 || h <= 0) return nullptr;
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    void* pixels = PixelMemory::allocate(bytes);
    if (!pixels) {
        SDL_SetError("out of memory for %dx%d pixels", w, h);
        return nullptr;
    }
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) PixelMemory::release(pixels, bytes);
    return s;
}

void freeSurface(SDL_Surface* s) {
    if (!s) return;
    void* pixels = s->pixels;
    const size_t bytes = static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h);
    SDL_FreeSurface(s);
    PixelMemory::release(pixels, bytes);
}

void copySurface(SDL_Surface* s, Image* out) {
    *out = Image(s->w, s->h);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(out->data() + static_cast<size_t>(y) * s->w,
                    static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                    static_cast<size_t>(s->w) * 4);
}
}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::createHeadless(int pixelsWide, int pixelsHigh) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->initSoftware(std::max(1, pixelsWide), std::max(1, pixelsHigh));
    if (!r->screen_) {
        logf("headless renderer: no %dx%d surface: %s", pixelsWide, pixelsHigh, SDL_GetError());
        return nullptr;
    }
    return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createWindow(const std::string& title, int pixelsWide,
                                                       int pixelsHigh, unsigned windowFlags,
                                                       bool vsync, Backend backend) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logf("no window: the video subsystem does not start: %s", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->videoInitialised_ = true;
    if (backend == Backend::Gpu) windowFlags |= SDL_WINDOW_OPENGL;
    r->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, pixelsWide), std::max(1, pixelsHigh),
                                  SDL_WINDOW_SHOWN | windowFlags);
    if (!r->window_) {
        logf("no window: %s", SDL_GetError());
        return nullptr;
    }
    r->onDemand_ = true;
    if (backend == Backend::Gpu && r->initGpu(vsync)) return r;
    // The window's own surface shows the software frames. Left to itself SDL would back that
    // surface with a GL texture; the hint keeps it in shared memory with the display server, so
    // no GL driver is loaded.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(r->window_);
    if (!surface) {
        logf("no window surface: %s", SDL_GetError());
        return nullptr;
    }
    r->initSoftware(std::max(1, surface->w), std::max(1, surface->h));
    if (!r->screen_) return nullptr;
    if (backend == Backend::Gpu)
        log("window renderer: no usable GPU renderer, drawing in software");
    return r;
}

std::string SdlRenderer::probeGlRenderer() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return "";
    std::string name;
    SDL_Window* w = SDL_CreateWindow("gl probe", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (w) {
        if (SDL_GLContext gl = SDL_GL_CreateContext(w)) {
            using GetString = const unsigned char* (*)(unsigned);
            auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
            const unsigned kGlRenderer = 0x1F01;
            const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
            if (text) name = reinterpret_cast<const char*>(text);
            SDL_GL_DeleteContext(gl);
        }
        SDL_DestroyWindow(w);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return name;
}

bool SdlRenderer::isSoftwareGl(const std::string& glRenderer) {
    std::string lower;
    for (char c : glRenderer)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (lower.find(cpu) != std::string::npos) return true;
    return false;
}

void SdlRenderer::setDrawOnDemand(bool onDemand) {
    onDemand_ = onDemand;
    wholeFrame_ = true;
    shown_.clear();
}

void SdlRenderer::setRetainedTargets(bool retained) {
    retainTargets_ = retained;
}

bool SdlRenderer::initGpu(bool vsync) {
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    sdl_ = SDL_CreateRenderer(window_, -1, flags);
    if (!sdl_) return false;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl_, &info);
    bool ok = info.name && std::strcmp(info.name, "software") != 0 &&
              (info.flags & SDL_RENDERER_TARGETTEXTURE);
    if (ok) {
        // The light sweep needs {DstAlpha, OneMinusSrcAlpha}; a renderer that cannot blend with
        // custom factors cannot draw this game.
        SDL_Texture* probe =
            SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
        SDL_BlendMode wanted = sdlBlendMode({BlendFactor::DstAlpha, BlendFactor::OneMinusSrcAlpha});
        SDL_BlendMode got = SDL_BLENDMODE_NONE;
        ok = probe && SDL_SetTextureBlendMode(probe, wanted) == 0 &&
             SDL_GetTextureBlendMode(probe, &got) == 0 && got == wanted;
        if (probe) SDL_DestroyTexture(probe);
    }
    if (!ok) {
        SDL_DestroyRenderer(sdl_);
        sdl_ = nullptr;
        return false;
    }
    driver_ = info.name;
    gpu_ = true;
    if (!ensureScreenTexture()) {
        logf("window renderer \"%s\": no screen texture: %s", driver_.c_str(), SDL_GetError());
        gpu_ = false;
        driver_ = "software";
        SDL_DestroyRenderer(sdl_);
        sdl_ = nullptr;
        return false;
    }
    targets_.reset(screenWidth_, screenHeight_);
    SDL_SetRenderTarget(sdl_, screenTexture_);
    return true;
}

void SdlRenderer::initSoftware(int width, int height) {
    screen_ = newSurface(width, height);
    if (!screen_) return;
    screenWidth_ = width;
    screenHeight_ = height;
    SDL_FillRect(screen_, nullptr, 0xFF000000u);
    targets_.reset(width, height);
}

SdlRenderer::~SdlRenderer() {
    releaseAllTextures();
    if (screenTexture_) SDL_DestroyTexture(screenTexture_);
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
    if (screen_ && !screenIsWindow_) freeSurface(screen_);
    if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlRenderer::ensureScreenTexture() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdl_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    if (screenTexture_ && w == screenWidth_ && h == screenHeight_) return true;
    if (screenTexture_) SDL_DestroyTexture(screenTexture_);
    screenTexture_ =
        SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!screenTexture_) return false;
    SDL_SetTextureBlendMode(screenTexture_, SDL_BLENDMODE_NONE);
    screenWidth_ = w;
    screenHeight_ = h;
    targets_.resizeScreen(w, h);
    return true;
}

Rect SdlRenderer::getViewRect() const {
    return targets_.viewRect(getPixelsPerUnit(), getScreenOrigin());
}

Vec2 SdlRenderer::currentOrigin() const {
    return targets_.currentOrigin(getScreenOrigin());
}

Size SdlRenderer::getOutputSize() const {
    return Size(static_cast<float>(screenWidth_), static_cast<float>(screenHeight_));
}

void SdlRenderer::beginFrame() {
    targets_.closeLeftOpen("start");
    if (window_ && !gpu_) followWindowSurface();
    if (onDemand_) {
        recording_ = true;
        frame_.reset();
        return;
    }
    if (gpu_) {
        ensureScreenTexture();
        SDL_SetRenderTarget(sdl_, screenTexture_);
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        SDL_RenderClear(sdl_);
        return;
    }
    if (screen_) SDL_FillRect(screen_, nullptr, 0xFF000000u);
    pixelsRedrawn_ += static_cast<uint64_t>(screenWidth_) * screenHeight_;
}

void SdlRenderer::endFrame() {
    if (targets_.closeLeftOpen("end") && gpu_) SDL_SetRenderTarget(sdl_, screenTexture_);
    if (recording_) {
        recording_ = false;
        presentRecorded();
        return;
    }
    ++framesPresented_;
    if (!window_) return;
    if (gpu_) {
        SDL_SetRenderTarget(sdl_, nullptr);
        // A letterboxed frame (a window of another shape) leaves bars that must be black.
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        SDL_RenderClear(sdl_);
        SDL_RenderCopy(sdl_, screenTexture_, nullptr, nullptr);
        SDL_RenderPresent(sdl_);
        SDL_SetRenderTarget(sdl_, screenTexture_);
        return;
    }
    presentSoftware({}, true);
}

uint64_t SdlRenderer::drawHash(const Texture* texture, const BlendFunc& blend, const void* data,
                               size_t bytes, bool withContent) const {
    uint64_t head[3] = {texture ? texture->getId() : 0, 0,
                        static_cast<uint64_t>(blend.src) << 8 | static_cast<uint64_t>(blend.dst)};
    if (withContent && texture && texture->isRenderTarget()) {
        auto it = targetContent_.find(texture->getId());
        head[1] = it == targetContent_.end() ? 0 : it->second.ended;
    }
    return hashBytes(data, bytes, hashBytes(head, sizeof head, 0x5EED));
}

void SdlRenderer::noteTargetDraw(uint64_t hash, bool clears) {
    const Texture* target = current().texture;
    if (!tracksTargets() || !target) return;
    TargetContent& c = targetContent_[target->getId()];
    c.drawn = clears ? hash : hashBytes(&hash, sizeof hash, c.drawn);
}

// The pixels of the current target that design points can reach, rounded outwards by a pixel
// for the GPU's filtering.
template <typename Positions>
SoftClamp SdlRenderer::boundsOf(size_t n, Positions at) const {
    const float k = getPixelsPerUnit();
    const Vec2 o = currentOrigin();
    const float left = o.x * k;
    const float height = static_cast<float>(current().height) + o.y * k;
    const int w = current().width, h = current().height;
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (size_t i = 0; i < n; ++i) {
        Vec2 p = at(i);
        float x = p.x * k - left, y = height - p.y * k;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    SoftClamp b;
    if (!(minX <= maxX) || !(minY <= maxY)) return b;
    b.x0 = static_cast<int>(std::max(0.0f, std::floor(minX) - 1));
    b.y0 = static_cast<int>(std::max(0.0f, std::floor(minY) - 1));
    b.x1 = static_cast<int>(std::min(static_cast<float>(w), std::ceil(maxX) + 2));
    b.y1 = static_cast<int>(std::min(static_cast<float>(h), std::ceil(maxY) + 2));
    if (b.x0 >= b.x1 || b.y0 >= b.y1) b = SoftClamp{};
    return b;
}

namespace {
bool isEmpty(const SoftClamp& r) {
    return r.x0 >= r.x1 || r.y0 >= r.y1;
}

int64_t areaOf(const SoftClamp& r) {
    return isEmpty(r) ? 0 : static_cast<int64_t>(r.x1 - r.x0) * (r.y1 - r.y0);
}

SoftClamp unite(const SoftClamp& a, const SoftClamp& b) {
    if (isEmpty(a)) return b;
    if (isEmpty(b)) return a;
    return SoftClamp{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
                     std::max(a.y1, b.y1)};
}

bool overlaps(const SoftClamp& a, const SoftClamp& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

SoftClamp intersect(const SoftClamp& a, const SoftClamp& b) {
    SoftClamp r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
                std::min(a.y1, b.y1)};
    return isEmpty(r) ? SoftClamp{} : r;
}

// Adds a region to a short list of disjoint ones. Overlapping regions are merged, and so are
// neighbours whose union wastes little; past the list's length, the pair whose union wastes
// least. Each region costs a pass over the frame's draws, so the list stays short, but ambient
// sparkles all over the screen stay many small regions rather than one large one.
void addRegion(std::vector<SoftClamp>& regions, SoftClamp r) {
    if (isEmpty(r)) return;
    constexpr size_t kMaxRegions = 24;
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < regions.size(); ++i) {
            SoftClamp u = unite(regions[i], r);
            if (overlaps(regions[i], r) || areaOf(u) <= areaOf(regions[i]) + areaOf(r) + 1024) {
                r = u;
                regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                break;
            }
        }
    }
    regions.push_back(r);
    if (regions.size() <= kMaxRegions) return;
    size_t bestA = 0, bestB = 1;
    int64_t bestWaste = INT64_MAX;
    for (size_t a = 0; a < regions.size(); ++a)
        for (size_t b = a + 1; b < regions.size(); ++b) {
            int64_t waste =
                areaOf(unite(regions[a], regions[b])) - areaOf(regions[a]) - areaOf(regions[b]);
            if (waste < bestWaste) {
                bestWaste = waste;
                bestA = a;
                bestB = b;
            }
        }
    SoftClamp u = unite(regions[bestA], regions[bestB]);
    regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(bestB));
    regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(bestA));
    addRegion(regions, u);
}
}  // namespace

void SdlRenderer::record(DrawList& list, Command c) {
    if (current().texture) {
        // A blend that cannot draw onto a cleared target changes only the part drawn so far.
        if (auto* rt = static_cast<SoftRenderTarget*>(backendData(current().texture))) {
            if (c.kind == Command::Kind::Clear) {
                rt->passDirty = Image::premultiply(c.color) == 0
                                    ? SoftClamp{}
                                    : SoftClamp{0, 0, current().width, current().height};
            } else if (SoftDraw::cannotDrawOntoClear(c.blend)) {
                c.bounds = intersect(c.bounds, rt->passDirty);
            } else {
                rt->passDirty = unite(rt->passDirty, c.bounds);
            }
        }
    }
    c.hash = hashBytes(&c.bounds, sizeof c.bounds, c.hash);
    c.ambient = drawsAmbient();
    list.commands.push_back(c);
}

SdlRenderer::DrawList* SdlRenderer::recordingList() {
    if (targets_.size() == 1) return recording_ ? &frame_ : nullptr;
    if (gpu_) return nullptr;
    auto* rt = static_cast<SoftRenderTarget*>(backendData(current().texture));
    return rt && rt->recording ? &rt->pass : nullptr;
}

void SdlRenderer::drewAtOnce() {
    if (gpu_ || !current().texture) return;
    auto* rt = static_cast<SoftRenderTarget*>(backendData(current().texture));
    if (!rt) return;
    rt->known = false;
    TargetContent& content = targetContent_[current().texture->getId()];
    content.hasShown = false;
    noteChanged(content, nullptr);
}

void SdlRenderer::noteChanged(TargetContent& content, const SoftClamp* region, bool ambient) {
    if (!onDemand_) return;
    if (content.changedSerial != screenSerial_) {
        content.changedSerial = screenSerial_;
        content.changedAll = false;
        content.changedAmbient = true;
        content.changed.clear();
    }
    content.changedAmbient = content.changedAmbient && ambient && region;
    if (!region) {
        content.changedAll = true;
    } else if (!content.changedAll) {
        addRegion(content.changed, *region);
    }
}

void SdlRenderer::finishPass(SoftRenderTarget* rt) {
    rt->recording = false;
    TargetContent& content = targetContent_[current().texture->getId()];
    std::vector<SoftClamp> regions;
    bool ambient = true;
    if (content.hasShown) regions = damage(rt->pass.commands, content.shown, &ambient);
    bool whole = !rt->known;
    if (!whole) {
        int64_t area = 0;
        for (const SoftClamp& r : regions) area += areaOf(r);
        whole = area * 10 > static_cast<int64_t>(current().width) * current().height * 6;
    }
    if (whole) {
        replay(rt->pass);
        targetPixelsRedrawn_ += static_cast<uint64_t>(current().width) * current().height;
    } else {
        passTouches_.clear();
        for (const Command& c : rt->pass.commands) passTouches_.push_back(touchOf(c, rt->pass, rt));
        for (const SoftClamp& r : regions) {
            clipping_ = true;
            clip_ = r;
            replay(rt->pass);
            clipping_ = false;
            targetPixelsRedrawn_ += static_cast<uint64_t>(areaOf(r));
        }
    }
    // Against what the screen last saw of it: the previous pass, wherever its pixels are now.
    if (!content.hasShown) noteChanged(content, nullptr);
    for (const SoftClamp& r : regions) noteChanged(content, &r, ambient);
    rt->known = true;
    content.hasShown = true;
    content.shown.clear();
    for (const Command& c : rt->pass.commands)
        content.shown.push_back(Shown{c.hash, c.bounds, c.ambient});
    rt->pass.reset();
}

void SdlRenderer::flushOpenPasses() {
    if (gpu_) return;
    for (size_t i = 1; i < targets_.size(); ++i) {
        auto* rt = static_cast<SoftRenderTarget*>(backendData(targets_[i].texture));
        if (!rt || !rt->recording) continue;
        // Drawn whole as the innermost target; the rest of its pass is drawn as it comes.
        std::vector<Target> inner = targets_.takeAbove(i + 1);
        rt->recording = false;
        replay(rt->pass);
        targetPixelsRedrawn_ += static_cast<uint64_t>(targets_[i].width) * targets_[i].height;
        rt->pass.reset();
        rt->known = false;
        TargetContent& content = targetContent_[targets_[i].texture->getId()];
        content.hasShown = false;
        noteChanged(content, nullptr);
        targets_.reopen(inner);
    }
}

std::vector<SoftClamp> SdlRenderer::damage(const std::vector<Command>& drawn,
                                           const std::vector<Shown>& onShow, bool* ambient) {
    std::vector<SoftClamp> regions;
    bool unused = true;
    bool& allAmbient = ambient ? *ambient : unused;
    // The common case, things changing in place: the same number of draws, of which a few
    // differ one by one and none reappears elsewhere. The others are the same draws in the
    // same order, so only the differing draws' old and new pixels change.
    if (drawn.size() == onShow.size()) {
        std::vector<size_t> differing;
        for (size_t i = 0; i < drawn.size() && differing.size() <= 32; ++i)
            if (drawn[i].hash != onShow[i].hash) differing.push_back(i);
        bool inPlace = differing.size() <= 32;
        for (size_t a = 0; inPlace && a < differing.size(); ++a)
            for (size_t b = 0; inPlace && b < differing.size(); ++b)
                inPlace = drawn[differing[a]].hash != onShow[differing[b]].hash;
        if (inPlace) {
            for (size_t i : differing) {
                addRegion(regions, drawn[i].bounds);
                addRegion(regions, onShow[i].bounds);
                allAmbient = allAmbient && drawn[i].ambient && onShow[i].ambient;
            }
            return regions;
        }
    }
    // Otherwise draws are matched by hash between the two frames, in order among equal hashes.
    // What is in one frame only changes the pixels it covers. Of the matched draws, those off a
    // longest run kept in the same order have moved against the others (a change of z order)
    // and change their pixels too.
    using Key = std::pair<uint64_t, size_t>;
    std::vector<Key> before(onShow.size()), after(drawn.size());
    for (size_t i = 0; i < onShow.size(); ++i) before[i] = Key{onShow[i].hash, i};
    for (size_t j = 0; j < drawn.size(); ++j) after[j] = Key{drawn[j].hash, j};
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    std::vector<size_t> oldOf(drawn.size(), SIZE_MAX);
    size_t i = 0, j = 0;
    while (i < before.size() && j < after.size()) {
        if (before[i].first < after[j].first) {
            const Shown& gone = onShow[before[i++].second];
            addRegion(regions, gone.bounds);
            allAmbient = allAmbient && gone.ambient;
        } else if (after[j].first < before[i].first) {
            const Command& come = drawn[after[j++].second];
            addRegion(regions, come.bounds);
            allAmbient = allAmbient && come.ambient;
        } else {
            oldOf[after[j++].second] = before[i++].second;
        }
    }
    for (; i < before.size(); ++i) {
        addRegion(regions, onShow[before[i].second].bounds);
        allAmbient = allAmbient && onShow[before[i].second].ambient;
    }
    for (; j < after.size(); ++j) {
        addRegion(regions, drawn[after[j].second].bounds);
        allAmbient = allAmbient && drawn[after[j].second].ambient;
    }
    std::vector<size_t> order, orderNew;  // old index of each matched new draw, in new order
    for (size_t n = 0; n < drawn.size(); ++n)
        if (oldOf[n] != SIZE_MAX) {
            order.push_back(oldOf[n]);
            orderNew.push_back(n);
        }
    // Longest increasing run of old indexes (patience sorting), then every draw off it.
    std::vector<size_t> tails, tailAt, previous(order.size(), SIZE_MAX);
    for (size_t k = 0; k < order.size(); ++k) {
        size_t pos = static_cast<size_t>(std::lower_bound(tails.begin(), tails.end(), order[k]) -
                                         tails.begin());
        if (pos > 0) previous[k] = tailAt[pos - 1];
        if (pos == tails.size()) {
            tails.push_back(order[k]);
            tailAt.push_back(k);
        } else {
            tails[pos] = order[k];
            tailAt[pos] = k;
        }
    }
    std::vector<char> inRun(order.size(), 0);
    for (size_t k = tailAt.empty() ? SIZE_MAX : tailAt.back(); k != SIZE_MAX; k = previous[k])
        inRun[k] = 1;
    for (size_t k = 0; k < order.size(); ++k)
        if (!inRun[k]) {
            addRegion(regions, drawn[orderNew[k]].bounds);
            addRegion(regions, onShow[order[k]].bounds);
            allAmbient = allAmbient && drawn[orderNew[k]].ambient && onShow[order[k]].ambient;
        }
    return regions;
}

void SdlRenderer::addTargetChanges(std::vector<SoftClamp>& regions, bool* ambient) {
    if (gpu_) return;
    for (const Command& c : frame_.commands) {
        if (!c.fromTarget) continue;
        auto* rt = static_cast<SoftRenderTarget*>(backendData(c.texture));
        auto it = targetContent_.find(c.texture->getId());
        if (!rt || it == targetContent_.end() || it->second.changedSerial != screenSerial_)
            continue;
        const TargetContent& content = it->second;
        // What an ambient node shows is ambient whatever it shows.
        *ambient = *ambient && (content.changedAmbient || c.ambient);
        if (content.changedAll || c.kind != Command::Kind::Quads) {
            addRegion(regions, c.bounds);
            continue;
        }
        const float tw = static_cast<float>(rt->surface->w), th = static_cast<float>(rt->surface->h);
        for (size_t q = c.first; q < c.first + c.count; ++q) {
            const TexturedQuad& quad = frame_.quads[q];
            // Texels to design points along the quad's sides, which run along u and v.
            const Tex2F* t = quad.texCoords;
            const Vec2* p = quad.corners;
            const float du = t[1].u - t[0].u, dv = t[3].v - t[0].v;
            const bool aligned = t[0].u == t[3].u && t[1].u == t[2].u && t[0].v == t[1].v &&
                                 t[2].v == t[3].v && du != 0 && dv != 0;
            if (!aligned) {
                addRegion(regions, c.bounds);
                break;
            }
            for (const SoftClamp& r : content.changed) {
                // The changed texels, widened by one for the sampling's rounding.
                const float us[2] = {(r.x0 - 1) / tw, (r.x1 + 1) / tw};
                const float vs[2] = {(r.y0 - 1) / th, (r.y1 + 1) / th};
                Vec2 corners[4];
                for (int i = 0; i < 4; ++i) {
                    float a = (us[i & 1] - t[0].u) / du, b = (vs[i >> 1] - t[0].v) / dv;
                    corners[i] = Vec2(p[0].x + a * (p[1].x - p[0].x) + b * (p[3].x - p[0].x),
                                      p[0].y + a * (p[1].y - p[0].y) + b * (p[3].y - p[0].y));
                }
                SoftClamp onScreen = boundsOf(4, [&corners](size_t i) { return corners[i]; });
                addRegion(regions, intersect(onScreen, c.bounds));
            }
        }
    }
}

bool SdlRenderer::isOpaque(const Texture* texture, const Rect& sourceRect) {
    const Image* image = texture->getImage();
    if (!image || image->empty()) return false;
    const SoftClamp c = SoftDraw::texelsOf(sourceRect, image->width(), image->height());
    const std::array<int64_t, 5> key = {static_cast<int64_t>(texture->getId()), c.x0, c.y0, c.x1,
                                        c.y1};
    auto it = opaque_.find(key);
    if (it != opaque_.end()) return it->second;
    bool all = true;
    for (int y = c.y0; y < c.y1 && all; ++y) {
        const uint32_t* row = image->data() + static_cast<size_t>(y) * image->width();
        for (int x = c.x0; x < c.x1 && all; ++x) all = (row[x] >> 24) == 255;
    }
    opaque_.emplace(key, all);
    return all;
}

namespace {

// The texels of [lo, hi) that the pixel centres [p0, p1) sample along one side of an upright
// quad, whose edges a and b (pixels) show texels ua and ub, as drawUpright samples them: one
// texel wider on each side, against rounding.
void sampledTexels(double a, double b, double ua, double ub, int p0, int p1, int lo, int hi,
                   int* t0, int* t1) {
    if (b < a) {
        std::swap(a, b);
        std::swap(ua, ub);
    }
    const double du = (ub - ua) / (b - a);
    double s0 = ua + (p0 + 0.5 - a) * du, s1 = ua + (p1 - 0.5 - a) * du;
    if (s1 < s0) std::swap(s0, s1);
    *t0 = std::max(lo, static_cast<int>(std::floor(std::max(s0, double(lo)))) - 1);
    *t1 = std::min(hi, static_cast<int>(std::floor(std::min(s1, double(hi)))) + 2);
}

bool allOpaque(const uint32_t* pixels, int stride, int x0, int y0, int x1, int y1) {
    if (x0 >= x1 || y0 >= y1) return false;
    for (int y = y0; y < y1; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * stride;
        for (int x = x0; x < x1; ++x)
            if ((row[x] >> 24) != 255) return false;
    }
    return true;
}

}  // namespace

bool SdlRenderer::coversOpaquely(const Command& c, const DrawList& list, const SoftClamp& r) {
    if (c.kind != Command::Kind::Quads || !overlaps(c.bounds, r)) return false;
    const BlendFunc b = c.blend.canonical();
    if (!(b.isNormal() || b == BlendFunc::DISABLE)) return false;
    // Where vertices land, as drawQuadsNow puts them.
    const float k = getPixelsPerUnit();
    const Vec2 o = currentOrigin();
    const float left = o.x * k;
    const float height = static_cast<float>(current().height) + o.y * k;
    for (size_t q = c.first; q < c.first + c.count; ++q) {
        const TexturedQuad& quad = list.quads[q];
        if (quad.color.a != 255) continue;
        float xs[4], ys[4];
        for (int i = 0; i < 4; ++i) {
            xs[i] = quad.corners[i].x * k - left;
            ys[i] = height - quad.corners[i].y * k;
        }
        if (xs[0] != xs[3] || xs[1] != xs[2] || ys[0] != ys[1] || ys[2] != ys[3]) continue;
        // Every pixel centre of the region well inside the quad, away from its edges' rules.
        const double eps = 1e-2;
        const double x0 = std::min(xs[0], xs[1]), x1 = std::max(xs[0], xs[1]);
        const double y0 = std::min(ys[0], ys[2]), y1 = std::max(ys[0], ys[2]);
        if (!(x0 < r.x0 + 0.5 - eps && x1 > r.x1 - 0.5 + eps && y0 < r.y0 + 0.5 - eps &&
              y1 > r.y1 - 0.5 + eps))
            continue;
        if (!c.texture) return true;
        // A whole picture found opaque once covers any region; otherwise, and always for a
        // render target, whose pixels change, the texels the region samples decide.
        const bool target = c.texture->isRenderTarget();
        if (!target && isOpaque(c.texture, quad.sourceRect)) return true;
        const Tex2F* t = quad.texCoords;
        if (!(t[0].u == t[3].u && t[1].u == t[2].u && t[0].v == t[1].v && t[2].v == t[3].v))
            continue;
        const uint32_t* pixels = nullptr;
        int w = 0, h = 0, stride = 0;
        if (target) {
            const auto* rt = static_cast<const SoftRenderTarget*>(backendData(c.texture));
            if (!rt || rt->recording || !rt->pixels.pixels) continue;
            pixels = rt->pixels.pixels;
            w = rt->pixels.width;
            h = rt->pixels.height;
            stride = rt->pixels.stride;
        } else {
            const Image* image = c.texture->getImage();
            if (!image || image->empty()) continue;
            pixels = image->data();
            w = stride = image->width();
            h = image->height();
        }
        const SoftClamp clamp = SoftDraw::texelsOf(quad.sourceRect, w, h);
        int u0, u1, v0, v1;
        sampledTexels(xs[0], xs[1], double(t[0].u) * w, double(t[1].u) * w, r.x0, r.x1, clamp.x0,
                      clamp.x1, &u0, &u1);
        sampledTexels(ys[0], ys[3], double(t[0].v) * h, double(t[3].v) * h, r.y0, r.y1, clamp.y0,
                      clamp.y1, &v0, &v1);
        if (allOpaque(pixels, stride, u0, v0, u1, v1)) return true;
    }
    return false;
}

SoftClamp SdlRenderer::touchOf(const Command& c, const DrawList& list,
                               const SoftRenderTarget* rt) const {
    // As drawQuadsNow and drawTrianglesNow place the vertices of a draw that marks pixels.
    const SoftDraw placed(getPixelsPerUnit(), currentOrigin(), current().height);
    SoftClamp all;
    if (c.kind == Command::Kind::Quads) {
        for (size_t q = c.first; q < c.first + c.count; ++q) {
            SoftVertex v[4];
            placed.place(list.quads[q], v);
            all = unite(all, rt->reach(v, 4));
        }
    } else if (c.kind == Command::Kind::Triangles) {
        for (size_t i = c.first; i < c.first + c.count; i += 3) {
            SoftVertex v[3];
            placed.place(list.vertices.data() + i, v);
            all = unite(all, rt->reach(v, 3));
        }
    }
    return all;
}

void SdlRenderer::replay(const DrawList& list) {
    const bool screen = !current().texture;
    auto* rt = screen ? nullptr : static_cast<SoftRenderTarget*>(backendData(current().texture));
    size_t from = 0;
    if (screen && clipping_) {
        // What lies under an opaque picture covering all of the region cannot show; without
        // one, the region starts from the black a whole frame starts from.
        bool covered = false;
        for (size_t i = list.commands.size(); i-- > 0 && !covered;)
            if (coversOpaquely(list.commands[i], list, clip_)) {
                from = i;
                covered = true;
            }
        if (!covered) {
            SDL_Rect rect{clip_.x0, clip_.y0, clip_.x1 - clip_.x0, clip_.y1 - clip_.y0};
            SDL_FillRect(screen_, &rect, 0xFF000000u);
        }
    }
    for (size_t i = from; i < list.commands.size(); ++i) {
        const Command& c = list.commands[i];
        // Draws outside the clip are left out; in a render target those that mark its drawn
        // part, which later draws depend on, still mark it.
        if (clipping_ && c.kind != Command::Kind::Clear && !overlaps(c.bounds, clip_)) {
            if (rt && !SoftDraw::cannotDrawOntoClear(c.blend)) {
                const SoftClamp& t = passTouches_[i];
                if (t.x0 < t.x1) rt->touch(t.x0, t.y0, t.x1, t.y1);
            }
            continue;
        }
        switch (c.kind) {
            case Command::Kind::Quads:
                drawQuadsNow(c.texture, list.quads.data() + c.first, c.count, c.blend);
                break;
            case Command::Kind::Triangles:
                drawTrianglesNow(c.texture, list.vertices.data() + c.first, c.count, c.blend);
                break;
            case Command::Kind::Clear:
                clearNow(c.color);
                break;
        }
    }
}

void SdlRenderer::presentRecorded() {
    std::vector<SoftClamp> regions;
    bool whole = wholeFrame_ || (gpu_ && !ensureScreenTexture());
    lastFrameAmbient_ = false;
    if (!whole) {
        bool ambient = true;
        regions = damage(frame_.commands, shown_, &ambient);
        addTargetChanges(regions, &ambient);
        ++screenSerial_;
        lastFrameAmbient_ = ambient;
        int64_t area = 0;
        for (const SoftClamp& r : regions) area += areaOf(r);
        if (regions.empty()) return;  // nothing on screen changed: nothing to draw or show
        whole = gpu_ || area * 10 > static_cast<int64_t>(screenWidth_) * screenHeight_ * 6;
    } else {
        ++screenSerial_;
    }
    if (whole) regions.assign(1, SoftClamp{0, 0, screenWidth_, screenHeight_});
    if (gpu_) {
        SDL_SetRenderTarget(sdl_, screenTexture_);
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        SDL_RenderClear(sdl_);
        replay(frame_);
        SDL_SetRenderTarget(sdl_, nullptr);
        SDL_RenderCopy(sdl_, screenTexture_, nullptr, nullptr);
        SDL_RenderPresent(sdl_);
        SDL_SetRenderTarget(sdl_, screenTexture_);
        pixelsRedrawn_ += static_cast<uint64_t>(screenWidth_) * screenHeight_;
    } else {
        for (const SoftClamp& r : regions) {
            clipping_ = true;
            clip_ = r;
            replay(frame_);
            clipping_ = false;
            pixelsRedrawn_ += static_cast<uint64_t>(areaOf(r));
        }
        if (window_) presentSoftware(regions, whole);
    }
    ++framesPresented_;
    wholeFrame_ = false;
    shown_.clear();
    shown_.reserve(frame_.commands.size());
    for (const Command& c : frame_.commands) shown_.push_back(Shown{c.hash, c.bounds, c.ambient});
}

SDL_Rect SdlRenderer::letterbox(int surfaceW, int surfaceH) const {
    if (screenWidth_ <= 0 || screenHeight_ <= 0) return SDL_Rect{0, 0, 0, 0};
    double k = std::min(static_cast<double>(surfaceW) / screenWidth_,
                        static_cast<double>(surfaceH) / screenHeight_);
    int w = static_cast<int>(screenWidth_ * k), h = static_cast<int>(screenHeight_ * k);
    return SDL_Rect{(surfaceW - w) / 2, (surfaceH - h) / 2, w, h};
}

void SdlRenderer::windowToFrame(float* x, float* y) const {
    if (gpu_ || !window_ || screenWidth_ <= 0) return;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (ww == screenWidth_ && wh == screenHeight_) return;
    SDL_Rect to = letterbox(ww, wh);
    if (to.w <= 0 || to.h <= 0) return;
    *x = (*x - to.x) * screenWidth_ / static_cast<float>(to.w);
    *y = (*y - to.y) * screenHeight_ / static_cast<float>(to.h);
}

namespace {
// A window surface our pixels can be drawn into as they are.
bool drawableAsScreen(const SDL_Surface* s, int w, int h) {
    return s && s->w == w && s->h == h && s->format->BytesPerPixel == 4 &&
           s->format->Rmask == 0x00FF0000u && s->format->Gmask == 0x0000FF00u &&
           s->format->Bmask == 0x000000FFu && s->pitch % 4 == 0 && !SDL_MUSTLOCK(s);
}
}  // namespace

void SdlRenderer::followWindowSurface() {
    // Asking for the surface frees the old one after a resize, so screen_ is not touched
    // until it is known to be current.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (screenIsWindow_ && surface == screen_ && drawableAsScreen(surface, screenWidth_, screenHeight_))
        return;
    if (drawableAsScreen(surface, screenWidth_, screenHeight_)) {
        if (screen_ && !screenIsWindow_) freeSurface(screen_);
        screen_ = surface;
        screenIsWindow_ = true;
        wholeFrame_ = true;
        return;
    }
    if (!screenIsWindow_ && screen_) return;  // already our own pixels, shown letterboxed
    screen_ = newSurface(screenWidth_, screenHeight_);
    screenIsWindow_ = false;
    wholeFrame_ = true;
    if (!screen_) {
        logf("window renderer: no %dx%d frame: %s", screenWidth_, screenHeight_, SDL_GetError());
        return;
    }
    SDL_FillRect(screen_, nullptr, 0xFF000000u);
}

void SdlRenderer::presentSoftware(const std::vector<SoftClamp>& regions, bool whole) {
    if (!window_ || !screen_) return;
    if (screenIsWindow_) {
        // Drawn in place: only shown. A surface lost meanwhile fails here, and the next frame
        // is drawn whole on a new one.
        std::vector<SDL_Rect> rects;
        if (whole) rects.push_back(SDL_Rect{0, 0, screenWidth_, screenHeight_});
        else
            for (const SoftClamp& r : regions)
                rects.push_back(SDL_Rect{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
        if (SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) != 0)
            wholeFrame_ = true;
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) {
        logf("window renderer: cannot show frames: %s", SDL_GetError());
        return;
    }
    SDL_SetSurfaceBlendMode(screen_, SDL_BLENDMODE_NONE);
    if (surface->w != screen_->w || surface->h != screen_->h) {
        // A window of another size (resized, or full screen) shows the frame scaled to fit,
        // centred between black bars.
        SDL_Rect to = letterbox(surface->w, surface->h);
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        if (to.w > 0 && to.h > 0) SDL_BlitScaled(screen_, nullptr, surface, &to);
        if (SDL_UpdateWindowSurface(window_) != 0) wholeFrame_ = true;
        return;
    }
    std::vector<SDL_Rect> rects;
    if (whole) {
        rects.push_back(SDL_Rect{0, 0, screen_->w, screen_->h});
    } else {
        for (const SoftClamp& r : regions)
            rects.push_back(SDL_Rect{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
    }
    const bool sameLayout =
        surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0x00FF0000u &&
        surface->format->Gmask == 0x0000FF00u && surface->format->Bmask == 0x000000FFu;
    for (SDL_Rect& rect : rects) {
        SDL_Rect fit{0, 0, std::min(screen_->w, surface->w), std::min(screen_->h, surface->h)};
        if (!SDL_IntersectRect(&rect, &fit, &rect)) {
            rect = SDL_Rect{0, 0, 0, 0};
            continue;
        }
        if (!sameLayout) {
            SDL_Rect to = rect;
            SDL_BlitSurface(screen_, &rect, surface, &to);
            continue;
        }
        if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
        for (int y = rect.y; y < rect.y + rect.h; ++y)
            std::memcpy(static_cast<uint8_t*>(surface->pixels) +
                            static_cast<size_t>(y) * surface->pitch + rect.x * 4,
                        static_cast<const uint8_t*>(screen_->pixels) +
                            static_cast<size_t>(y) * screen_->pitch + rect.x * 4,
                        static_cast<size_t>(rect.w) * 4);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    }
    if (SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) != 0) {
        // The surface went with a resize: the next frame shows whole on a new one.
        wholeFrame_ = true;
    }
}

void SdlRenderer::toPixels(const Vec2& p, float* x, float* y) const {
    float k = getPixelsPerUnit();
    Vec2 o = currentOrigin();
    *x = (p.x - o.x) * k;
    *y = static_cast<float>(current().height) - (p.y - o.y) * k;
}

SoftRenderTarget* SdlRenderer::softTargetDataOf(const Texture* target) {
    if (!target) return nullptr;
    if (auto* t = static_cast<SoftRenderTarget*>(backendData(target))) return t;
    SDL_Surface* surface = newSurface(target->getPixelsWide(), target->getPixelsHigh());
    if (!surface) {
        logf("renderer: no %dx%d render target: %s", target->getPixelsWide(),
             target->getPixelsHigh(), SDL_GetError());
        return nullptr;
    }
    auto* t = new SoftRenderTarget();
    t->surface = surface;
    t->pixels = softTargetOfSurface(surface);
    setBackendData(target, t);
    return t;
}

SDL_Surface* SdlRenderer::softSurfaceOf(const Texture* target) {
    if (!target) return screen_;
    SoftRenderTarget* t = softTargetDataOf(target);
    return t ? t->surface : nullptr;
}

SoftTarget SdlRenderer::softTargetOf(const Texture* target) {
    return softTargetOfSurface(softSurfaceOf(target));
}

SDL_Texture* SdlRenderer::gpuTextureOf(const Texture* texture) {
    void* known = backendData(texture);
    if (known == kUploadFailed) return nullptr;
    if (known) return static_cast<SDL_Texture*>(known);
    int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    SDL_Texture* t = nullptr;
    if (texture->isRenderTarget()) {
        t = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (t) {
            SDL_SetRenderTarget(sdl_, t);
            SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
            SDL_RenderClear(sdl_);
            setBackendData(texture, t);
            bindGpuTarget(current());
        }
    } else if (const Image* image = texture->getImage()) {
        t = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (t) {
            SDL_UpdateTexture(t, nullptr, image->data(), w * 4);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            setBackendData(texture, t);
            texture->dropImagePixels();
        }
    }
    if (!t)
        logf("renderer: picture \"%s\" cannot be uploaded: %s", texture->getName().c_str(),
             SDL_GetError());
    return t;
}

void SdlRenderer::bindGpuTarget(const Target& t) {
    void* known = t.texture ? backendData(t.texture) : nullptr;
    SDL_Texture* tex = known == kUploadFailed ? nullptr : static_cast<SDL_Texture*>(known);
    SDL_SetRenderTarget(sdl_, tex ? tex : screenTexture_);
}

bool SdlRenderer::prepareSoftDraw(const Texture* texture, const BlendFunc& blend, SoftDraw* out) {
    const SoftRenderTarget* from =
        texture && texture->isRenderTarget() ? softTargetDataOf(texture) : nullptr;
    return out->prepare(softTargetOf(current().texture), softTargetDataOf(current().texture),
                        texture, from, blend, clipping_ ? &clip_ : nullptr);
}

bool SdlRenderer::prepareGpuDraw(const Texture* texture, const BlendFunc& blend,
                                 SDL_Texture** out) {
    SDL_Texture* tex = texture ? gpuTextureOf(texture) : nullptr;
    if (texture && !tex) return false;
    SDL_BlendMode mode = sdlBlendMode(blend);
    if (tex) {
        SDL_SetTextureBlendMode(tex, mode);
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    } else {
        SDL_SetRenderDrawBlendMode(sdl_, mode);
    }
    *out = tex;
    return true;
}

template <typename Item>
bool SdlRenderer::recordDraw(const Texture* texture, const BlendFunc& blend, const Item* items,
                             size_t count) {
    const bool screen = !current().texture;
    DrawList* list = recordingList();
    if (!list && (screen || !tracksTargets())) return false;
    // The software screen follows a target's changes region by region instead.
    uint64_t hash = drawHash(texture, blend, items, count * sizeof(Item), !(screen && !gpu_));
    if (!screen) noteTargetDraw(hash, false);
    if (!list) return false;
    Command c;
    std::vector<Item>* kept;
    if constexpr (std::is_same<Item, TexturedQuad>::value) {
        c.kind = Command::Kind::Quads;
        kept = &list->quads;
        c.bounds = boundsOf(count * 4, [items](size_t i) { return items[i / 4].corners[i % 4]; });
    } else {
        c.kind = Command::Kind::Triangles;
        kept = &list->vertices;
        c.bounds = boundsOf(count, [items](size_t i) { return items[i].position; });
    }
    c.texture = texture;
    c.blend = blend;
    c.first = kept->size();
    c.count = count;
    c.hash = hash;
    c.fromTarget = texture && texture->isRenderTarget();
    kept->insert(kept->end(), items, items + count);
    record(*list, c);
    return true;
}

void SdlRenderer::drawQuads(const Texture* texture, const TexturedQuad* quads, size_t count,
                            const BlendFunc& blend) {
    if (!quads || count == 0 || !targets_.canDrawFrom(texture)) return;
    // Not even recorded: a faded-out twinkle on every star would otherwise be hashed, compared
    // and replayed in each region it overlaps, every frame.
    if (drawsNothing(blend, quads, count)) return;
    if (recordDraw(texture, blend, quads, count)) return;
    if (current().texture) drewAtOnce();
    drawQuadsNow(texture, quads, count, blend);
}

void SdlRenderer::drawQuadsNow(const Texture* texture, const TexturedQuad* quads, size_t count,
                               const BlendFunc& blend) {
    const float k = getPixelsPerUnit();
    const Vec2 o = currentOrigin();
    const float left = o.x * k;
    const float height = static_cast<float>(current().height) + o.y * k;
    if (gpu_) {
        SDL_Texture* tex = nullptr;
        if (!prepareGpuDraw(texture, blend, &tex)) return;
        thread_local std::vector<SDL_Vertex> vertices;
        thread_local std::vector<int> indices;
        vertices.resize(count * 4);
        indices.resize(count * 6);
        for (size_t q = 0; q < count; ++q) {
            SDL_Color c = premultipliedColor(quads[q].color);
            for (int i = 0; i < 4; ++i) {
                SDL_Vertex& v = vertices[q * 4 + i];
                v.position = SDL_FPoint{quads[q].corners[i].x * k - left,
                                        height - quads[q].corners[i].y * k};
                v.color = c;
                v.tex_coord = SDL_FPoint{quads[q].texCoords[i].u, quads[q].texCoords[i].v};
            }
            static const int kOrder[6] = {0, 1, 2, 0, 2, 3};
            for (int i = 0; i < 6; ++i) indices[q * 6 + i] = static_cast<int>(q * 4) + kOrder[i];
        }
        SDL_RenderGeometry(sdl_, tex, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
        return;
    }
    SoftDraw draw(k, o, current().height);
    if (prepareSoftDraw(texture, blend, &draw)) draw.drawQuads(quads, count, blend);
}

void SdlRenderer::drawTriangles(const Texture* texture, const TexturedVertex* vertices,
                                size_t count, const BlendFunc& blend) {
    count -= count % 3;
    if (!vertices || count == 0 || !targets_.canDrawFrom(texture)) return;
    if (drawsNothing(blend, vertices, count)) return;
    if (recordDraw(texture, blend, vertices, count)) return;
    if (current().texture) drewAtOnce();
    drawTrianglesNow(texture, vertices, count, blend);
}

void SdlRenderer::drawTrianglesNow(const Texture* texture, const TexturedVertex* vertices,
                                   size_t count, const BlendFunc& blend) {
    const float k = getPixelsPerUnit();
    const Vec2 o = currentOrigin();
    const float left = o.x * k;
    const float height = static_cast<float>(current().height) + o.y * k;
    if (gpu_) {
        SDL_Texture* tex = nullptr;
        if (!prepareGpuDraw(texture, blend, &tex)) return;
        thread_local std::vector<SDL_Vertex> out;
        out.resize(count);
        for (size_t i = 0; i < count; ++i) {
            out[i].position =
                SDL_FPoint{vertices[i].position.x * k - left, height - vertices[i].position.y * k};
            out[i].color = premultipliedColor(vertices[i].color);
            out[i].tex_coord = SDL_FPoint{vertices[i].texCoords.u, vertices[i].texCoords.v};
        }
        SDL_RenderGeometry(sdl_, tex, out.data(), static_cast<int>(count), nullptr, 0);
        return;
    }
    SoftDraw draw(k, o, current().height);
    if (prepareSoftDraw(texture, blend, &draw)) draw.drawTriangles(vertices, count, blend);
}

bool SdlRenderer::beginTarget(Texture* target) {
    if (!targets_.canOpen(target)) return false;
    if (gpu_) {
        if (!gpuTextureOf(target)) return false;
    } else if (!softSurfaceOf(target)) {
        return false;
    }
    // Draws kept for later in an open target would read this one's pixels as they end up.
    flushOpenPasses();
    targets_.open(target, target->getPixelsWide(), target->getPixelsHigh());
    if (gpu_) bindGpuTarget(current());
    return true;
}

void SdlRenderer::endTarget() {
    if (!targets_.canClose()) return;
    if (tracksTargets()) {
        TargetContent& c = targetContent_[current().texture->getId()];
        c.ended = c.drawn;
    }
    if (!gpu_) {
        auto* rt = static_cast<SoftRenderTarget*>(backendData(current().texture));
        if (rt && rt->recording) finishPass(rt);
    }
    targets_.close();
    if (gpu_) bindGpuTarget(current());
}

void SdlRenderer::clear(Color4B color) {
    const bool screen = !current().texture;
    if (!screen && !gpu_ && retainTargets_) {
        // A clear starts the target's content afresh: from here on its pass is recorded.
        auto* rt = static_cast<SoftRenderTarget*>(backendData(current().texture));
        if (rt && !rt->recording) {
            rt->recording = true;
            rt->pass.reset();
        }
    }
    DrawList* list = recordingList();
    if (list || (!screen && tracksTargets())) {
        uint64_t hash = hashBytes(&color, sizeof color, 0xC1EA);
        if (!screen) noteTargetDraw(hash, true);
        if (list) {
            Command c;
            c.kind = Command::Kind::Clear;
            c.color = color;
            c.bounds = SoftClamp{0, 0, current().width, current().height};
            c.hash = hash;
            record(*list, c);
            return;
        }
    }
    if (!screen) drewAtOnce();
    clearNow(color);
}

void SdlRenderer::clearNow(Color4B color) {
    uint32_t p = Image::premultiply(color);
    if (gpu_) {
        SDL_SetRenderDrawColor(sdl_, static_cast<Uint8>(p >> 16), static_cast<Uint8>(p >> 8),
                               static_cast<Uint8>(p), static_cast<Uint8>(p >> 24));
        SDL_RenderClear(sdl_);
        return;
    }
    SoftRenderTarget* rt = softTargetDataOf(current().texture);
    SDL_Surface* surface = softSurfaceOf(current().texture);
    if (!surface) return;
    if (rt && clipping_) {
        // A region of a recorded pass: whatever the region held goes.
        SoftClamp r = intersect(clip_, SoftClamp{0, 0, surface->w, surface->h});
        SDL_Rect fill{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
        if (!isEmpty(r)) SDL_FillRect(surface, &fill, p);
        rt->dirty = p == 0 ? SoftClamp{} : SoftClamp{0, 0, surface->w, surface->h};
        return;
    }
    if (rt && p == 0) {
        // Only what was drawn since the last clear can differ from transparent black.
        const SoftClamp& d = rt->dirty;
        SDL_Rect r{d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0};
        if (d.x0 < d.x1) SDL_FillRect(surface, &r, 0);
        rt->dirty = SoftClamp{};
        return;
    }
    if (!rt && clipping_) {
        SDL_Rect r{clip_.x0, clip_.y0, clip_.x1 - clip_.x0, clip_.y1 - clip_.y0};
        SDL_FillRect(surface, &r, p);
        return;
    }
    SDL_FillRect(surface, nullptr, p);
    if (rt) rt->touch(0, 0, surface->w, surface->h);
}

bool SdlRenderer::readPixels(const Texture* target, Image* out) {
    if (target && !target->isRenderTarget()) return false;
    if (!gpu_) {
        for (size_t i = 0; i < targets_.size(); ++i)
            if (target && targets_[i].texture == target) flushOpenPasses();
        SDL_Surface* s = softSurfaceOf(target);
        if (!s) return false;
        copySurface(s, out);
        return true;
    }
    SDL_Texture* tex = target ? gpuTextureOf(target) : screenTexture_;
    if (!tex) return false;
    int w = target ? target->getPixelsWide() : screenWidth_;
    int h = target ? target->getPixelsHigh() : screenHeight_;
    *out = Image(w, h);
    SDL_SetRenderTarget(sdl_, tex);
    int rc = SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, out->data(), w * 4);
    bindGpuTarget(current());
    if (rc != 0) {
        logf("renderer: the pixels cannot be read back: %s", SDL_GetError());
        return false;
    }
    return true;
}

void SdlRenderer::textureDestroyed(const Texture* texture) {
    targetContent_.erase(texture->getId());
    const int64_t id = static_cast<int64_t>(texture->getId());
    opaque_.erase(opaque_.lower_bound({id, INT64_MIN, INT64_MIN, INT64_MIN, INT64_MIN}),
                  opaque_.lower_bound({id + 1, INT64_MIN, INT64_MIN, INT64_MIN, INT64_MIN}));
}

void SdlRenderer::destroyBackendData(const Texture* texture, void* data) {
    (void)texture;
    if (gpu_) {
        if (data != kUploadFailed) SDL_DestroyTexture(static_cast<SDL_Texture*>(data));
        return;
    }
    auto* t = static_cast<SoftRenderTarget*>(data);
    freeSurface(t->surface);
    delete t;
}

}  // namespace zv
