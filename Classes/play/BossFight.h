// A boss level's fight as the game layer runs it: the boss placed at every level start, the
// hits the board sends and the damage the board saves.
#pragma once

#include "platform/base/Geometry.h"

class BuyLayer;
class GameBossLayerController;
class ScoreLayer;
namespace zv {
class Node;
}

// The boss layer is built at the first boss level, as a child of the layer given, and kept
// for the layer's life.
class BossFight {
public:
    static constexpr int kBossZ = 50;

    explicit BossFight(zv::Node& layer) : layer_(layer) {}

    // At every level start the boss is shown on boss levels and moved away on others. A
    // resumed (`loaded`) boss level goes on from the damage saved with its board. Its entrance
    // waits while the tool shop's start panel is shown.
    void place(bool loaded, ScoreLayer* scoreLayer, const BuyLayer* toolShop);
    // Without a boss layer a hit changes nothing and the boss is alive.
    void hit(int value, ScoreLayer* scoreLayer);
    bool isDead() const;
    int damage() const;
    // The boss figure's resting point while a boss layer stands on screen.
    bool aimPoint(zv::Vec2* world) const;
    // Hidden until the next level start shows it again.
    void hide();
    // Built at the first boss level; nullptr before.
    GameBossLayerController* controller() const { return controller_; }

private:
    zv::Node& layer_;
    GameBossLayerController* controller_ = nullptr;
    // The damage this level's fight starts from, and whether it has started (the controller's
    // damage is this fight's).
    int startDamage_ = 0;
    bool fightOn_ = false;
};
