// The board's effects under reduced motion: the missile halves, a removed star's number, the
// flying points, a star's twinkle, the hint pulse, a recolour and the shatter stand still and only
// fade, and draw from the game's random stream exactly as they do with the motion.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "board/BoardEffects.h"
#include "board/ComboEffect.h"
#include "board/Star.h"
#include "board/VarekShatterSprite.h"
#include "data/ResourceUtil.h"
#include "platform/base/Ref.h"
#include "state/GameUtil.h"
#include "state/ReducedMotion.h"
#include "support/EffectFixture.h"

using zv::Vec2;

namespace {

// Where a node is drawn and how: everything but its opacity and visibility. A shatter sprite
// also counts its shards' corners, which move while its node stands still.
std::vector<float> pose(const zv::Node* n) {
    std::vector<float> out = {n->getPositionX(), n->getPositionY(), n->getRotation(),
                              n->getScaleX(), n->getScaleY()};
    if (auto* shatter = dynamic_cast<const VarekShatterSprite*>(n)) {
        for (int k = 0; k < VarekShatterSprite::kShards; ++k)
            for (const Vec2& p : shatter->getShard(k).pt) out.insert(out.end(), {p.x, p.y});
    }
    return out;
}

struct Effect {
    const char* name;
    std::function<void(zv::Node* board)> start;
    // Frames watched; the effect has gone by then unless it repeats.
    int frames;
    bool repeats;
};

void PrintTo(const Effect& effect, std::ostream* out) {
    *out << effect.name;
}

// The twinkle's first pause is at most 30 s, so 32 s show one round of it.
constexpr long kSeed = 11;

const Effect kEffects[] = {
    {"row missile", [](zv::Node* board) { BoardEffects::playMissile(board, Vec2(300, 200), true); },
     90, false},
    {"column missile",
     [](zv::Node* board) { BoardEffects::playMissile(board, Vec2(300, 200), false); }, 90, false},
    {"star number",
     [](zv::Node* board) { BoardEffects::showScoreNumber(board, Vec2(300, 200), 1, 45); }, 60,
     false},
    {"flying points", [](zv::Node* board) { showGetScoreEffect(80, Vec2(300, 200), board); }, 90,
     false},
    {"praised points", [](zv::Node* board) { showGetScoreEffect(245, Vec2(300, 200), board); }, 150,
     false},
    {"twinkle",
     [](zv::Node* board) {
         Star* star = Star::create(2);
         star->setPosition(300, 200);
         board->addChild(star);
     },
     32 * 60, true},
    // Five pulses of 1.5 s.
    {"hint pulse",
     [](zv::Node* board) {
         Star* star = Star::create(2);
         star->setPosition(300, 200);
         board->addChild(star);
         star->showTipEffect();
     },
     8 * 60, true},
    {"recolour",
     [](zv::Node* board) {
         Star* star = Star::create(2);
         star->setPosition(300, 200);
         board->addChild(star);
         star->changeColor(1);
         BoardEffects::playRecolour(star, 1);
     },
     30, true},
    {"ice shatter", [](zv::Node* board) { showShatterEffect(10, Vec2(300, 200), board); }, 160,
     false},
    {"star shatter", [](zv::Node* board) { showShatterEffect(3, Vec2(300, 200), board); }, 160,
     false},
};

class ReducedMotionEffectsTest : public EffectFixture,
                                 public ::testing::WithParamInterface<Effect> {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        ASSERT_TRUE(resources_.loaded());
        ResourceUtil::loadSheets();
    }
    void TearDown() override {
        ReducedMotion::setRunWish(false);
        EffectFixture::TearDown();
    }

    struct Run {
        bool moved = false;  // some node of the effect changed its pose while shown
        bool faded = false;  // some node's opacity changed
        bool gone = false;   // the effect left nothing on the parent
        int next = 0;        // the random stream's next number after the run
    };

    Run play(bool reduced) {
        ReducedMotion::setRunWish(reduced);
        for (zv::Node* child : std::vector<zv::Node*>(board_->getChildren()))
            child->removeFromParent();
        GameUtil::setRandSeed(kSeed);
        GetParam().start(board_);
        Run run;
        // Every node the effect shows, kept alive to be compared while it is still attached.
        struct Seen {
            zv::RefPtr<zv::Node> node;
            std::vector<float> pose;
            uint8_t opacity;
            bool shown;
        };
        std::vector<Seen> seen;
        std::function<void(zv::Node*)> look = [&](zv::Node* n) {
            bool known = false;
            for (Seen& s : seen) {
                if (s.node.get() != n) continue;
                known = true;
                // A node placed anew while it could not be seen (hidden, or faded out) has not
                // moved before the player's eyes.
                const bool shown = n->isVisible() && n->getOpacity() > 0;
                if (s.shown && shown && s.pose != pose(n)) run.moved = true;
                if (s.opacity != n->getOpacity()) run.faded = true;
                s.pose = pose(n);
                s.opacity = n->getOpacity();
                s.shown = shown;
            }
            if (!known)
                seen.push_back({zv::RefPtr<zv::Node>(n), pose(n), n->getOpacity(),
                                n->isVisible() && n->getOpacity() > 0});
            for (zv::Node* child : n->getChildren()) look(child);
        };
        for (int f = 0; f < GetParam().frames; ++f) {
            for (zv::Node* child : board_->getChildren()) look(child);
            frames(1);
        }
        run.gone = board_->getChildren().empty();
        run.next = GameUtil::getRandomNum(0, 1 << 30);
        return run;
    }
};

TEST_P(ReducedMotionEffectsTest, StandsStillAndFadesWithTheSameDraws) {
    const Run full = play(false);
    const Run still = play(true);
    EXPECT_TRUE(full.moved) << "the effect moves with full motion";
    EXPECT_FALSE(still.moved) << "nothing of it moves with reduced motion";
    EXPECT_TRUE(still.faded) << "it fades instead";
    if (!GetParam().repeats) {
        EXPECT_TRUE(full.gone);
        EXPECT_TRUE(still.gone) << "and is gone no later than with the motion";
    }
    EXPECT_EQ(full.next, still.next) << "the random stream is where it would have been";
}

INSTANTIATE_TEST_SUITE_P(Board, ReducedMotionEffectsTest, ::testing::ValuesIn(kEffects),
                         [](const ::testing::TestParamInfo<Effect>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

}  // namespace
