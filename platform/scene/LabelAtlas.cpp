/*
 * Draws text as a row of equal cells, with glyphs cut from a grid picture. initWithString() finds
 * the picture and works out the grid before it calls setString(), which sizes the node and checks
 * the characters against that grid. draw() turns characters into glyph numbers, fetches the cut
 * frames through the glyphs_ cache and sends the whole text as one batch.
 */
#include "platform/scene/LabelAtlas.h"

#include "platform/base/Log.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/SpriteFrame.h"

namespace zv {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile,
                               int itemWidth, int itemHeight, int startCharMap) {
    auto* l = new LabelAtlas();
    l->initWithString(text, charMapFile, itemWidth, itemHeight, startCharMap);
    l->autorelease();
    return l;
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile,
                                int itemWidth, int itemHeight, int startCharMap) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    charMap_ = charMapFile;
    itemWidth_ = itemWidth > 0 ? itemWidth : 0;
    itemHeight_ = itemHeight > 0 ? itemHeight : 0;
    first_ = startCharMap;
    frame_ = Sprite::findFrame(charMapFile);
    if (itemWidth_ == 0 || itemHeight_ == 0) {
        logf("bitmap label \"%s\": a glyph size of %dx%d is not usable", charMapFile.c_str(),
             itemWidth, itemHeight);
    } else if (frame_) {
        const Size& s = frame_->getOriginalSize();
        // Whole glyphs only: a 125 × 20 picture with 10 × 20 glyphs gives 12 columns and 1 row,
        // and the 5 spare pixels are unused.
        columns_ = static_cast<int>(s.width) / itemWidth_;
        rows_ = static_cast<int>(s.height) / itemHeight_;
        if (columns_ == 0 || rows_ == 0)
            logf("bitmap label \"%s\": the picture (%gx%g) is smaller than one %dx%d glyph",
                 charMapFile.c_str(), s.width, s.height, itemWidth_, itemHeight_);
        glyphs_.resize(static_cast<size_t>(columns_) * rows_);
    }
    setString(text);
    // True even without a usable picture: the label then has its size and text but draws nothing.
    return true;
}

int LabelAtlas::glyphIndex(char c) const {
    // The cast keeps bytes from 128 up positive where char is signed. With first_ at '.' (46), '3'
    // (51) is glyph 5.
    int index = static_cast<unsigned char>(c) - first_;
    if (index < 0 || index >= columns_ * rows_) return -1;
    return index;
}

// With 4 columns of 10 × 20 glyphs, number 5 is in column 1 of row 1, at (10, 20). A number
// outside the grid gives an empty rectangle.
Rect LabelAtlas::glyphRect(int index) const {
    if (index < 0 || index >= columns_ * rows_) return Rect();
    return Rect(static_cast<float>((index % columns_) * itemWidth_),
                static_cast<float>((index / columns_) * itemHeight_),
                static_cast<float>(itemWidth_), static_cast<float>(itemHeight_));
}

void LabelAtlas::setString(const std::string& text) {
    text_ = text;
    // Counts bytes, so a character of several UTF-8 bytes takes several cells.
    setContentSize(
        Size(static_cast<float>(itemWidth_ * text.size()), static_cast<float>(itemHeight_)));
    if (!frame_ || columns_ * rows_ == 0) return;
    for (char c : text) {
        if (glyphIndex(c) < 0) {
            logf("bitmap label \"%s\": no glyph for '%c' in \"%s\"", charMap_.c_str(), c,
                 text.c_str());
            // Stops at the first character without a glyph, so one text logs at most one message.
            break;
        }
    }
}

// The index must come from glyphIndex() and not be -1, since it is used on glyphs_ unchecked.
SpriteFrame* LabelAtlas::glyphFrame(int index) {
    RefPtr<SpriteFrame>& slot = glyphs_[static_cast<size_t>(index)];
    if (!slot) slot = frame_->crop(glyphRect(index));
    return slot.get();
}

void LabelAtlas::draw(Renderer* renderer, const AffineTransform& nodeToWorld, float opacity,
                      Color3B color) {
    if (!renderer || !frame_ || !frame_->getTexture() || text_.empty()) return;
    if (!renderer->isInView(nodeToWorld, getContentSize())) return;
    // Kept between calls to reuse its memory, so it must be emptied first.
    thread_local std::vector<TexturedQuad> quads;
    quads.clear();
    float a = opacity * 255.0f + 0.5f;
    Color4B tint(color.r, color.g, color.b, static_cast<uint8_t>(a > 255 ? 255 : a));
    for (size_t i = 0; i < text_.size(); ++i) {
        int index = glyphIndex(text_[i]);
        if (index < 0) continue;
        SpriteFrame* glyph = glyphFrame(index);
        Rect part = glyph->getTrimmedRectInPicture();
        if (part.size.width <= 0 || part.size.height <= 0) continue;
        // The cell comes from the character's place in the text, so skipped characters leave a
        // gap; the trimmed part is then offset inside it. At i = 2, width 10 and an offset of 1,
        // x0 is 21.
        float x0 = static_cast<float>(i) * itemWidth_ + part.getMinX(), x1 = x0 + part.size.width;
        float y0 = part.getMinY(), y1 = part.getMaxY();
        TexturedQuad q;
        const Vec2 local[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (int k = 0; k < 4; ++k) q.corners[k] = nodeToWorld.apply(local[k]);
        glyph->getTexCoords(false, false, q.texCoords);
        q.color = tint;
        q.sourceRect = glyph->getTexelRect();
        quads.push_back(q);
    }
    if (!quads.empty())
        renderer->drawQuads(frame_->getTexture(), quads.data(), quads.size(), blend_);
}

}  // namespace zv
