// The fireworks behind the board while the level's target has just been reached.
#pragma once

#include "platform/base/Ref.h"
#include "platform/scene/Texture.h"

namespace zv {
class Node;
}

// Every firework is a sprite on the board, and the two loops are actions of the board, so the
// show ends with its board. The object only keeps the pictures loaded for the board's life.
class BoardFireworks {
public:
    // Action tags of the two loops on the board.
    static constexpr int kLowTag = 100;
    static constexpr int kHighTag = 101;

    // Loads the three bursts and the rising spark, kept until this object goes.
    void load();

    // The show on `board`: both loops at once, stopped with their sounds five seconds later.
    static void startShow(zv::Node* board);
    // One firework of type 1, 2 or 3 behind the stars: an optional rising spark, a sound, then
    // the burst; low ones at a fixed band of heights, high ones in the screen's upper part.
    static void playFirework(zv::Node* board, int type, bool rise, bool low);
    // The low loop (types 1, 2, 3, rising) and the high loop (3, 1, 2, 1, 3, bursting in place),
    // each forever until stopped by its tag.
    static void playLowLoop(zv::Node* board);
    static void playHighLoop(zv::Node* board);

private:
    zv::RefPtr<zv::Texture> pictures_[4];
};
