// The renderer on SDL2: a GPU-backed window, or offscreen pixels for headless runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/backend/soft/OnDemandRenderer.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace zv {

// Both paths share everything up to the pixels (OnDemandRenderer): the design-to-pixel mapping,
// the quads and triangles, their colours and blend functions, the render targets, drawing on
// demand. They part only where pixels are made:
//
// - accelerated: SDL's GPU renderer draws the geometry, blending with custom blend modes on
//   premultiplied textures, into an offscreen screen texture that is copied to the window at
//   the end of a frame (so the screen can be read back at any time, for screenshots);
// - software: our SoftRasterizer draws into SDL surfaces (the screen; render targets are
//   OnDemandRenderer's). SDL's own software renderer cannot blend with custom factors and is
//   several times slower at the scaled and tinted drawing every frame is made of, so it is not
//   used. Headless runs are always software; a window without a usable GPU renderer draws in
//   software and shows the result through the window's surface, without loading any GL driver.
//
// Windows draw on demand; headless renderers draw every frame whole unless told otherwise.
class SdlRenderer : public OnDemandRenderer {
public:
    enum class Backend { Gpu, Software };

    // Offscreen pixels of the given size; needs no display and no video subsystem.
    static std::unique_ptr<SdlRenderer> createHeadless(int pixelsWide, int pixelsHigh);
    // A window of the given size in pixels; `windowFlags` are added to SDL_WINDOW_SHOWN. With
    // Backend::Gpu, SDL's GPU renderer draws when it can blend as the game needs (else the
    // software path does); with Backend::Software no GL is touched. nullptr, with a log line,
    // when no window can be opened.
    static std::unique_ptr<SdlRenderer> createWindow(const std::string& title, int pixelsWide,
                                                     int pixelsHigh, unsigned windowFlags = 0,
                                                     bool vsync = true,
                                                     Backend backend = Backend::Gpu);
    ~SdlRenderer() override;

    // The GL_RENDERER string of a GL context made on a hidden window of the current display
    // ("" when there is none). Loads the GL driver into the process, so a caller that wants to
    // stay small runs it in a process of its own.
    static std::string probeGlRenderer();
    // Whether a GL_RENDERER string names a driver that rasterizes on the CPU (llvmpipe,
    // softpipe, swrast).
    static bool isSoftwareGl(const std::string& glRenderer);

    // A point of the window to the frame's pixels: a software window shows its frames
    // letterboxed when the window has another size; otherwise the point is left as it is.
    void windowToFrame(float* x, float* y) const;
    // Whether a software window draws its frames straight into the window's surface (it has
    // the frame's size), so the screen's pixels are held once.
    bool drawsIntoWindowSurface() const { return screenIsWindow_; }

    bool isHeadless() const { return !window_; }
    // True when SDL's GPU renderer draws.
    bool isAccelerated() const { return gpu_; }
    SDL_Window* getWindow() const { return window_; }
    // The SDL driver in use ("opengl", …), or "software" for our own rasterizer.
    const std::string& getDriverName() const { return driver_; }

    bool readPixels(const Texture* target, Image* out) override;

protected:
    void frameStarts() override;
    void clearWholeScreen() override;
    void presentWhole() override;
    void presentRegions(const std::vector<SoftClamp>& regions, bool whole) override;
    void redrawAccelerated() override;
    bool screenReady() override;
    bool acquireTarget(const Texture* target) override;
    void targetChanged() override;
    void drawQuadsNow(const Texture* texture, const TexturedQuad* quads, size_t count,
                      const BlendFunc& blend) override;
    void drawTrianglesNow(const Texture* texture, const TexturedVertex* vertices, size_t count,
                          const BlendFunc& blend) override;
    void clearNow(Color4B color) override;
    void destroyBackendData(const Texture* texture, void* data) override;

private:
    SdlRenderer() = default;
    bool initGpu(bool vsync);
    void initSoftware(int width, int height);
    // The screen's surface was replaced (or lost): its pixels go to the drawing, whole.
    void screenSurfaceChanged();

    // Binds the texture's GPU copy and the blend for SDL_RenderGeometry; false when the
    // texture has no GPU copy.
    bool prepareGpuDraw(const Texture* texture, const BlendFunc& blend, SDL_Texture** out);
    SDL_Texture* gpuTextureOf(const Texture* texture);
    void bindGpuTarget(const Target& t);
    bool ensureScreenTexture();

    void presentSoftware(const std::vector<SoftClamp>& regions, bool whole);
    // Where the frame goes in a window surface of the given size: all of it, or letterboxed.
    SDL_Rect letterbox(int surfaceW, int surfaceH) const;
    // A software window draws straight into the window's surface when that has the frame's size
    // and pixel layout, and into pixels of its own (shown letterboxed) when not. Called before
    // a frame is drawn; a change of surface makes the frame whole.
    void followWindowSurface();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;  // the GPU renderer, or the presenter of software frames
    bool gpu_ = false;
    bool videoInitialised_ = false;
    std::string driver_ = "software";

    SDL_Surface* screen_ = nullptr;         // software: the screen's pixels
    bool screenIsWindow_ = false;           // screen_ is the window's surface, not ours
    SDL_Texture* screenTexture_ = nullptr;  // accelerated: the screen, drawn offscreen
};

}  // namespace zv
