/*
 * Keeps a stack of drawing surfaces: the screen at index 0, with a null texture, and above it the
 * render targets opened and not yet closed. canOpen, canDrawFrom and canClose change nothing; they
 * answer and log a refusal, while open pushes without checking. reset puts the screen entry in
 * place.
 */
#include "platform/scene/RenderTargetStack.h"

#include <string>

#include "platform/base/Log.h"
#include "platform/scene/Texture.h"

namespace zv {

void RenderTargetStack::reset(int screenWidth, int screenHeight) {
    targets_.assign(1, Target{nullptr, screenWidth, screenHeight});
}

void RenderTargetStack::resizeScreen(int width, int height) {
    // Open targets keep their sizes; before the first reset there is no entry to change.
    if (!targets_.empty()) targets_[0] = Target{nullptr, width, height};
}

Rect RenderTargetStack::viewRect(float k, const Vec2& screenOrigin) const {
    // Also keeps the divisions below from dividing by zero. With k = 2, an 800 x 600 target gives
    // a 400 x 300 view.
    if (k <= 0) return Rect();
    const Vec2 o = currentOrigin(screenOrigin);
    return Rect(o.x, o.y, current().width / k, current().height / k);
}

bool RenderTargetStack::canDrawFrom(const Texture* texture) const {
    if (!texture || !texture->isRenderTarget()) return true;
    // Searches the whole stack, since targets below the top one are still open too.
    for (const Target& t : targets_)
        if (t.texture == texture) {
            log("renderer: a render target cannot be drawn into itself");
            return false;
        }
    return true;
}

bool RenderTargetStack::canOpen(const Texture* target) const {
    if (!target || !target->isRenderTarget()) {
        log("renderer: beginTarget needs a render target");
        return false;
    }
    for (const Target& t : targets_)
        if (t.texture == target) {
            log("renderer: this render target is already being drawn into");
            return false;
        }
    return true;
}

void RenderTargetStack::open(const Texture* target, int width, int height) {
    targets_.push_back(Target{target, width, height});
}

bool RenderTargetStack::canClose() const {
    if (targets_.size() > 1) return true;
    log("renderer: endTarget without beginTarget");
    return false;
}

bool RenderTargetStack::closeLeftOpen(const char* when) {
    if (targets_.size() <= 1) return false;
    log(std::string("renderer: a render target was left open at the ") + when +
        " of a frame; closing it");
    targets_.resize(1);
    return true;
}

// n is how many entries stay and must not exceed the stack's size. With four entries and n = 1,
// three come back bottom first, the order reopen appends them in.
std::vector<RenderTargetStack::Target> RenderTargetStack::takeAbove(size_t n) {
    std::vector<Target> above(targets_.begin() + static_cast<std::ptrdiff_t>(n), targets_.end());
    targets_.resize(n);
    return above;
}

void RenderTargetStack::reopen(const std::vector<Target>& targets) {
    targets_.insert(targets_.end(), targets.begin(), targets.end());
}

}  // namespace zv
