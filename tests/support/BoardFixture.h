// Boards drawn as text on a game layer that records what the board tells it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/StarMatrix.h"
#include "play/GameLayer.h"
#include "support/BoardText.h"
#include "support/GameResources.h"
#include "support/StoreFixture.h"

// A game layer without its level flow: built empty, it records every call the board makes
// ("refreshScore", "showLinkNum 5", "floatLeftStarMsg 3", "gotoNextLevel", ...) and answers
// bossIsDeath with `bossDead`.
class RecordingGameLayer : public GameLayer {
public:
    static RecordingGameLayer* create();
    bool init() override { return zv::Layer::init(); }

    void refreshScore() override { calls.push_back("refreshScore"); }
    void showLinkNum(int n) override { calls.push_back("showLinkNum " + std::to_string(n)); }
    void hideLinkNum() override { calls.push_back("hideLinkNum"); }
    void floatLeftStarMsg(int left) override {
        calls.push_back("floatLeftStarMsg " + std::to_string(left));
    }
    void gotoNextLevel() override { calls.push_back("gotoNextLevel"); }
    void gameOver() override { calls.push_back("gameOver"); }
    void gotoGameOver() override { calls.push_back("gotoGameOver"); }
    void onAttrackBoss(int value) override {
        calls.push_back("onAttrackBoss " + std::to_string(value));
    }
    bool bossIsDeath() override { return bossDead; }

    // The recorded calls whose text starts with `prefix`.
    std::vector<std::string> callsOf(const std::string& prefix) const;

    std::vector<std::string> calls;
    bool bossDead = false;
};

// A store in a temporary folder, the game's pictures, a fresh game state at the first level with
// the first-level guide already done, counted sounds, and a recording layer in the running scene. Boards made here sit where the game layer puts them, so
// cellPoint() is a screen point that getStarByTouch maps back to its cell.
class BoardFixture : public StoreFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A board laid out from text, on the layer; its stars have already glided into place.
    StarMatrix* makeBoard(const std::vector<std::string>& rows);
    // The screen point at the centre of cell (i, j).
    static zv::Vec2 cellPoint(int i, int j);
    void tap(StarMatrix* board, int i, int j) { board->onTouch(cellPoint(i, j)); }
    // Frames with the board's glide, as the game layer drives it.
    void step(StarMatrix* board, int frames);

    RecordingGameLayer* layer() const { return layer_; }

private:
    GameResources resources_;
    RecordingGameLayer* layer_ = nullptr;
};

// Texts of the board's children that are number labels (the floating scores), in order.
std::vector<std::string> floatingNumbers(const zv::Node* board);
// A seed after which GameUtil::getRateInt(65) answers `row` on its first draw.
long seedForRowMissile(bool row);
