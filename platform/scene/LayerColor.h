// A plain coloured rectangle: backdrops, dimming panels.
#pragma once

#include "platform/scene/Renderer.h"
#include "platform/scene/Scene.h"

namespace zv {

// Fills its content box (the window's size unless given) with its colour; the colour's alpha is
// the node's opacity, so fades act on it like on any node. Positioned by its lower-left corner.
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void draw(Renderer* renderer, const AffineTransform& nodeToWorld, float opacity,
              Color3B color) override;

private:
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace zv
