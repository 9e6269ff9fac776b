// The page's renderer: our CPU rasterizer draws, and the changed parts go onto a canvas.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/soft/OnDemandRenderer.h"

namespace zv {

// Every pixel is made exactly as the headless runner makes it (the same OnDemandRenderer, the
// same mapping from design units to pixels), so a frame in the browser and the runner's shot of
// the same frame agree. Drawing on demand (on by default) leaves a frame that changes nothing
// undrawn and unshown, and shows one that does by converting only its changed regions from
// the premultiplied 0xAARRGGBB screen into the canvas's RGBA bytes and putting each onto the
// canvas as a dirty rectangle.
class WebRenderer : public OnDemandRenderer {
public:
    // Draws into a screen of the given size shown on the canvas with the element id `canvasId`
    // (its backing size is set to match).
    static std::unique_ptr<WebRenderer> create(const std::string& canvasId, int pixelsWide,
                                               int pixelsHigh);
    ~WebRenderer() override;

    // A new screen size (the page was resized or turned): the canvas follows and the next
    // frame is drawn whole.
    void resize(int pixelsWide, int pixelsHigh);
    // Rectangles put onto the canvas since the renderer was made.
    uint64_t getCanvasUpdates() const { return canvasUpdates_; }

protected:
    void presentWhole() override;
    void presentRegions(const std::vector<SoftClamp>& regions, bool whole) override;

private:
    WebRenderer() = default;
    // Converts a rectangle of the screen to RGBA and puts it on the canvas.
    void show(const SoftClamp& r);

    std::string canvasId_;
    std::vector<uint32_t> screen_;  // the screen, 0xAARRGGBB premultiplied
    std::vector<uint32_t> rgba_;    // the canvas's copy of the screen, RGBA bytes
    uint64_t canvasUpdates_ = 0;
};

}  // namespace zv
