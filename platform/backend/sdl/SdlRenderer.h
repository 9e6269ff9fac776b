// The renderer on SDL2: a GPU-backed window, or offscreen pixels for headless runs.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/backend/sdl/SoftRasterizer.h"
#include "platform/scene/RenderTargetStack.h"
#include "platform/scene/Renderer.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace zv {

class SoftDraw;
struct SoftRenderTarget;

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
//   result through the window's surface, without loading any GL driver.
//
// Drawing on demand (on for windows): what a frame draws on the screen is recorded and compared
// with the frame on show. A frame that draws the same is neither drawn nor presented; otherwise
// the software path redraws and presents only the regions that differ, the GPU path the whole
// frame. A render target counts as changed only when what was drawn into it since it was last
// cleared differs from the time before, so a target redrawn from unchanged inputs leaves the
// pictures that show it unchanged.
//
// Retained render targets (software, on by default, drawing on demand or not): a pass into a
// render target that starts with a clear is recorded and drawn at endTarget(), only in the
// regions where it differs from the target's previous pass, so a target redrawn with one small
// thing moved costs that thing. On the screen, a picture of a render target then changes only
// where the target changed, not over all of the picture.
class SdlRenderer : public Renderer {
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

    // Drawing on demand (see above); switching it on or off makes the next frame whole.
    void setDrawOnDemand(bool onDemand);
    bool isDrawOnDemand() const { return onDemand_; }
    // Retained render targets (see above); off, every pass is drawn whole as it comes.
    void setRetainedTargets(bool retained);
    // The next frame is drawn and presented whole (after an expose or a lost surface).
    void invalidate() { wholeFrame_ = true; }
    // A point of the window to the frame's pixels: a software window shows its frames
    // letterboxed when the window has another size; otherwise the point is left as it is.
    void windowToFrame(float* x, float* y) const;
    // Whether a software window draws its frames straight into the window's surface (it has
    // the frame's size), so the screen's pixels are held once.
    bool drawsIntoWindowSurface() const { return screenIsWindow_; }
    // Frames presented, and screen pixels redrawn for them, since the renderer was made.
    uint64_t getFramesPresented() const { return framesPresented_; }
    uint64_t getPixelsRedrawn() const { return pixelsRedrawn_; }
    // Pixels of render targets redrawn by recorded passes (software) since it was made.
    uint64_t getTargetPixelsRedrawn() const { return targetPixelsRedrawn_; }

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
    bool lastFrameWasAmbient() const override { return lastFrameAmbient_; }

protected:
    void destroyBackendData(const Texture* texture, void* data) override;
    void textureDestroyed(const Texture* texture) override;

private:
    friend struct SoftRenderTarget;
    struct Command;
    // A recorded draw as it was last drawn: what it looked like and the pixels it could change.
    struct Shown {
        uint64_t hash;
        SoftClamp bounds;
        bool ambient;
    };
    // Draws kept until they are drawn: a frame's on the screen, or a pass into a render target.
    struct DrawList {
        std::vector<Command> commands;
        std::vector<TexturedQuad> quads;
        std::vector<TexturedVertex> vertices;
        void reset();
    };
    // A render target's content, named by the hash of what was drawn into it since it was
    // last cleared: the same draws give the same name. Kept by texture, so that it outlives
    // the target's pixels when the texture moves between renderers.
    struct TargetContent {
        uint64_t drawn = 0;  // so far
        uint64_t ended = 0;  // when the target was last closed
        // The draws of its last recorded pass, when its pixels are what they drew.
        bool hasShown = false;
        std::vector<Shown> shown;
        // Changed since the screen's frame `changedSerial`; all of it when `changedAll`; by
        // ambient draws alone when `changedAmbient`.
        uint64_t changedSerial = 0;
        bool changedAll = false;
        bool changedAmbient = true;
        std::vector<SoftClamp> changed;
    };
    using Target = RenderTargetStack::Target;

    SdlRenderer() = default;
    bool initGpu(bool vsync);
    void initSoftware(int width, int height);

    const Target& current() const { return targets_.current(); }
    // The design point at the current target's lower-left corner.
    Vec2 currentOrigin() const;
    // Design units of the current target to its pixels.
    void toPixels(const Vec2& p, float* x, float* y) const;
    // Binds the texture's GPU copy and the blend for SDL_RenderGeometry; false when the
    // texture has no GPU copy.
    bool prepareGpuDraw(const Texture* texture, const BlendFunc& blend, SDL_Texture** out);
    // Readies a draw of the CPU rasterizer into the current target, within the clip when
    // replaying a region.
    bool prepareSoftDraw(const Texture* texture, const BlendFunc& blend, SoftDraw* out);
    SoftTarget softTargetOf(const Texture* target);
    SDL_Surface* softSurfaceOf(const Texture* target);
    SoftRenderTarget* softTargetDataOf(const Texture* target);
    SDL_Texture* gpuTextureOf(const Texture* texture);
    void bindGpuTarget(const Target& t);
    bool ensureScreenTexture();

    void drawQuadsNow(const Texture* texture, const TexturedQuad* quads, size_t count,
                      const BlendFunc& blend);
    void drawTrianglesNow(const Texture* texture, const TexturedVertex* vertices, size_t count,
                          const BlendFunc& blend);
    void clearNow(Color4B color);
    // Where the current draw goes to be kept (the screen's frame, or a render target's pass);
    // nullptr when it is drawn at once.
    DrawList* recordingList();
    // Whether draws into render targets are hashed for their content.
    bool tracksTargets() const { return onDemand_ || (retainTargets_ && !gpu_); }
    // Hash of a draw as it looks: texture (with a target's content unless `withContent` is
    // false), blend, geometry.
    uint64_t drawHash(const Texture* texture, const BlendFunc& blend, const void* data,
                      size_t bytes, bool withContent) const;
    // Notes a draw or clear into the current render target for its content hash.
    void noteTargetDraw(uint64_t hash, bool clears);
    // Pixels of the current target that vertices can reach.
    template <typename Positions>
    SoftClamp boundsOf(size_t n, Positions at) const;
    void record(DrawList& list, Command c);
    // Hashes a draw of quads or triangles for the current target's content and keeps it in the
    // list being recorded; false when it is to be drawn at once instead.
    template <typename Item>
    bool recordDraw(const Texture* texture, const BlendFunc& blend, const Item* items,
                    size_t count);
    // The current target drew at once: its history is unknown and all of it changed.
    void drewAtOnce();
    // Draws the recorded passes of render targets that are still open, at once, so that their
    // pixels are current (before another target is drawn, or a target's pixels are read).
    void flushOpenPasses();
    // The end of a recorded pass into the current target: drawn where it differs.
    void finishPass(SoftRenderTarget* rt);
    void replay(const DrawList& list);
    // The pixels of the current render target a recorded draw marks as drawn into.
    SoftClamp touchOf(const Command& c, const DrawList& list, const SoftRenderTarget* rt) const;
    // Whether the texels of a picture's source rect are all opaque (remembered per picture).
    bool isOpaque(const Texture* texture, const Rect& sourceRect);
    // Whether a recorded draw sets every pixel of a region of the screen regardless of what
    // was there: an upright quad over all of it, blended normally or replacing, whose texels
    // there are opaque (a render target's as they are now).
    bool coversOpaquely(const Command& c, const DrawList& list, const SoftClamp& region);
    // Notes changed pixels of a render target (all of them for nullptr) for the screen's
    // next frame.
    void noteChanged(TargetContent& content, const SoftClamp* region, bool ambient = false);
    // The regions where recorded draws differ from the ones drawn before.
    // `ambient`, when given, is cleared if any of the differing draws is not ambient.
    static std::vector<SoftClamp> damage(const std::vector<Command>& now,
                                         const std::vector<Shown>& before,
                                         bool* ambient = nullptr);
    // Adds the screen pixels that show render targets' changes since the last frame.
    void addTargetChanges(std::vector<SoftClamp>& regions, bool* ambient);
    void presentRecorded();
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
    int screenWidth_ = 0, screenHeight_ = 0;

    RenderTargetStack targets_;

    bool onDemand_ = false;
    bool retainTargets_ = true;
    bool recording_ = false;  // between beginFrame() and endFrame() on demand
    bool wholeFrame_ = true;  // the next frame is drawn and presented whole
    bool lastFrameAmbient_ = false;
    bool clipping_ = false;   // software replay: only `clip_` of the screen is drawn
    SoftClamp clip_;
    DrawList frame_;                                             // the frame being drawn
    std::vector<Shown> shown_;                                   // the frame on show
    std::vector<SoftClamp> passTouches_;  // per draw of a pass redrawn in regions: what it marks
    uint64_t screenSerial_ = 1;  // counts the screen's frames, for targets' changes
    std::unordered_map<uint64_t, TargetContent> targetContent_;  // by texture id
    // Pictures' source rects (texture id, x0, y0, x1, y1): whether all their texels are opaque.
    std::map<std::array<int64_t, 5>, bool> opaque_;
    uint64_t framesPresented_ = 0;
    uint64_t pixelsRedrawn_ = 0;
    uint64_t targetPixelsRedrawn_ = 0;
};

}  // namespace zv
