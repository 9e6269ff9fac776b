/*
 * Draws two rectangular marks, one for the board cursor and one for the focused button, each built
 * from eight coloured bars. init() creates both frames once and hides them; showing one moves and
 * resizes its bars through placeFrame(), and hiding only turns visibility off. The two marks are
 * independent here, so the caller decides whether one or both appear.
 */
#include "KeyboardOverlay.h"

#include <algorithm>

namespace {
constexpr float kRing = 5;  // thickness of each ring, design units
const zv::Color4B kDark(20, 20, 30, 230);
const zv::Color4B kCursorLight(255, 255, 255, 255);
const zv::Color4B kFocusLight(255, 214, 40, 255);
}  // namespace

KeyboardOverlay* KeyboardOverlay::create() {
    return zv::initialised(new KeyboardOverlay());
}

bool KeyboardOverlay::init() {
    if (!Node::init()) return false;
    cursor_ = makeFrame(kCursorLight);
    focus_ = makeFrame(kFocusLight);
    addChild(cursor_);
    addChild(focus_);
    cursor_->setVisible(false);
    focus_->setVisible(false);
    return true;
}

// The 1 by 1 size is provisional: placeFrame() sizes every bar before the frame becomes visible.
zv::Node* KeyboardOverlay::makeFrame(const zv::Color4B& inner) {
    zv::Node* frame = zv::Node::create();
    // Bars 0-3 the outer dark ring, 4-7 the light ring inside it.
    for (int ring = 0; ring < 2; ++ring)
        for (int side = 0; side < 4; ++side)
            frame->addChild(zv::LayerColor::create(ring == 0 ? kDark : inner, 1, 1));
    return frame;
}

// Finds bars by child index, ring * 4 + side, so it relies on the order in which makeFrame() added
// them. For a box 100 wide at x 0, the dark ring starts at 0 and is 100 wide, the light one starts
// at 5 and is 90 wide.
void KeyboardOverlay::placeFrame(zv::Node* frame, const zv::Rect& box) {
    const auto& bars = frame->getChildren();
    for (int ring = 0; ring < 2; ++ring) {
        // The light ring lies inside the dark one.
        const float in = ring * kRing;
        const float x0 = box.getMinX() + in, y0 = box.getMinY() + in;
        const float w = box.size.width - 2 * in, h = box.size.height - 2 * in;
        const zv::Rect sides[4] = {{x0, y0, w, kRing},
                                   {x0, y0 + h - kRing, w, kRing},
                                   {x0, y0, kRing, h},
                                   {x0 + w - kRing, y0, kRing, h}};
        for (int side = 0; side < 4; ++side) {
            zv::Node* bar = bars[static_cast<size_t>(ring * 4 + side)];
            bar->setPosition(sides[side].origin);
            // A box under 10 units wide or high gives the inner ring a negative length, which is
            // cut to zero.
            bar->setContentSize(zv::Size(std::max(0.f, sides[side].size.width),
                                         std::max(0.f, sides[side].size.height)));
        }
    }
    frame->setVisible(true);
}

void KeyboardOverlay::showCursor(const zv::Rect& box) {
    placeFrame(cursor_, box);
}

void KeyboardOverlay::hideCursor() {
    cursor_->setVisible(false);
}

void KeyboardOverlay::showFocus(const zv::Rect& box) {
    placeFrame(focus_, box);
}

void KeyboardOverlay::hideFocus() {
    focus_->setVisible(false);
}
