// Bitmap-digit fonts: one row of equal glyph cells, from the first glyph on in character order.
#include <algorithm>
#include <cmath>

#include "PictureMaker.h"

namespace art {
namespace {
struct FontSpec {
    const char* name;
    int glyphW, glyphH;
    char first;  // '.' gives ". / 0 1 ... 9", '0' gives "0 ... 9"
    Rgba top, bottom, outline;
    Sheet sheet;
};

std::string glyphsOf(char first) {
    return first == '.' ? "./0123456789" : "0123456789";
}

void drawFont(Canvas& c, const FontSpec& f) {
    std::string glyphs = glyphsOf(f.first);
    TextStyle st;
    st.outline = f.outline;
    st.outlineWidth = std::max(2.0, std::round(f.glyphH * 0.13));
    st.top = f.top;
    st.bottom = f.bottom;
    st.shadow = false;
    st.gloss = f.glyphH >= 30;
    // Digits fill the cell's height; the widest digit decides one squeeze for all glyphs, so
    // every glyph keeps the same weight.
    double capH = f.glyphH - st.outlineWidth - 2;
    st.size = capH / 0.729;
    double widest = 0;
    for (char ch = '0'; ch <= '9'; ++ch)
        widest = std::max(widest, c.measure(std::string(1, ch), st));
    double room = f.glyphW - st.outlineWidth - 1.5;
    st.squeeze = std::min(1.0, room / widest);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        double cx = f.glyphW * (i + 0.5);
        c.text(std::string(1, glyphs[i]), cx, f.glyphH / 2.0, st);
    }
}
}  // namespace

void addFonts(std::vector<Picture>& out) {
    const FontSpec fonts[] = {
        // Tinted by the board with each star's score colour, so it is drawn white.
        {"number_3.png", 18, 25, '0', hex(0xffffff), hex(0xe8e8f0), pal::ink, Sheet::Phone},
        {"number_green.png", 30, 34, '.', hex(0xeaffc0), hex(0x4ccf2a), hex(0x1f5a12),
         Sheet::Phone},
        {"number_yellow.png", 42, 48, '.', hex(0xfffbe0), hex(0xffb81f), hex(0x6a3306),
         Sheet::Phone},
        {"number_beat.png", 29, 34, '.', hex(0xffffff), hex(0xffa23a), hex(0x7a2a06), Sheet::Phone},
        {"number_percent.png", 20, 24, '.', hex(0xffffff), hex(0xff7ab8), hex(0x6e1040),
         Sheet::Phone},
        {"number_reward.png", 33, 42, '.', hex(0xfffbe0), hex(0xffc21f), hex(0x6a3306),
         Sheet::Phone},
        {"number_white.png", 15, 17, '.', hex(0xffffff), hex(0xf0f0ff), pal::ink, Sheet::Public},
        {"number_overreward.png", 30, 38, '.', hex(0xffffff), hex(0xffd84a), hex(0x6a3306),
         Sheet::Phone},
        {"number_getscore.png", 30, 33, '.', hex(0xffffff), hex(0xfff08a), hex(0x1d3f8a),
         Sheet::Phone},
    };
    for (const FontSpec& f : fonts) {
        int count = static_cast<int>(glyphsOf(f.first).size());
        FontSpec copy = f;
        out.push_back(both(
            f.name, f.glyphW * count, f.glyphH, f.sheet, "iphone",
            [copy](Canvas& c) { drawFont(c, copy); }, count));
    }
}

}  // namespace art
