// The one palette every generated picture draws from, and the shared light direction.
#pragma once

namespace art {

struct Rgba {
    double r, g, b, a;
    constexpr Rgba(double r_ = 0, double g_ = 0, double b_ = 0, double a_ = 1)
        : r(r_), g(g_), b(b_), a(a_) {}
    Rgba withAlpha(double alpha) const { return Rgba(r, g, b, alpha); }
    // Mixes toward white (t > 0) or black (t < 0); |t| in 0..1.
    Rgba shade(double t) const {
        if (t >= 0) return Rgba(r + (1 - r) * t, g + (1 - g) * t, b + (1 - b) * t, a);
        return Rgba(r * (1 + t), g * (1 + t), b * (1 + t), a);
    }
};

constexpr Rgba hex(unsigned v, double a = 1) {
    return Rgba(((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0, a);
}

// Light comes from the upper left: highlights sit up and left, shadows fall down and right.
// Pictures are drawn in cairo's y-down space, so "down" is +y.
constexpr double kShadowDx = 2.0;
constexpr double kShadowDy = 3.0;

namespace pal {
// Outline ink shared by text, icons and panels.
constexpr Rgba ink = hex(0x2b2350);
constexpr Rgba inkSoft = hex(0x4a3f7a);
constexpr Rgba white = hex(0xffffff);
constexpr Rgba cream = hex(0xfff6e0);
constexpr Rgba creamDeep = hex(0xffe3b0);

// Star colours, in colour-code order 0..4 (green, red, yellow, purple, blue).
constexpr Rgba starGreen = hex(0x3fd45a);
constexpr Rgba starRed = hex(0xff4747);
constexpr Rgba starYellow = hex(0xffc928);
constexpr Rgba starPurple = hex(0xb65cff);
constexpr Rgba starBlue = hex(0x2f9bff);

constexpr Rgba gold = hex(0xffcf3a);
constexpr Rgba goldDeep = hex(0xe8901a);
constexpr Rgba diamond = hex(0x5ee3ff);
constexpr Rgba diamondDeep = hex(0x2f6dff);
constexpr Rgba orange = hex(0xff9a2e);
constexpr Rgba orangeDeep = hex(0xe2601a);
constexpr Rgba pink = hex(0xff6fae);
constexpr Rgba pinkDeep = hex(0xd93a83);
constexpr Rgba green = hex(0x6ddc3c);
constexpr Rgba greenDeep = hex(0x2c9b2a);
constexpr Rgba sky = hex(0x26acf8);  // the game layer's backdrop colour
constexpr Rgba skyDeep = hex(0x1572d8);
constexpr Rgba skyLight = hex(0x9fe4ff);
constexpr Rgba grey = hex(0xb8bfcc);
constexpr Rgba greyDeep = hex(0x7a8294);
constexpr Rgba ice = hex(0xc9f2ff);
constexpr Rgba iceDeep = hex(0x6cc8f0);
constexpr Rgba red = hex(0xff4d4d);
constexpr Rgba redDeep = hex(0xc41e3a);
constexpr Rgba night = hex(0x1d2a6b);
}  // namespace pal

// Star colour by colour code 0..4.
inline Rgba starColour(int code) {
    switch (code) {
        case 0:
            return pal::starGreen;
        case 1:
            return pal::starRed;
        case 2:
            return pal::starYellow;
        case 3:
            return pal::starPurple;
        default:
            return pal::starBlue;
    }
}

}  // namespace art
