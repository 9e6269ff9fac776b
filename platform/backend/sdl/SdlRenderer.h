// The renderer on SDL2: a GPU-backed window, or offscreen pixels for headless runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace zv {

struct SoftRenderTarget;
struct SoftTarget;

// Both paths share everything up to the pixels: the design-to-pixel mapping, the quads and
// triangles, their colours and blend functions, the render targets. They part only where
// pixels are made:
//
// - accelerated: SDL's GPU renderer draws the geometry, blending with custom blend modes on
//   premultiplied textures, into an offscreen screen texture that is copied to the window at
//   the end of a frame (so the screen can be read back at any time, for screenshots);
// - software: our SoftRasterizer draws into SDL surfaces (the screen and one per render target).
//   SDL's own software renderer cannot blend with custom factors and is several times slower at
//   the scaled and tinted drawing every frame is made of, so it is not used. Headless runs are
//   always software; a window without a usable GPU renderer draws in software and shows the
//   result through SDL's software renderer.
class SdlRenderer : public Renderer {
public:
    // Offscreen pixels of the given size; needs no display and no video subsystem.
    static std::unique_ptr<SdlRenderer> createHeadless(int pixelsWide, int pixelsHigh);
    // A window of the given size in pixels; `windowFlags` are added to SDL_WINDOW_SHOWN. nullptr,
    // with a log line, when no window can be opened.
    static std::unique_ptr<SdlRenderer> createWindow(const std::string& title, int pixelsWide,
                                                     int pixelsHigh, unsigned windowFlags = 0,
                                                     bool vsync = true);
    ~SdlRenderer() override;

    bool isHeadless() const { return !window_; }
    // True when SDL's GPU renderer draws.
    bool isAccelerated() const { return gpu_; }
    SDL_Window* getWindow() const { return window_; }
    // The SDL driver in use ("opengl", …), or "software" for our own rasterizer.
    const std::string& getDriverName() const { return driver_; }

    void beginFrame() override;
    void endFrame() override;
    Size getOutputSize() const override;
    Rect getViewRect() const override;
    void drawQuads(const Texture* texture, const TexturedQuad* quads, size_t count,
                   const BlendFunc& blend) override;
    void drawTriangles(const Texture* texture, const TexturedVertex* vertices, size_t count,
                       const BlendFunc& blend) override;
    using Renderer::drawTriangles;
    bool beginTarget(Texture* target) override;
    void endTarget() override;
    void clear(Color4B color) override;
    bool readPixels(const Texture* target, Image* out) override;
    bool drawsFromImagePixels() const override { return !gpu_; }

protected:
    void destroyBackendData(const Texture* texture, void* data) override;

private:
    struct Target {
        const Texture* texture = nullptr;  // nullptr: the screen
        int width = 0, height = 0;
    };

    SdlRenderer() = default;
    bool initGpu(bool vsync);
    void initSoftware(int width, int height);

    const Target& current() const;
    // The design point at the current target's lower-left corner.
    Vec2 currentOrigin() const;
    // Design units of the current target to its pixels.
    void toPixels(const Vec2& p, float* x, float* y) const;
    // Binds the texture's GPU copy and the blend for SDL_RenderGeometry; false when the
    // texture has no GPU copy.
    bool prepareGpuDraw(const Texture* texture, const BlendFunc& blend, SDL_Texture** out);
    struct SoftDraw;
    bool prepareSoftDraw(const Texture* texture, const BlendFunc& blend, SoftDraw* out);
    SoftTarget softTargetOf(const Texture* target);
    SDL_Surface* softSurfaceOf(const Texture* target);
    SoftRenderTarget* softTargetDataOf(const Texture* target);
    SDL_Texture* gpuTextureOf(const Texture* texture);
    void bindGpuTarget(const Target& t);
    bool canDrawFrom(const Texture* texture) const;
    bool ensureScreenTexture();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;  // the GPU renderer, or the presenter of software frames
    bool gpu_ = false;
    bool videoInitialised_ = false;
    std::string driver_ = "software";

    SDL_Surface* screen_ = nullptr;          // software: the screen's pixels
    SDL_Texture* presentTexture_ = nullptr;  // software in a window: what the presenter shows
    SDL_Texture* screenTexture_ = nullptr;   // accelerated: the screen, drawn offscreen
    int screenWidth_ = 0, screenHeight_ = 0;

    std::vector<Target> targets_;  // the screen first, then nested render targets
};

}  // namespace zv
