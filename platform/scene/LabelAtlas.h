// A bitmap-number label: text drawn with glyphs cut from one picture.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Node.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SpriteFrame.h"

namespace zv {

// The glyph picture (a sheet frame or a picture file) is a grid of glyphs of one size, read
// left to right and top to bottom; character c shows glyph number c − first. The game's number
// fonts start at '.', so their glyphs are ". / 0 1 2 … 9" ('/' is the percent sign's slot in
// some of them). The label is one glyph high and one glyph wide per character, anchored at its
// centre. A character without a glyph keeps its place, draws nothing and is logged.
class LabelAtlas : public Node {
public:
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile,
                              int itemWidth, int itemHeight, int startCharMap);
    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                        int itemHeight, int startCharMap);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const std::string& getCharMapFile() const { return charMap_; }

    // Glyph number of a character, or -1 when the picture has no glyph for it.
    int glyphIndex(char c) const;
    // Where glyph number `index` lies in the glyph picture (origin at its top-left corner).
    Rect glyphRect(int index) const;

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void draw(Renderer* renderer, const AffineTransform& nodeToWorld, float opacity,
              Color3B color) override;

private:
    SpriteFrame* glyphFrame(int index);

    std::string text_;
    std::string charMap_;
    RefPtr<SpriteFrame> frame_;
    std::vector<RefPtr<SpriteFrame>> glyphs_;  // cut on first use
    int itemWidth_ = 0, itemHeight_ = 0;
    int first_ = 0;
    int columns_ = 0, rows_ = 0;
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace zv
