// A board owner that records what the board tells it, for tests and benchmarks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "board/BoardOwner.h"
#include "platform/scene/Node.h"

// A plain node that implements only BoardOwner: it records every call the board makes
// ("boardCleared scored 20 20 linked 2", "floatLeftStarMsg 3", "gotoNextLevel", ...), answers
// bossIsDeath with `bossDead` and bossDamage with the bullets taken while it was alive. The board's
// delayed reports and shakes run on this node.
class RecordingBoardOwner : public zv::Node, public BoardOwner {
public:
    static RecordingBoardOwner* create() { return zv::createNode<RecordingBoardOwner>(); }

    zv::Node* ownerNode() override { return this; }
    void boardCleared(const BoardClear& c) override {
        if (whenCleared) whenCleared(c);
        record("boardCleared " + std::string(c.scored ? "scored " : "unscored ") +
               std::to_string(c.points) + " " + std::to_string(c.score) + " linked " +
               std::to_string(c.linked));
    }
    void hideLinkNum() override { record("hideLinkNum"); }
    void floatLeftStarMsg(int left) override { record("floatLeftStarMsg " + std::to_string(left)); }
    void gotoNextLevel() override { record("gotoNextLevel"); }
    void gameOver() override { record("gameOver"); }
    void gotoGameOver() override { record("gotoGameOver"); }
    void onAttrackBoss(int value) override {
        if (!bossDead) damage += value;
        record("onAttrackBoss " + std::to_string(value));
    }
    bool bossIsDeath() override { return bossDead; }
    int bossDamage() override { return damage; }
    bool bossAimPoint(zv::Vec2* world) override {
        if (!aimAtBoss) return false;
        *world = bossAim;
        return true;
    }

    // The recorded calls whose text starts with `prefix`.
    std::vector<std::string> callsOf(const std::string& prefix) const;

    std::vector<std::string> calls;
    bool bossDead = false;
    int damage = 0;
    // With aimAtBoss, bullets fly to bossAim (world space).
    bool aimAtBoss = false;
    zv::Vec2 bossAim;
    // Called with every clear as it is told, before it is recorded.
    std::function<void(const BoardClear&)> whenCleared;
    // A benchmark keeps nothing: a long run would only grow the record.
    bool recording = true;

private:
    void record(std::string call) {
        if (recording) calls.push_back(std::move(call));
    }
};
