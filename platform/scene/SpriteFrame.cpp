/*
 * Describes a picture packed into a texture and converts between its two coordinate systems: the
 * whole picture, with y up from the lower-left corner, and the texture, with y down from the top.
 * getTrimmedRectInPicture places the stored pixels in the picture, crop builds on it to cut out a
 * new frame, and getTexCoords maps corners to the texture.
 */
#include "platform/scene/SpriteFrame.h"

#include <algorithm>

#include "platform/scene/Texture.h"

namespace zv {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    auto* f = new SpriteFrame();
    f->texture_ = texture;
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    f->originalSize_ = originalSize;
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture) {
    Size s = texture ? texture->getContentSize() : Size();
    return create(texture, Rect(0, 0, s.width, s.height), false, Vec2(), s);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, const Rect& rect) {
    return create(texture, rect, false, Vec2(), rect.size);
}

// A 100x80 picture trimmed to 60x40 with offset (5, -10) has borders of 20 on each side before the
// shift, so the part lies at (25, 10).
Rect SpriteFrame::getTrimmedRectInPicture() const {
    float x = (originalSize_.width - rect_.size.width) / 2 + offset_.x;
    float y = (originalSize_.height - rect_.size.height) / 2 + offset_.y;
    return Rect(x, y, rect_.size.width, rect_.size.height);
}

Rect SpriteFrame::getTexelRect() const {
    if (rotated_) return Rect(rect_.origin.x, rect_.origin.y, rect_.size.height, rect_.size.width);
    return rect_;
}

SpriteFrame* SpriteFrame::crop(const Rect& region) const {
    // The trimmed part in top-left picture coordinates.
    Rect trimmed = getTrimmedRectInPicture();
    // For that 100x80 picture with its part at (25, 10), cx is 25 and cy is 80 - 50 = 30. A region
    // of 50x50 at (0, 0) then overlaps it from (25, 30) to (50, 50).
    float cx = trimmed.origin.x;
    float cy = originalSize_.height - trimmed.getMaxY();
    float x0 = std::max(region.getMinX(), cx);
    float y0 = std::max(region.getMinY(), cy);
    float x1 = std::min(region.getMaxX(), cx + rect_.size.width);
    float y1 = std::min(region.getMaxY(), cy + rect_.size.height);
    // A region that misses the trimmed part gets a zero-sized overlap, and so a frame that keeps
    // the region's size but holds no pixels.
    float iw = std::max(0.0f, x1 - x0), ih = std::max(0.0f, y1 - y0);
    float lx = x0 - cx, ly = y0 - cy;  // inside the trimmed part, from its top-left corner
    Rect r;
    if (!rotated_) {
        r = Rect(rect_.origin.x + lx, rect_.origin.y + ly, iw, ih);
    } else {
        // Upright row ly runs down the stored picture from its right edge leftwards.
        r = Rect(rect_.origin.x + rect_.size.height - ly - ih, rect_.origin.y + lx, iw, ih);
    }
    // The distance between the centres of the overlap and the region, with y turned upwards again.
    // In the example the 25x20 overlap gives (25 - 12.5, 15 - 30) = (12.5, -15).
    Vec2 offset((x0 - region.getMinX()) - (region.size.width - iw) / 2,
                (region.size.height - ih) / 2 - (y0 - region.getMinY()));
    return create(texture_.get(), r, rotated_, offset, region.size);
}

void SpriteFrame::getTexCoords(bool flipX, bool flipY, Tex2F out[4]) const {
    float tw = texture_ ? static_cast<float>(texture_->getPixelsWide()) : 1.0f;
    float th = texture_ ? static_cast<float>(texture_->getPixelsHigh()) : 1.0f;
    float x = rect_.origin.x, y = rect_.origin.y, w = rect_.size.width, h = rect_.size.height;
    // (s, t): position across the upright frame, s left to right, t bottom to top.
    static const float kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        float s = kCorners[i][0], t = kCorners[i][1];
        if (flipX) s = 1 - s;
        if (flipY) t = 1 - t;
        float tx, ty;
        if (!rotated_) {
            tx = x + s * w;
            ty = y + (1 - t) * h;
        } else {
            // Turned clockwise, the upright picture's top edge is the stored right edge, so t
            // moves along x and s moves down along y.
            tx = x + t * h;
            ty = y + s * w;
        }
        out[i] = Tex2F(tx / tw, ty / th);
    }
}

}  // namespace zv
