// The targets a renderer is drawing into: the screen, then the render targets opened in turn.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/Geometry.h"

namespace zv {

class Texture;

// Draws go to the innermost target open. A render target is open at most once, and cannot be
// drawn from while it is open: its pixels are being made. Misuse is logged and refused, so a
// scene that leaves a target open loses that target's picture, not the frame.
class RenderTargetStack {
public:
    struct Target {
        const Texture* texture = nullptr;  // nullptr: the screen
        int width = 0, height = 0;
    };

    // The screen alone, of the given size in pixels.
    void reset(int screenWidth, int screenHeight);
    // The screen's size changed; what is open stays open.
    void resizeScreen(int width, int height);

    const Target& current() const { return targets_.back(); }
    // Open targets, the screen first.
    size_t size() const { return targets_.size(); }
    const Target& operator[](size_t i) const { return targets_[i]; }
    // The design point at the current target's lower-left corner, given the screen's.
    Vec2 currentOrigin(const Vec2& screenOrigin) const {
        return current().texture ? Vec2() : screenOrigin;
    }
    // The design units the current target shows, at `pixelsPerUnit` pixels a unit.
    Rect viewRect(float pixelsPerUnit, const Vec2& screenOrigin) const;

    // Whether `texture` may be drawn from now: anything but a render target that is open.
    bool canDrawFrom(const Texture* texture) const;
    // Whether `target` may be opened: a render target not open already.
    bool canOpen(const Texture* target) const;
    void open(const Texture* target, int width, int height);
    // Whether a render target is open to be closed.
    bool canClose() const;
    // Closes the innermost render target.
    void close() { targets_.pop_back(); }
    // Closes what a frame left open at its `when` ("start", "end"); false when nothing was.
    bool closeLeftOpen(const char* when);

    // The targets opened after the first `n`, taken off for a while and put back with
    // reopen(): the draws of a target under them can then be made as its innermost.
    std::vector<Target> takeAbove(size_t n);
    void reopen(const std::vector<Target>& targets);

private:
    std::vector<Target> targets_;
};

}  // namespace zv
