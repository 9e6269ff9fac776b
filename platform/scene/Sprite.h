// A picture on screen: a picture file or a sprite-sheet frame, tinted, faded, flipped, blended.
#pragma once

#include <string>

#include "platform/scene/Node.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SpriteFrame.h"

namespace zv {

class Texture;

// A sprite's content size is its frame's whole (untrimmed) picture size, and its anchor is the
// centre. Setting another content size stretches the picture over it. A sprite whose picture is
// missing is still a valid node: it logs once, has no size and draws nothing.
//
// Pictures are named the way the game names them: a name is looked up as a sprite-sheet frame
// first and then as a picture file through the search folders.
class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& name);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect, bool rotated = false);

    bool init() override;
    bool initWithName(const std::string& name);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // The frame of a name: a sprite-sheet frame, else the whole picture file; nullptr (with the
    // picture cache's log line) when neither exists.
    static SpriteFrame* findFrame(const std::string& name);

    // The frame or file name the sprite shows ("" for a texture or frame given directly).
    const std::string& getImageName() const { return imageName_; }

    void setSpriteFrame(SpriteFrame* frame);
    // Frame name first, then picture file; a missing one logs and leaves the sprite as it was.
    void setSpriteFrame(const std::string& name);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame_.get() == frame; }

    // Shows the whole texture (or nothing for nullptr).
    void setTexture(Texture* texture);
    void setTexture(const std::string& file);
    Texture* getTexture() const;
    // Shows a region of the current texture, in texels, upright and untrimmed; the content size
    // becomes the region's size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    // The frame's region of the texture (upright size).
    Rect getTextureRect() const;

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    void setFlippedX(bool flipped) { flipX_ = flipped; }
    void setFlippedY(bool flipped) { flipY_ = flipped; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    void draw(Renderer* renderer, const AffineTransform& nodeToWorld, float opacity,
              Color3B color) override;

    // The quad draw() submits, in world units (for nodes that draw a sprite's picture their own
    // way). False when there is nothing to draw.
    bool buildQuad(const AffineTransform& nodeToWorld, float opacity, Color3B color,
                   TexturedQuad* quad) const;

protected:
    RefPtr<SpriteFrame> frame_;
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
    bool flipX_ = false, flipY_ = false;
    std::string imageName_;
};

}  // namespace zv
