/*
 * Draws and shows frames with SDL, either through an accelerated SDL renderer or in software on a
 * 32-bit surface. createWindow() tries initGpu() when asked and falls back to the window's
 * surface; gpu_ then steers the drawing calls to SDL geometry or to OnDemandRenderer. On the GPU,
 * frames are composed in screenTexture_, which is copied to the window, and code that binds
 * another target has to bind the current one again. In software, screen_ is either memory of our
 * own or the window's surface itself, and screenIsWindow_ tells which, and so who frees it.
 */
#include "platform/backend/sdl/SdlRenderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/base/Log.h"
#include "platform/base/PixelMemory.h"
#include "platform/scene/Image.h"
#include "platform/scene/Texture.h"

namespace zv {
namespace {

// Without a default label a compiler can warn when a factor is added but not mapped here. A value
// outside the enum ends as One.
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

// SDL wants the channels apart, so the packed 0xAARRGGBB is shifted and each cast keeps the low
// byte: 0x80402010 becomes r 0x40, g 0x20, b 0x10, a 0x80. The colour has to be premultiplied like
// the texels it multiplies.
SDL_Color premultipliedColor(Color4B c) {
    uint32_t p = Image::premultiply(c);
    return SDL_Color{static_cast<Uint8>(p >> 16), static_cast<Uint8>(p >> 8), static_cast<Uint8>(p),
                     static_cast<Uint8>(p >> 24)};
}

// Kept for a picture the GPU refused, so that it is reported once, not every frame.
char uploadFailedMarker;
void* const kUploadFailed = &uploadFailedMarker;

// SDL's pitch counts bytes and the stride counts pixels, so a row of 400 bytes has a stride of
// 100. The pixels stay the surface's: the target is valid only as long as the surface is.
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
    // Widened before multiplying, since 30000 x 30000 x 4 no longer fits in an int.
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    void* pixels = PixelMemory::allocate(bytes);
    if (!pixels) {
        SDL_SetError("out of memory for %dx%d pixels", w, h);
        return nullptr;
    }
    // A surface made from given pixels does not own them, so on failure here, and later in
    // freeSurface(), the memory is released separately.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) PixelMemory::release(pixels, bytes);
    return s;
}

// Only for surfaces from newSurface(). The pointer and size are read before the surface goes, and
// pitch times height gives back the byte count that was allocated, because newSurface() sets the
// pitch to w * 4.
void freeSurface(SDL_Surface* s) {
    if (!s) return;
    void* pixels = s->pixels;
    const size_t bytes = static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h);
    SDL_FreeSurface(s);
    PixelMemory::release(pixels, bytes);
}

}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::createHeadless(int pixelsWide, int pixelsHigh) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    // Sizes below 1 are raised to 1, as newSurface() refuses them. With no window_, the present
    // calls return at once and the frames are reached through readPixels().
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
    // Set before anything else can fail, so that the destructor run by an early return also stops
    // the video subsystem.
    r->videoInitialised_ = true;
    if (backend == Backend::Gpu) windowFlags |= SDL_WINDOW_OPENGL;
    r->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, pixelsWide), std::max(1, pixelsHigh),
                                  SDL_WINDOW_SHOWN | windowFlags);
    if (!r->window_) {
        logf("no window: %s", SDL_GetError());
        return nullptr;
    }
    r->setDrawOnDemand(true);
    if (backend == Backend::Gpu && r->initGpu(vsync)) return r;
    // The window's own surface shows the software frames. Left to itself SDL would back that
    // surface with a GL texture; the hint keeps it in shared memory with the display server, so
    // no GL driver is loaded.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SDL does not allow a window's surface and a renderer on the same window, which is why
    // initGpu() destroys its renderer whenever it fails.
    SDL_Surface* surface = SDL_GetWindowSurface(r->window_);
    if (!surface) {
        logf("no window surface: %s", SDL_GetError());
        return nullptr;
    }
    // The surface's size is taken, not the requested one, because the window may have come out
    // different. The frame starts in our own pixels; followWindowSurface() moves it into the
    // window's surface when that layout fits.
    r->initSoftware(std::max(1, surface->w), std::max(1, surface->h));
    if (!r->screen_) return nullptr;
    if (backend == Backend::Gpu)
        log("window renderer: no usable GPU renderer, drawing in software");
    return r;
}

// Asks a hidden one-pixel window's GL context for its renderer string. A step that fails leaves
// the name empty, and what was made up to then is still taken down.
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
            // Copied while the context lives, since the text belongs to the GL driver.
            if (text) name = reinterpret_cast<const char*>(text);
            SDL_GL_DeleteContext(gl);
        }
        SDL_DestroyWindow(w);
    }
    // SDL counts the starts of a subsystem, so this undoes only the start above and leaves video
    // running for a window that already uses it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return name;
}

bool SdlRenderer::isSoftwareGl(const std::string& glRenderer) {
    std::string lower;
    // The cast to unsigned char is needed because tolower() is undefined for negative values,
    // which a plain char above 127 may be.
    for (char c : glRenderer)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (lower.find(cpu) != std::string::npos) return true;
    return false;
}

bool SdlRenderer::initGpu(bool vsync) {
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    sdl_ = SDL_CreateRenderer(window_, -1, flags);
    if (!sdl_) return false;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl_, &info);
    // SDL's own software renderer is turned down, since this class has a software path of its own.
    // Render targets are required because the screen itself is a target texture.
    bool ok = info.name && std::strcmp(info.name, "software") != 0 &&
              (info.flags & SDL_RENDERER_TARGETTEXTURE);
    if (ok) {
        // The light sweep needs {DstAlpha, OneMinusSrcAlpha}; a renderer that cannot blend with
        // custom factors cannot draw this game.
        SDL_Texture* probe =
            SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
        // Setting the mode on a real texture is the test: SDL refuses a custom blend mode the
        // renderer does not support, and reading it back confirms that it was taken.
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
    setAccelerated(true);
    // This also sets the screen size that targets_.reset() uses below. If it fails, the flags, the
    // driver name and the renderer are all put back, so that createWindow() can go on in software.
    if (!ensureScreenTexture()) {
        logf("window renderer \"%s\": no screen texture: %s", driver_.c_str(), SDL_GetError());
        gpu_ = false;
        setAccelerated(false);
        driver_ = "software";
        SDL_DestroyRenderer(sdl_);
        sdl_ = nullptr;
        return false;
    }
    targets_.reset(screenWidth(), screenHeight());
    SDL_SetRenderTarget(sdl_, screenTexture_);
    return true;
}

// On failure screen_ stays null, which is what both callers test. The fill makes the zeroed,
// transparent memory opaque black.
void SdlRenderer::initSoftware(int width, int height) {
    screen_ = newSurface(width, height);
    if (!screen_) return;
    SDL_FillRect(screen_, nullptr, 0xFF000000u);
    setScreen(softTargetOfSurface(screen_));
}

// To be called whenever screen_ points to other pixels. Without pixels the target still keeps the
// screen's size. The new buffer does not hold the last frame, so redrawing only what changed would
// leave the rest wrong; invalidate() asks for a whole frame.
void SdlRenderer::screenSurfaceChanged() {
    if (screen_)
        setScreen(softTargetOfSurface(screen_));
    else
        setScreen(SoftTarget{nullptr, screenWidth(), screenHeight(), screenWidth()});
    invalidate();
}

// Textures go before the SDL renderer that made them, and the renderer before its window. A
// screen_ that is the window's surface is left alone, because SDL frees it with the window.
SdlRenderer::~SdlRenderer() {
    releaseAllTextures();
    if (screenTexture_) SDL_DestroyTexture(screenTexture_);
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
    if (screen_ && !screenIsWindow_) freeSurface(screen_);
    if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Makes the screen texture again only when the output size has changed. If creation fails,
// screenTexture_ is null and the old size stays, so the next call tries again. A new texture holds
// no frame, so callers must draw it whole.
bool SdlRenderer::ensureScreenTexture() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdl_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    if (screenTexture_ && w == screenWidth() && h == screenHeight()) return true;
    if (screenTexture_) SDL_DestroyTexture(screenTexture_);
    screenTexture_ =
        SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!screenTexture_) return false;
    // The finished frame is copied over the window as it is; blending would mix in what lies below
    // wherever its alpha is under 255.
    SDL_SetTextureBlendMode(screenTexture_, SDL_BLENDMODE_NONE);
    setScreenSize(w, h);
    return true;
}

void SdlRenderer::frameStarts() {
    if (window_ && !gpu_) followWindowSurface();
}

void SdlRenderer::clearWholeScreen() {
    if (!gpu_) {
        OnDemandRenderer::clearWholeScreen();
        return;
    }
    // May replace the texture after a resize, so the target is bound afterwards and not before.
    ensureScreenTexture();
    SDL_SetRenderTarget(sdl_, screenTexture_);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
}

void SdlRenderer::presentWhole() {
    if (!window_) return;
    if (gpu_) {
        SDL_SetRenderTarget(sdl_, nullptr);
        // A letterboxed frame (a window of another shape) leaves bars that must be black.
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        SDL_RenderClear(sdl_);
        SDL_RenderCopy(sdl_, screenTexture_, nullptr, nullptr);
        SDL_RenderPresent(sdl_);
        // Bound again at once, since later drawing goes to whatever target is bound.
        SDL_SetRenderTarget(sdl_, screenTexture_);
        return;
    }
    presentSoftware({}, true);
}

// Does nothing on the GPU path, where screen_ stays null.
void SdlRenderer::presentRegions(const std::vector<SoftClamp>& regions, bool whole) {
    presentSoftware(regions, whole);
}

void SdlRenderer::redrawAccelerated() {
    // The screen texture is bound and cleared before the replay, so nothing of the previous frame
    // shows through.
    SDL_SetRenderTarget(sdl_, screenTexture_);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
    replayFrame();
    SDL_SetRenderTarget(sdl_, nullptr);
    SDL_RenderCopy(sdl_, screenTexture_, nullptr, nullptr);
    SDL_RenderPresent(sdl_);
    SDL_SetRenderTarget(sdl_, screenTexture_);
}

bool SdlRenderer::screenReady() {
    return !gpu_ || ensureScreenTexture();
}

bool SdlRenderer::acquireTarget(const Texture* target) {
    return gpu_ ? gpuTextureOf(target) != nullptr : OnDemandRenderer::acquireTarget(target);
}

void SdlRenderer::targetChanged() {
    if (gpu_) bindGpuTarget(current());
}

// Fits the frame into a surface at the largest scale that keeps its shape. An 800x600 frame in a
// 1600x1400 surface has k = min(2, 2.33) = 2, so it becomes 1600x1200 at (0, 100).
SDL_Rect SdlRenderer::letterbox(int surfaceW, int surfaceH) const {
    if (screenWidth() <= 0 || screenHeight() <= 0) return SDL_Rect{0, 0, 0, 0};
    double k = std::min(static_cast<double>(surfaceW) / screenWidth(),
                        static_cast<double>(surfaceH) / screenHeight());
    int w = static_cast<int>(screenWidth() * k), h = static_cast<int>(screenHeight() * k);
    return SDL_Rect{(surfaceW - w) / 2, (surfaceH - h) / 2, w, h};
}

// The inverse of letterbox() for points such as taps. With that 800x600 frame in a 1600x1400
// window, (800, 700) maps to (400, 300). A point on a bar falls outside the frame: y = 50 gives
// -25. GPU frames and windows of the frame's own size leave the point unchanged.
void SdlRenderer::windowToFrame(float* x, float* y) const {
    if (gpu_ || !window_ || screenWidth() <= 0) return;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (ww == screenWidth() && wh == screenHeight()) return;
    SDL_Rect to = letterbox(ww, wh);
    if (to.w <= 0 || to.h <= 0) return;
    *x = (*x - to.x) * screenWidth() / static_cast<float>(to.w);
    *y = (*y - to.y) * screenHeight() / static_cast<float>(to.h);
}

namespace {
// A window surface our pixels can be drawn into as they are.
bool drawableAsScreen(const SDL_Surface* s, int w, int h) {
    // The masks match the 0xAARRGGBB layout. The pitch must be a multiple of 4 because strides are
    // counted in pixels, and a surface that needs locking is refused because its pixel pointer is
    // kept between calls.
    return s && s->w == w && s->h == h && s->format->BytesPerPixel == 4 &&
           s->format->Rmask == 0x00FF0000u && s->format->Gmask == 0x0000FF00u &&
           s->format->Bmask == 0x000000FFu && s->pitch % 4 == 0 && !SDL_MUSTLOCK(s);
}
}  // namespace

void SdlRenderer::followWindowSurface() {
    // Asking for the surface frees the old one after a resize, so screen_ is not touched
    // until it is known to be current.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (screenIsWindow_ && surface == screen_ &&
        drawableAsScreen(surface, screenWidth(), screenHeight()))
        return;
    // Our own pixels are given up for the window's surface, which saves a copy per frame. A former
    // window surface is only forgotten, never freed, as it belongs to SDL.
    if (drawableAsScreen(surface, screenWidth(), screenHeight())) {
        if (screen_ && !screenIsWindow_) freeSurface(screen_);
        screen_ = surface;
        screenIsWindow_ = true;
        screenSurfaceChanged();
        return;
    }
    if (!screenIsWindow_ && screen_) return;  // already our own pixels, shown letterboxed
    // Reached when the window's surface was the screen and no longer fits, or when there are no
    // pixels yet. The frame keeps its size and is shown scaled from here on.
    screen_ = newSurface(screenWidth(), screenHeight());
    screenIsWindow_ = false;
    if (!screen_) {
        screenSurfaceChanged();
        logf("window renderer: no %dx%d frame: %s", screenWidth(), screenHeight(), SDL_GetError());
        return;
    }
    SDL_FillRect(screen_, nullptr, 0xFF000000u);
    screenSurfaceChanged();
}

// Shows the frame in one of three ways: drawn in place it is only announced to SDL, in a window of
// another size it is scaled whole whatever the regions say, and otherwise just the changed
// rectangles are copied.
void SdlRenderer::presentSoftware(const std::vector<SoftClamp>& regions, bool whole) {
    if (!window_ || !screen_) return;
    if (screenIsWindow_) {
        // Drawn in place: only shown. A surface lost meanwhile fails here, and the next frame
        // is drawn whole on a new one.
        std::vector<SDL_Rect> rects;
        if (whole)
            rects.push_back(SDL_Rect{0, 0, screenWidth(), screenHeight()});
        else
            for (const SoftClamp& r : regions)
                rects.push_back(SDL_Rect{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
        if (SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) !=
            0)
            invalidate();
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) {
        logf("window renderer: cannot show frames: %s", SDL_GetError());
        return;
    }
    // The blits below must copy pixels, not blend them by their alpha.
    SDL_SetSurfaceBlendMode(screen_, SDL_BLENDMODE_NONE);
    if (surface->w != screen_->w || surface->h != screen_->h) {
        // A window of another size (resized, or full screen) shows the frame scaled to fit,
        // centred between black bars.
        SDL_Rect to = letterbox(surface->w, surface->h);
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        if (to.w > 0 && to.h > 0) SDL_BlitScaled(screen_, nullptr, surface, &to);
        if (SDL_UpdateWindowSurface(window_) != 0) invalidate();
        return;
    }
    std::vector<SDL_Rect> rects;
    if (whole) {
        rects.push_back(SDL_Rect{0, 0, screen_->w, screen_->h});
    } else {
        for (const SoftClamp& r : regions)
            rects.push_back(SDL_Rect{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
    }
    // With equal colour masks the rows can be copied byte for byte; any other layout goes through
    // SDL_BlitSurface, which converts.
    const bool sameLayout =
        surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0x00FF0000u &&
        surface->format->Gmask == 0x0000FF00u && surface->format->Bmask == 0x000000FFu;
    for (SDL_Rect& rect : rects) {
        SDL_Rect fit{0, 0, std::min(screen_->w, surface->w), std::min(screen_->h, surface->h)};
        // A rectangle wholly outside becomes empty but stays in the list, since the list is passed
        // on as a whole below.
        if (!SDL_IntersectRect(&rect, &fit, &rect)) {
            rect = SDL_Rect{0, 0, 0, 0};
            continue;
        }
        if (!sameLayout) {
            // A separate copy, because SDL_BlitSurface writes the clipped rectangle back into its
            // destination argument.
            SDL_Rect to = rect;
            SDL_BlitSurface(screen_, &rect, surface, &to);
            continue;
        }
        if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
        // Copied row by row, as the pitches may differ and the rectangle may be narrower than the
        // surface. With a pitch of 3200, a rectangle at (10, 2) starts at byte 2 * 3200 + 10 * 4 =
        // 6440.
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
        invalidate();
    }
}

// Returns the texture's GPU copy, made on first use and kept as its backend data. A render target
// starts out cleared, a picture is uploaded from its image. Null means there is nothing to draw
// with, and callers skip the draw.
SDL_Texture* SdlRenderer::gpuTextureOf(const Texture* texture) {
    void* known = backendData(texture);
    if (known == kUploadFailed) return nullptr;
    if (known) return static_cast<SDL_Texture*>(known);
    int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    SDL_Texture* t = nullptr;
    if (texture->isRenderTarget()) {
        t = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (t) {
            // A new target texture has undefined contents, so it is cleared to transparent.
            // Clearing needs it bound, which disturbs the target in use. The data is stored before
            // the rebinding, so that bindGpuTarget() finds this texture if it is itself the
            // current target.
            SDL_SetRenderTarget(sdl_, t);
            SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
            SDL_RenderClear(sdl_);
            setBackendData(texture, t);
            bindGpuTarget(current());
        }
    } else if (const Image* image = texture->getImage()) {
        t = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (t) {
            // SDL copies the pixels during this call, so the image's own can be dropped
            // afterwards.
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

// Looks only at data that already exists. Calling gpuTextureOf() here would recurse, since that
// function calls this one. Without a texture the drawing goes to the screen.
void SdlRenderer::bindGpuTarget(const Target& t) {
    void* known = t.texture ? backendData(t.texture) : nullptr;
    SDL_Texture* tex = known == kUploadFailed ? nullptr : static_cast<SDL_Texture*>(known);
    SDL_SetRenderTarget(sdl_, tex ? tex : screenTexture_);
}

// False means the picture has no GPU texture and the draw is to be skipped; a null texture is
// valid and draws plain colour. SDL takes the blend mode from the texture when there is one and
// from the renderer otherwise. The modulation is reset so that only the vertex colours tint.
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

void SdlRenderer::drawQuadsNow(const Texture* texture, const TexturedQuad* quads, size_t count,
                               const BlendFunc& blend) {
    if (!gpu_) {
        OnDemandRenderer::drawQuadsNow(texture, quads, count, blend);
        return;
    }
    // Units become pixels and y is turned over, since the scene counts up from the bottom and SDL
    // down from the top. With k = 2, a target 600 pixels high and origin (5, 5), left is 10 and
    // height 610, so the point (10, 20) lands at (10, 570).
    const float k = getPixelsPerUnit();
    const Vec2 o = currentOrigin();
    const float left = o.x * k;
    const float height = static_cast<float>(current().height) + o.y * k;
    {
        SDL_Texture* tex = nullptr;
        if (!prepareGpuDraw(texture, blend, &tex)) return;
        // Kept between calls so that the buffers' memory is reused; resize() sets the exact length
        // for this batch.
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
            // Two triangles share the diagonal from corner 0 to corner 2, so the corners must go
            // round the quad in order. The second quad of a batch gets the indices 4, 5, 6, 4, 6,
            // 7.
            static const int kOrder[6] = {0, 1, 2, 0, 2, 3};
            for (int i = 0; i < 6; ++i) indices[q * 6 + i] = static_cast<int>(q * 4) + kOrder[i];
        }
        SDL_RenderGeometry(sdl_, tex, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
        return;
    }
}

void SdlRenderer::drawTrianglesNow(const Texture* texture, const TexturedVertex* vertices,
                                   size_t count, const BlendFunc& blend) {
    if (!gpu_) {
        OnDemandRenderer::drawTrianglesNow(texture, vertices, count, blend);
        return;
    }
    const float k = getPixelsPerUnit();
    const Vec2 o = currentOrigin();
    const float left = o.x * k;
    const float height = static_cast<float>(current().height) + o.y * k;
    {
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
        // Without indices SDL takes each three vertices in turn as a triangle, so count has to be
        // a multiple of three. Unlike a quad, each vertex brings its own colour.
        SDL_RenderGeometry(sdl_, tex, out.data(), static_cast<int>(count), nullptr, 0);
        return;
    }
}

void SdlRenderer::clearNow(Color4B color) {
    if (!gpu_) {
        OnDemandRenderer::clearNow(color);
        return;
    }
    // Targets hold premultiplied pixels, so the clear colour must be too: white at alpha 128 is
    // stored as 128 in all four channels. SDL_RenderClear replaces the pixels whatever the blend
    // mode.
    uint32_t p = Image::premultiply(color);
    SDL_SetRenderDrawColor(sdl_, static_cast<Uint8>(p >> 16), static_cast<Uint8>(p >> 8),
                           static_cast<Uint8>(p), static_cast<Uint8>(p >> 24));
    SDL_RenderClear(sdl_);
}

// A null target reads the screen. On the GPU the image is replaced before the read, so a failed
// read has already overwritten what the caller passed in.
bool SdlRenderer::readPixels(const Texture* target, Image* out) {
    if (!gpu_) return OnDemandRenderer::readPixels(target, out);
    if (target && !target->isRenderTarget()) return false;
    SDL_Texture* tex = target ? gpuTextureOf(target) : screenTexture_;
    if (!tex) return false;
    int w = target ? target->getPixelsWide() : screenWidth();
    int h = target ? target->getPixelsHigh() : screenHeight();
    *out = Image(w, h);
    SDL_SetRenderTarget(sdl_, tex);
    int rc = SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, out->data(), w * 4);
    // Done before the result is looked at, so that a failed read also leaves the current target
    // bound.
    bindGpuTarget(current());
    if (rc != 0) {
        logf("renderer: the pixels cannot be read back: %s", SDL_GetError());
        return false;
    }
    return true;
}

void SdlRenderer::destroyBackendData(const Texture* texture, void* data) {
    if (!gpu_) {
        OnDemandRenderer::destroyBackendData(texture, data);
        return;
    }
    // The marker is only an address to compare with, not an SDL texture, so it must not reach SDL.
    if (data != kUploadFailed) SDL_DestroyTexture(static_cast<SDL_Texture*>(data));
}

}  // namespace zv
