// The page's renderer: our CPU rasterizer draws, and each frame's pixels go onto a canvas.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/sdl/SoftDraw.h"
#include "platform/backend/sdl/SoftTargetPixels.h"
#include "platform/scene/RenderTargetStack.h"
#include "platform/scene/Renderer.h"

namespace zv {

// Every pixel is made exactly as the headless runner makes it (the same SoftRasterizer, the
// same mapping from design units to pixels, the same bookkeeping of the drawn part of a render
// target), so a frame in the browser and the runner's shot of the same frame agree. Showing a
// frame converts the premultiplied 0xAARRGGBB screen into the canvas's RGBA bytes in wasm and
// hands them to the canvas in one putImageData.
class WebRenderer : public Renderer {
public:
    // Draws into a screen of the given size shown on the canvas with the element id `canvasId`
    // (its backing size is set to match).
    static std::unique_ptr<WebRenderer> create(const std::string& canvasId, int pixelsWide,
                                               int pixelsHigh);
    ~WebRenderer() override;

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
    bool drawsFromImagePixels() const override { return true; }

protected:
    void destroyBackendData(const Texture* texture, void* data) override;

private:
    // Pixels of the screen or of a render target, and the part drawn into.
    struct Pixels : SoftTargetPixels {
        std::vector<uint32_t> data;
        void allocate(int width, int height, uint32_t value);
    };

    WebRenderer() = default;
    // The design point at the current target's lower-left corner.
    Vec2 currentOrigin() const { return targets_.currentOrigin(getScreenOrigin()); }
    Pixels* pixelsOf(const Texture* target);
    // Readies a draw into the current target; false when it draws nothing.
    bool prepare(const Texture* texture, const BlendFunc& blend, SoftDraw* draw);

    std::string canvasId_;
    Pixels screen_;
    std::vector<uint32_t> rgba_;  // the canvas's copy of the screen, RGBA bytes
    RenderTargetStack targets_;
};

}  // namespace zv
