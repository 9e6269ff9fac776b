// The page's renderer: our CPU rasterizer draws, and each frame's pixels go onto a canvas.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/sdl/SoftRasterizer.h"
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
    // A render target's pixels and the part of them drawn into since they were last cleared to
    // transparent black (everything else is known to be transparent black).
    struct Pixels {
        std::vector<uint32_t> data;
        int width = 0, height = 0;
        SoftClamp dirty;  // empty when x0 >= x1
        void touch(int x0, int y0, int x1, int y1);
    };
    struct Target {
        const Texture* texture = nullptr;  // nullptr: the screen
        int width = 0, height = 0;
    };
    struct Draw;

    WebRenderer() = default;
    const Target& current() const { return targets_.back(); }
    // The design point at the current target's lower-left corner.
    Vec2 currentOrigin() const { return current().texture ? Vec2() : getScreenOrigin(); }
    Pixels* pixelsOf(const Texture* target);
    bool prepare(const Texture* texture, const BlendFunc& blend, Draw* out);
    bool canDrawFrom(const Texture* texture) const;

    std::string canvasId_;
    Pixels screen_;
    std::vector<uint32_t> rgba_;  // the canvas's copy of the screen, RGBA bytes
    std::vector<Target> targets_;  // the screen first, then nested render targets
};

}  // namespace zv
