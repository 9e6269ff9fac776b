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
    // Room kept on each side of every glyph for a halo font drawn behind it; with halo set this
    // is that halo font: the same glyphs, grown by the room in the outline's colour.
    double haloRoom = 0;
    bool halo = false;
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
    double room = f.glyphW - st.outlineWidth - 1.5 - 2 * f.haloRoom;
    st.squeeze = std::min(1.0, room / widest);
    if (f.halo) {
        st.top = st.bottom = f.outline;
        st.outlineWidth += 2 * f.haloRoom;
        st.gloss = false;
    }
    for (size_t i = 0; i < glyphs.size(); ++i) {
        double cx = f.glyphW * (i + 0.5);
        // Each glyph keeps to its own cell, so no halo reaches into its neighbour's.
        cairo_save(c.cr());
        cairo_rectangle(c.cr(), f.glyphW * static_cast<double>(i), 0, f.glyphW, f.glyphH);
        cairo_clip(c.cr());
        // The slot after '.' is the clock's separator: the countdown writes "%02d/%02d" and
        // the player reads minutes and seconds apart by a colon.
        const char shown = glyphs[i] == '/' ? ':' : glyphs[i];
        c.text(std::string(1, shown), cx, f.glyphH / 2.0, st);
        cairo_restore(c.cr());
    }
}
}  // namespace

void addFonts(std::vector<Picture>& out) {
    const FontSpec fonts[] = {
        // Tinted by the board with each star's score colour, so it is drawn white; its dark
        // outline survives the tint, and the light halo drawn behind it keeps a red number
        // readable on a red star.
        {"number_3.png", 18, 25, '0', hex(0xffffff), hex(0xe8e8f0), hex(0x1a1433), Sheet::Game,
         1.5},
        {"number_3_halo.png", 18, 25, '0', hex(0xffffff), hex(0xffffff), hex(0xfffbe8), Sheet::Game,
         1.5, true},
        {"number_green.png", 30, 34, '.', hex(0xeaffc0), hex(0x4ccf2a), hex(0x1f5a12), Sheet::Game},
        {"number_yellow.png", 42, 48, '.', hex(0xfffbe0), hex(0xffb81f), hex(0x6a3306),
         Sheet::Game},
        {"number_beat.png", 29, 34, '.', hex(0xffffff), hex(0xffa23a), hex(0x7a2a06), Sheet::Game},
        {"number_percent.png", 20, 24, '.', hex(0xffffff), hex(0xff7ab8), hex(0x6e1040),
         Sheet::Game},
        {"number_reward.png", 33, 42, '.', hex(0xfffbe0), hex(0xffc21f), hex(0x6a3306),
         Sheet::Game},
        {"number_white.png", 15, 17, '.', hex(0xffffff), hex(0xf0f0ff), pal::ink, Sheet::Menu},
        {"number_overreward.png", 30, 38, '.', hex(0xffffff), hex(0xffd84a), hex(0x6a3306),
         Sheet::Game},
        {"number_getscore.png", 30, 33, '.', hex(0xffffff), hex(0xfff08a), hex(0x1d3f8a),
         Sheet::Game},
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
