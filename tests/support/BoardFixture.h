// Boards drawn as text on an owner that records what the board tells it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/StarMatrix.h"
#include "support/BoardText.h"
#include "support/GameResources.h"
#include "support/RecordingBoardOwner.h"
#include "support/StoreFixture.h"

// A store in a temporary folder, the game's pictures, a fresh game state at the first level with
// the first-level guide already done, counted sounds, and a recording owner in the running
// scene. Boards made here sit where the game layer puts them, so cellPoint() is a screen point
// that getStarByTouch maps back to its cell.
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

    RecordingBoardOwner* layer() const { return layer_; }

private:
    GameResources resources_;
    RecordingBoardOwner* layer_ = nullptr;
};

// Texts of the board's children that are number labels (the floating scores), in order.
std::vector<std::string> floatingNumbers(const zv::Node* board);
// A seed after which GameRandom::percent(BoardRules::kRowMissilePercent) answers `row` on its
// first draw.
long seedForRowMissile(bool row);
