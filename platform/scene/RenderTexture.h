// A render target in the scene: nodes are drawn into it, and it shows the result as a picture.
#pragma once

#include "platform/scene/Node.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/Texture.h"

namespace zv {

class Image;
class Sprite;

// The target covers the node's content box (design units) at the screen's pixel density, so it
// shows its contents back pixel for pixel. Its pixels are premultiplied and start transparent.
//
// Drawing into it goes through the director's renderer, at any time (the game redraws it in
// its frame update): begin() or beginWithClear(), visitNode() for each node, end(). A node
// drawn this way is placed by its own position, scale and rotation as if its parent sat at the
// target's lower-left corner; a target placed over its parent's whole area (the usual use)
// thus shows its parent's children where they are on screen.
//
// The render texture's own children are never drawn on screen: with auto draw they are drawn
// into the target every frame (after clearing it, unless clearing is switched off), otherwise
// only when passed to visitNode(). They run their actions like any node in the scene.
class RenderTexture : public Node {
public:
    static RenderTexture* create(float width, float height);
    bool initWithSize(float width, float height);
    ~RenderTexture() override;

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void visitNode(Node* node);
    void end();
    // Clears the target at once (outside begin/end too).
    void clear(float r, float g, float b, float a);

    void setAutoDraw(bool autoDraw) { autoDraw_ = autoDraw; }
    bool isAutoDraw() const { return autoDraw_; }
    void setClearColor(const Color4F& color) { clearColor_ = color; }
    void setClearsOnAutoDraw(bool clears) { clearsOnAutoDraw_ = clears; }

    // The picture that shows the target (its blend function, tint and so on can be changed).
    Sprite* getSprite() const { return sprite_; }
    Texture* getTexture() const { return texture_.get(); }
    // The target's pixels as they are now; false without a renderer.
    bool readPixels(Image* out) const;

    void visit(Renderer* renderer, const AffineTransform& parentToWorld, float parentOpacity,
               Color3B parentColor) override;

private:
    RefPtr<Texture> texture_;
    Sprite* sprite_ = nullptr;  // retained, not a child
    Renderer* drawing_ = nullptr;
    bool autoDraw_ = false;
    bool clearsOnAutoDraw_ = true;
    Color4F clearColor_{0, 0, 0, 0};
};

}  // namespace zv
