#include "platform/backend/sdl/SdlRenderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/backend/sdl/SoftRasterizer.h"
#include "platform/base/Log.h"
#include "platform/scene/Image.h"
#include "platform/scene/Texture.h"

namespace zv {
namespace {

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

SoftClamp clampOf(const Rect& r, int w, int h) {
    SoftClamp c{0, 0, w, h};
    if (r.size.width > 0 && r.size.height > 0) {
        c.x0 = std::max(0, static_cast<int>(std::floor(r.getMinX())));
        c.y0 = std::max(0, static_cast<int>(std::floor(r.getMinY())));
        c.x1 = std::min(w, static_cast<int>(std::ceil(r.getMaxX())));
        c.y1 = std::min(h, static_cast<int>(std::ceil(r.getMaxY())));
    }
    return c;
}

// Kept for a picture the GPU refused, so that it is reported once, not every frame.
char uploadFailedMarker;
void* const kUploadFailed = &uploadFailedMarker;

}  // namespace

// A render target in software: its pixels, and the part of them drawn into since they were
// last cleared to transparent black (everything else is known to be transparent black).
struct SoftRenderTarget {
    SDL_Surface* surface = nullptr;
    SoftClamp dirty;  // empty when x0 >= x1

    void touch(int x0, int y0, int x1, int y1) {
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, surface->w);
        y1 = std::min(y1, surface->h);
        if (x0 >= x1 || y0 >= y1) return;
        if (dirty.x0 >= dirty.x1) {
            dirty = SoftClamp{x0, y0, x1, y1};
            return;
        }
        dirty.x0 = std::min(dirty.x0, x0);
        dirty.y0 = std::min(dirty.y0, y0);
        dirty.x1 = std::max(dirty.x1, x1);
        dirty.y1 = std::max(dirty.y1, y1);
    }
};

// The pixels a set of corners can reach, rounded outwards.
template <typename V>
void touchCorners(SoftRenderTarget* t, const V* v, int n) {
    if (!t) return;
    float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, v[i].x);
        maxX = std::max(maxX, v[i].x);
        minY = std::min(minY, v[i].y);
        maxY = std::max(maxY, v[i].y);
    }
    auto lo = [](float f) { return static_cast<int>(std::max(-1.0f, std::floor(f))); };
    auto hi = [](float f) { return static_cast<int>(std::min(1e8f, std::ceil(f) + 1)); };
    if (!(minX <= maxX) || !(minY <= maxY)) return;
    t->touch(lo(minX), lo(minY), hi(maxX), hi(maxY));
}

namespace {

// Blending whose source term vanishes on a transparent black destination (source factor Zero,
// DstAlpha or DstColor) leaves such pixels as they are: it can change nothing outside the
// part of a render target drawn into so far.
bool cannotDrawOntoClear(const BlendFunc& blend) {
    BlendFactor f = blend.canonical().src;
    return f == BlendFactor::Zero || f == BlendFactor::DstAlpha || f == BlendFactor::DstColor;
}

// The part [x0, x1) × [y0, y1) of a target, addressed from its own corner.
SoftTarget subTarget(const SoftTarget& t, const SoftClamp& r) {
    SoftTarget s = t;
    s.pixels = t.pixels + static_cast<size_t>(r.y0) * t.stride + r.x0;
    s.width = r.x1 - r.x0;
    s.height = r.y1 - r.y0;
    return s;
}

SoftTarget softTargetOfSurface(SDL_Surface* s) {
    SoftTarget t;
    if (!s) return t;
    t.pixels = static_cast<uint32_t*>(s->pixels);
    t.width = s->w;
    t.height = s->h;
    t.stride = s->pitch / 4;
    return t;
}

SDL_Surface* newSurface(int w, int h) {
    // New surfaces come zeroed: transparent black.
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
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
                                                       bool vsync) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logf("no window: the video subsystem does not start: %s", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->videoInitialised_ = true;
    r->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, pixelsWide), std::max(1, pixelsHigh),
                                  SDL_WINDOW_SHOWN | windowFlags);
    if (!r->window_) {
        logf("no window: %s", SDL_GetError());
        return nullptr;
    }
    if (r->initGpu(vsync)) return r;
    r->sdl_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!r->sdl_) {
        logf("no window renderer: %s", SDL_GetError());
        return nullptr;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r->sdl_, &w, &h);
    r->initSoftware(std::max(1, w), std::max(1, h));
    if (!r->screen_) return nullptr;
    log("window renderer: no usable GPU renderer, drawing in software");
    return r;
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
    targets_.assign(1, Target{nullptr, screenWidth_, screenHeight_});
    SDL_SetRenderTarget(sdl_, screenTexture_);
    return true;
}

void SdlRenderer::initSoftware(int width, int height) {
    screen_ = newSurface(width, height);
    if (!screen_) return;
    screenWidth_ = width;
    screenHeight_ = height;
    SDL_FillRect(screen_, nullptr, 0xFF000000u);
    targets_.assign(1, Target{nullptr, width, height});
}

SdlRenderer::~SdlRenderer() {
    releaseAllTextures();
    if (presentTexture_) SDL_DestroyTexture(presentTexture_);
    if (screenTexture_) SDL_DestroyTexture(screenTexture_);
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
    if (screen_) SDL_FreeSurface(screen_);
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
    if (!targets_.empty()) targets_[0] = Target{nullptr, w, h};
    return true;
}

Rect SdlRenderer::getViewRect() const {
    float k = getPixelsPerUnit();
    if (k <= 0) return Rect();
    Vec2 o = currentOrigin();
    return Rect(o.x, o.y, current().width / k, current().height / k);
}

Vec2 SdlRenderer::currentOrigin() const {
    return current().texture ? Vec2() : getScreenOrigin();
}

Size SdlRenderer::getOutputSize() const {
    return Size(static_cast<float>(screenWidth_), static_cast<float>(screenHeight_));
}

const SdlRenderer::Target& SdlRenderer::current() const {
    return targets_.back();
}

void SdlRenderer::beginFrame() {
    if (targets_.size() > 1) {
        log("renderer: a render target was left open at the start of a frame; closing it");
        targets_.resize(1);
    }
    if (gpu_) {
        ensureScreenTexture();
        SDL_SetRenderTarget(sdl_, screenTexture_);
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        SDL_RenderClear(sdl_);
        return;
    }
    SDL_FillRect(screen_, nullptr, 0xFF000000u);
}

void SdlRenderer::endFrame() {
    if (targets_.size() > 1) {
        log("renderer: a render target was left open at the end of a frame; closing it");
        targets_.resize(1);
        if (gpu_) SDL_SetRenderTarget(sdl_, screenTexture_);
    }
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
    if (!presentTexture_) {
        presentTexture_ =
            SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              screenWidth_, screenHeight_);
        if (!presentTexture_) {
            logf("window renderer: cannot show frames: %s", SDL_GetError());
            return;
        }
    }
    SDL_UpdateTexture(presentTexture_, nullptr, screen_->pixels, screen_->pitch);
    SDL_RenderClear(sdl_);
    SDL_RenderCopy(sdl_, presentTexture_, nullptr, nullptr);
    SDL_RenderPresent(sdl_);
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

bool SdlRenderer::canDrawFrom(const Texture* texture) const {
    if (!texture || !texture->isRenderTarget()) return true;
    for (const Target& t : targets_)
        if (t.texture == texture) {
            log("renderer: a render target cannot be drawn into itself");
            return false;
        }
    return true;
}

// What a software draw needs: the target's pixels (only its drawn part when the blend cannot
// draw onto a cleared target), where that part lies, and the source pixels.
struct SdlRenderer::SoftDraw {
    SoftTarget dst;
    SoftRenderTarget* into = nullptr;
    float ox = 0, oy = 0;
    SoftSource src;
    int tw = 1, th = 1;
};

bool SdlRenderer::prepareSoftDraw(const Texture* texture, const BlendFunc& blend, SoftDraw* out) {
    SoftTarget dst = softTargetOf(current().texture);
    if (!dst.pixels) return false;
    SoftRenderTarget* into = softTargetDataOf(current().texture);
    // Pixels of the target to offset vertices by when drawing into only part of it.
    float ox = 0, oy = 0;
    if (into && cannotDrawOntoClear(blend)) {
        if (into->dirty.x0 >= into->dirty.x1) return false;
        dst = subTarget(dst, into->dirty);
        ox = static_cast<float>(into->dirty.x0);
        oy = static_cast<float>(into->dirty.y0);
        into = nullptr;
    }
    SoftSource src;
    int tw = 1, th = 1;
    if (texture) {
        if (texture->isRenderTarget()) {
            SoftRenderTarget* rt = softTargetDataOf(texture);
            if (!rt) return false;
            SDL_Surface* s = rt->surface;
            src.pixels = static_cast<const uint32_t*>(s->pixels);
            src.width = s->w;
            src.height = s->h;
            src.stride = s->pitch / 4;
            src.hasActive = true;
            src.active = rt->dirty;
        } else {
            const Image* image = texture->getImage();
            if (!image || image->empty()) return false;
            src.pixels = image->data();
            src.width = image->width();
            src.height = image->height();
            src.stride = image->width();
        }
        tw = src.width;
        th = src.height;
    }
    out->dst = dst;
    out->into = into;
    out->ox = ox;
    out->oy = oy;
    out->src = src;
    out->tw = tw;
    out->th = th;
    return true;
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

void SdlRenderer::drawQuads(const Texture* texture, const TexturedQuad* quads, size_t count,
                            const BlendFunc& blend) {
    if (!quads || count == 0 || !canDrawFrom(texture)) return;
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
    SoftDraw draw;
    if (!prepareSoftDraw(texture, blend, &draw)) return;
    SoftTarget& dst = draw.dst;
    SoftRenderTarget* into = draw.into;
    const float ox = draw.ox + left, oy = draw.oy;
    SoftSource& src = draw.src;
    const int tw = draw.tw, th = draw.th;
    for (size_t q = 0; q < count; ++q) {
        const TexturedQuad& quad = quads[q];
        SoftVertex v[4];
        uint32_t color = Image::premultiply(quad.color);
        for (int i = 0; i < 4; ++i) {
            v[i].x = quad.corners[i].x * k - ox;
            v[i].y = height - quad.corners[i].y * k - oy;
            v[i].u = quad.texCoords[i].u * tw;
            v[i].v = quad.texCoords[i].v * th;
            v[i].color = color;
        }
        touchCorners(into, v, 4);
        SoftRasterizer::drawQuad(dst, texture ? &src : nullptr, v, clampOf(quad.sourceRect, tw, th),
                                 blend);
    }
}

void SdlRenderer::drawTriangles(const Texture* texture, const TexturedVertex* vertices,
                                size_t count, const BlendFunc& blend) {
    count -= count % 3;
    if (!vertices || count == 0 || !canDrawFrom(texture)) return;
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
    SoftDraw draw;
    if (!prepareSoftDraw(texture, blend, &draw)) return;
    SoftTarget& dst = draw.dst;
    SoftRenderTarget* into = draw.into;
    const float ox = draw.ox + left, oy = draw.oy;
    SoftSource& src = draw.src;
    const int tw = draw.tw, th = draw.th;
    SoftClamp clamp{0, 0, tw, th};
    for (size_t i = 0; i < count; i += 3) {
        SoftVertex v[3];
        for (int j = 0; j < 3; ++j) {
            const TexturedVertex& in = vertices[i + j];
            v[j].x = in.position.x * k - ox;
            v[j].y = height - in.position.y * k - oy;
            v[j].u = in.texCoords.u * tw;
            v[j].v = in.texCoords.v * th;
            v[j].color = Image::premultiply(in.color);
        }
        touchCorners(into, v, 3);
        SoftRasterizer::drawTriangle(dst, texture ? &src : nullptr, v[0], v[1], v[2], clamp, blend);
    }
}

bool SdlRenderer::beginTarget(Texture* target) {
    if (!target || !target->isRenderTarget()) {
        log("renderer: beginTarget needs a render target");
        return false;
    }
    for (const Target& t : targets_)
        if (t.texture == target) {
            log("renderer: this render target is already being drawn into");
            return false;
        }
    if (gpu_) {
        if (!gpuTextureOf(target)) return false;
    } else if (!softSurfaceOf(target)) {
        return false;
    }
    targets_.push_back(Target{target, target->getPixelsWide(), target->getPixelsHigh()});
    if (gpu_) bindGpuTarget(current());
    return true;
}

void SdlRenderer::endTarget() {
    if (targets_.size() <= 1) {
        log("renderer: endTarget without beginTarget");
        return;
    }
    targets_.pop_back();
    if (gpu_) bindGpuTarget(current());
}

void SdlRenderer::clear(Color4B color) {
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
    if (rt && p == 0) {
        // Only what was drawn since the last clear can differ from transparent black.
        const SoftClamp& d = rt->dirty;
        SDL_Rect r{d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0};
        if (d.x0 < d.x1) SDL_FillRect(surface, &r, 0);
        rt->dirty = SoftClamp{};
        return;
    }
    SDL_FillRect(surface, nullptr, p);
    if (rt) rt->touch(0, 0, surface->w, surface->h);
}

bool SdlRenderer::readPixels(const Texture* target, Image* out) {
    if (target && !target->isRenderTarget()) return false;
    if (!gpu_) {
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

void SdlRenderer::destroyBackendData(const Texture* texture, void* data) {
    if (gpu_) {
        if (data != kUploadFailed) SDL_DestroyTexture(static_cast<SDL_Texture*>(data));
        return;
    }
    auto* t = static_cast<SoftRenderTarget*>(data);
    SDL_FreeSurface(t->surface);
    delete t;
}

}  // namespace zv
