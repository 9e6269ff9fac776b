// What a board asks of the layer that holds it: the game layer in play, a recorder in tests.
#pragma once

#include "platform/base/Geometry.h"

namespace zv {
class Node;
}

// What one clear did, told to the screens once, after the score and the board are stored.
struct BoardClear {
    // Whether the score took the clear (never on a boss level, where values go to the boss).
    bool scored = false;
    // Added to the score, and the score after it.
    int points = 0;
    int score = 0;
    // A tapped group's stars, for the link tip; 0 for blasts and tools.
    int linked = 0;
};

// The board sits below the screens, so it reaches its layer only through this. The owner
// outlives its boards, or tells them it is going (StarMatrix::forgetOwner).
class BoardOwner {
public:
    // The node that the board's delayed reports and shakes run on: a report timed on the owner
    // ends with the owner, never on a board that has already been replaced.
    virtual zv::Node* ownerNode() = 0;

    // A clear was stored: the score panel and the percent tip when it scored, the link tip
    // for a tapped group (hidden on boss levels).
    virtual void boardCleared(const BoardClear& clear) = 0;
    // A lonely star was tapped: no group, no link tip.
    virtual void hideLinkNum() = 0;
    // The board has ended with `left` stars: the reward bar, then the bonus and the decision.
    virtual void floatLeftStarMsg(int left) = 0;
    // The level was passed (the board has already advanced the level index).
    virtual void gotoNextLevel() = 0;
    // The level was lost without a single clear: the game ends.
    virtual void gameOver() = 0;
    // The level was lost after clearing stars: the relive offer.
    virtual void gotoGameOver() = 0;
    // Boss levels: a bullet of `value` reached the boss; the boss is dead.
    virtual void onAttrackBoss(int value) = 0;
    virtual bool bossIsDeath() = 0;
    // The damage this level's boss has taken so far, saved with a boss level's board.
    virtual int bossDamage() { return 0; }
    // Where a boss level's bullets fly, in world space: the boss figure's resting point. False
    // (the default) leaves the board's own aim, above its centre near the top of the screen.
    virtual bool bossAimPoint(zv::Vec2* world) { return false; }

protected:
    ~BoardOwner() = default;
};
