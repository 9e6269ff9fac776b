// The first-level guide: a hand and captions that lead a new player through the tutorial board.
#pragma once

#include <deque>
#include <functional>

#include "rules/BoardGrid.h"
#include "board/Star.h"
#include "platform/base/Geometry.h"
#include "platform/base/Ref.h"

namespace zv {
class Node;
class Sprite;
}  // namespace zv

// The steps: the red pair, the six greens (their missile is forced to a row), that missile, the
// eight yellows, their bomb. Until the last step a tap elsewhere is swallowed. Step order: 0, 1,
// 3, 2, 4. The hand and captions are one node on the board, built on the first level of a new
// player only; every other board has no guide and lets every tap through.
class FirstLevelGuide {
public:
    // The hand and the four captions as one hidden node on `board`.
    void build(zv::Node* board);
    bool isBuilt() const { return node_ != nullptr; }
    // The guide's three groups, taken from the laid-out tutorial board.
    void takeStars(const std::function<Star*(GridCell)>& starAt);
    // Where the hand first points: the red pair.
    void placeAtStart();
    // The level's start message has closed.
    void show();

    // Whether a tap on `star` (nullptr for an empty cell) goes through; false swallows it. A tap
    // that goes through on the awaited stars moves the guide on a step; the last one ends the
    // guide for good.
    bool accepts(const Star* star);

    zv::Node* node() const { return node_; }
    int step() const { return step_; }
    const zv::Vec2& target() const { return target_; }
    // The six greens' missile is a row missile.
    bool forcesRow() const { return forceRow_; }
    // The captions: "guide_miss.png", "guide_missile.png", "guide_bomb.png", "guide_use.png".
    zv::Sprite* caption(int n) const { return n >= 0 && n < 4 ? captions_[n] : nullptr; }

private:
    // A child of the board.
    zv::Node* node_ = nullptr;
    zv::Sprite* captions_[4] = {};
    int step_ = 0;
    bool forceRow_ = false;
    std::deque<zv::RefPtr<Star>> stars1_;
    std::deque<zv::RefPtr<Star>> stars2_;
    std::deque<zv::RefPtr<Star>> stars3_;
    zv::Vec2 target_;
};
