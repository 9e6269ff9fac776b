// One picture inside a texture: a sprite-sheet frame, or a whole picture file.
#pragma once

#include <string>

#include "platform/base/Geometry.h"
#include "platform/base/Ref.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/Texture.h"

namespace zv {

// A frame is the picture of `originalSize` that was packed into the texture. Sheets trim
// transparent borders, so only the rectangle `rect` of the texture holds pixels; `offset` is how
// far the centre of that trimmed part sits from the centre of the whole picture (x right, y up).
// A rotated frame is stored turned 90° clockwise in the texture; `rect` still gives its size
// upright, and the texels it covers are rect.height wide and rect.width high.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    // The whole texture, untrimmed.
    static SpriteFrame* createWithTexture(Texture* texture);
    // A region of the texture, untrimmed and upright.
    static SpriteFrame* createWithTexture(Texture* texture, const Rect& rect);

    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    // Where the trimmed part lies in the whole picture: origin at the picture's lower-left
    // corner, design units.
    Rect getTrimmedRectInPicture() const;
    // The texels the frame covers (rotated frames: turned).
    Rect getTexelRect() const;

    // Part of the picture as a frame of its own: `region` is in the whole picture's pixels with
    // the origin at its top-left corner (how glyph grids and animation strips are laid out).
    // The part may cross the trimmed border; what lies outside stays transparent.
    SpriteFrame* crop(const Rect& region) const;

    // Texture coordinates of the trimmed part's corners (bottom-left, bottom-right, top-right,
    // top-left), flipped as asked.
    void getTexCoords(bool flipX, bool flipY, Tex2F out[4]) const;

private:
    SpriteFrame() = default;
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace zv
