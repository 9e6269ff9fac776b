/*
 * Builds star boards from text rows on a recording owner in the running scene, and lets tests
 * drive and read them. SetUp() makes the owner that makeBoard() hangs boards on, step() moves a
 * board and the scene together, and the free functions read score labels and find random seeds.
 */
#include "support/BoardFixture.h"

#include <cstdlib>

#include "data/UserData.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/scene/LabelAtlas.h"
#include "state/Audio.h"
#include "state/GAMEDATA.h"
#include "state/GameUtil.h"
#include "support/CountedSounds.h"

void BoardFixture::SetUp() {
    StoreFixture::SetUp();
    GameUtil::resetScreenClass();
    CountedSounds::start();
    UserData::setFirstUsedFlag(false);
    GAMEDATA::getInstance()->setCurLevel(0);
    layer_ = RecordingBoardOwner::create();
    scene()->addChild(layer_);
}

void BoardFixture::TearDown() {
    // The owner and its boards go first, with one frame to follow, while the sounds and the store
    // still stand; the base teardown stays last.
    layer_->removeFromParent();
    layer_ = nullptr;
    frames(1);
    CountedSounds::stop();
    StoreFixture::TearDown();
}

StarMatrix* BoardFixture::makeBoard(const std::vector<std::string>& rows) {
    StarMatrix* m = StarMatrix::createWithGrid(layer_, board(rows));
    if (!m) {
        ADD_FAILURE() << "no board";
        return nullptr;
    }
    m->setPosition(StarMatrix::boardOrigin());
    layer_->addChild(m);
    step(m, 3);
    return m;
}

zv::Vec2 BoardFixture::cellPoint(int i, int j) {
    return StarMatrix::boardOrigin() + StarMatrix::getPositionByIndex(i, j);
}

void BoardFixture::step(StarMatrix* board, int n) {
    for (int k = 0; k < n; ++k) {
        board->updateStar(1.0f / 60);
        frames(1);
    }
}

std::vector<std::string> floatingNumbers(const zv::Node* board) {
    std::vector<std::string> out;
    // The per-star numbers only; the score of the whole clear flies in a font of its own.
    // Each stands on a light halo of its own, the two in one node.
    for (const zv::Node* child : board->getChildren())
        for (const zv::Node* part : child->getChildren()) {
            auto* label = dynamic_cast<const zv::LabelAtlas*>(part);
            if (label && label->getCharMapFile() == "number_3.png")
                out.push_back(label->getString());
        }
    return out;
}

// Tries seeds from 1 up. A draw lies between 1 and 100 and counts as a row below 65, so 64 does
// and 65 does not. The search itself uses up the draw: seed again with the result.
long seedForRowMissile(bool row) {
    for (long seed = 1;; ++seed) {
        srand48(seed);
        const long draw = 1 + lrand48() % 100;
        if ((draw < 65) == row) return seed;
    }
}
