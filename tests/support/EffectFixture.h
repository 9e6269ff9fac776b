// A fixture for the board's effects: a board-like parent away from the screen's origin, the
// game's pictures and counted sounds.
#pragma once

#include <vector>

#include "platform/scene/Node.h"
#include "state/GameUtil.h"
#include "support/CountedSounds.h"
#include "support/GameResources.h"
#include "support/StoreFixture.h"

class EffectFixture : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        GameUtil::resetScreenClass();
        CountedSounds::start();
        board_ = zv::Node::create();
        board_->setPosition(59, 407);
        scene()->addChild(board_);
    }
    void TearDown() override {
        board_->removeFromParent();
        frames(1);
        CountedSounds::stop();
        StoreFixture::TearDown();
    }
    // The parent's children of type T, in order.
    template <typename T>
    std::vector<T*> childrenOf() const {
        std::vector<T*> out;
        for (zv::Node* child : board_->getChildren())
            if (auto* n = dynamic_cast<T*>(child)) out.push_back(n);
        return out;
    }

    GameResources resources_;
    zv::Node* board_ = nullptr;
};
