// The keyboard player's marks over the screen: the board cursor and the focused button's frame.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/scene/LayerColor.h"
#include "platform/scene/Node.h"

// Each mark is a light frame inside a dark one, so it reads on every star colour and on the
// light panels alike. Lives as the director's overlay, apart from the game's scenes.
class KeyboardOverlay : public zv::Node {
public:
    static KeyboardOverlay* create();
    bool init() override;

    // The cursor's cell box in design units, or hidden.
    void showCursor(const zv::Rect& box);
    void hideCursor();
    // The focused button's box, or hidden.
    void showFocus(const zv::Rect& box);
    void hideFocus();
    bool isCursorShown() const { return cursor_->isVisible(); }
    bool isFocusShown() const { return focus_->isVisible(); }

protected:
    KeyboardOverlay() = default;

private:
    // A frame of two rings as a node of eight bars.
    static zv::Node* makeFrame(const zv::Color4B& inner);
    static void placeFrame(zv::Node* frame, const zv::Rect& box);

    zv::Node* cursor_ = nullptr;
    zv::Node* focus_ = nullptr;
};
