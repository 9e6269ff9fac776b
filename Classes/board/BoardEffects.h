// The board's one-shot pictures: picture strips, a removed star's burst, its floating number, and
// the missile halves that fly off along a row or a column.
#pragma once

#include <functional>
#include <string>

#include "platform/base/Geometry.h"

namespace zv {
class Node;
class Sprite;
}  // namespace zv

// Stateless: every effect is a node added to the node it is given, which removes itself when it
// has played, so an effect ends with the node that holds it.
class BoardEffects {
public:
    // A picture cut into `slices` frames of equal width, shown `delay` seconds each, first to
    // last or (reversed) last to first.
    struct Strip {
        const char* image;
        int slices;
        float delay;
        bool reversed = false;
    };

    // Above the stars: effects, bullets and the missile halves.
    static constexpr int kEffectZ = 100;

    // A strip played once on `parent` at `position`, then removed. `onStart` runs as it starts
    // and `onEnd` as it ends, just before the picture goes. A missing picture still gives a node
    // that takes its time and removes itself.
    static zv::Sprite* playStrip(zv::Node* parent, const Strip& strip, const zv::Vec2& position,
                                 int z, const zv::Vec2& anchor = zv::Vec2(0.5f, 0.5f),
                                 std::function<void()> onStart = nullptr,
                                 std::function<void()> onEnd = nullptr);

    // What a strip shortens to while motion is reduced: its middle frame, fading out over
    // kStillFadeSeconds on `parent` at `position`, then removed.
    static zv::Sprite* fadeStrip(zv::Node* parent, const Strip& strip, const zv::Vec2& position,
                                 int z);
    static constexpr float kStillFadeSeconds = 0.3f;

    // The burst of a removed star: the shatter sound, a flash of its colour (plain taps) and a
    // particle burst, on `node` at `position`. With reduced motion, the sound and the particle
    // picture fading where the star was. Nothing without a node.
    static void showStarBurst(int color, const zv::Vec2& position, zv::Node* node, bool flash);
    // The burst's particle picture and its colour, by star code.
    static std::string particleImage(int color);
    static zv::Color4F burstColor(int color);

    // The number a removed star shows, in its colour on a light halo, at its place on `board`
    // below the stars, no wider than `fitWidth` (a cell's width; 0: its own size): it pops to
    // its size, stands and fades, gone after kNumberSeconds. With reduced motion it stands at
    // its size and fades. Answers the number's node.
    static zv::Node* showScoreNumber(zv::Node* board, const zv::Vec2& position, int color,
                                     int value, float fitWidth = 0);
    static constexpr float kNumberSeconds = 0.7f;
    static zv::Color3B scoreColor(int color);

    // A star the brush has just recoloured: a flash of its new colour over it while it pops to
    // 1.25 of its size and back in kRecolourSeconds. With reduced motion its new picture only
    // brightens from half opacity in that time. Nothing for a star off the board.
    static void playRecolour(zv::Node* star, int color);
    static constexpr float kRecolourSeconds = 0.24f;
    static constexpr int kRecolourTag = 1001;

    // A missile star fired at `at` on `board`: its two halves fly apart along the row (or the
    // column), each trailing its flame, to beyond the screen's edges; then the missile sound.
    // With reduced motion the halves only fade where the missile stood.
    static void playMissile(zv::Node* board, const zv::Vec2& at, bool row);
};

// The game's names for the burst.
inline void showStarParticleEffect(int color, const zv::Vec2& position, zv::Node* node,
                                   bool flash) {
    BoardEffects::showStarBurst(color, position, node, flash);
}
inline std::string getParticleStarImage(int color) {
    return BoardEffects::particleImage(color);
}
inline zv::Color4F getColor4F(int color) {
    return BoardEffects::burstColor(color);
}
