/*
 * Drives the score panel through the game state. A helper writes the level and score to the
 * GAMEDATA singleton and then puts a new panel into the scene; the tests read its labels, sprites
 * and running actions. Level indexes count from 0, while the panel shows them from 1. A later
 * change goes to GAMEDATA first and reaches the panel through refresh or updateScore, so that
 * order must be kept. Animations are checked by running a set number of frames and reading scale
 * or opacity.
 */
#include "play/ScoreLayer.h"

#include <gtest/gtest.h>

#include "platform/scene/Node.h"
#include "platform/scene/Sprite.h"
#include "state/GAMEDATA.h"
#include "support/GameScreenFixture.h"

namespace {

class ScoreLayerTest : public GameScreenFixture {
protected:
    // The state has to be set before the panel is created, because callers read the labels at
    // once, without a refresh.
    ScoreLayer* panel(int curLevel, int score) {
        GAMEDATA* game = GAMEDATA::getInstance();
        game->setCurLevel(curLevel);
        game->setCurScore(score);
        ScoreLayer* layer = ScoreLayer::create();
        scene()->addChild(layer);
        return layer;
    }
    // The six parts that stay in view on a boss level as on a plain one. The reached mark is left
    // out, since it is hidden until a target is passed.
    static std::vector<zv::Node*> parts(ScoreLayer* p) {
        return {p->getLevelLabel(),    p->getLevelNumber(),  p->getTopPlate(),
                p->getTargetCaption(), p->getTargetNumber(), p->getScoreNumber()};
    }
};

TEST_F(ScoreLayerTest, ShowsTheLevelNumberItsTargetAndTheScore) {
    struct Case {
        int curLevel, score;
        const char *level, *target;
    } cases[] = {
        {0, 0, "1", "1000"},
        {1, 1200, "2", "2500"},
        {5, 9000, "6", "8560"},  // level 6 follows a boss level and shares nothing with it
    };
    for (const Case& c : cases) {
        ScoreLayer* p = panel(c.curLevel, c.score);
        EXPECT_EQ(p->getLevelNumber()->getString(), c.level) << c.curLevel;
        EXPECT_EQ(p->getTargetNumber()->getString(), c.target) << c.curLevel;
        EXPECT_EQ(p->getScoreNumber()->getString(), std::to_string(c.score)) << c.curLevel;
        // Taken out again, so that panels of earlier rows do not pile up in the scene.
        p->removeFromParent();
    }
}

// A boss level keeps the whole panel: the level, the score, and in the target's box the boss's
// hit points left under a "BOSS" caption (all of them before the fight); the next level has its
// target back.
TEST_F(ScoreLayerTest, OnABossLevelTheTargetsBoxShowsTheBoss) {
    ScoreLayer* p = panel(4, 7000);  // level 5
    for (zv::Node* part : parts(p)) EXPECT_TRUE(part->isVisible());
    EXPECT_EQ(p->getLevelNumber()->getString(), "5");
    EXPECT_EQ(p->getTargetCaption()->getImageName(), "target_boss.png");
    EXPECT_EQ(p->getTargetNumber()->getString(), "1200");
    EXPECT_EQ(p->getScoreNumber()->getString(), "7000");
    // The box shows 1200 and the score is 7000, so comparing the two numbers as on a plain level
    // would wrongly show the check.
    EXPECT_FALSE(p->getReachedMark()->isVisible()) << "7000 is past no boss";

    // The same panel goes on to the next level, so refresh has to undo the boss's caption and
    // number.
    GAMEDATA::getInstance()->setCurLevel(5);
    GAMEDATA::getInstance()->setCurScore(9100);
    p->refresh();
    for (zv::Node* part : parts(p)) EXPECT_TRUE(part->isVisible());
    EXPECT_EQ(p->getLevelNumber()->getString(), "6");
    EXPECT_EQ(p->getTargetCaption()->getImageName(), "target_score.png");
    EXPECT_EQ(p->getTargetNumber()->getString(), "8560");
    EXPECT_EQ(p->getScoreNumber()->getString(), "9100");
}

// Passing the target is a moment of its own: a check pops up beside the target once, and stays
// for the level; the next level's target, not yet reached, has none.
TEST_F(ScoreLayerTest, ReachingTheTargetPopsACheckThatStaysForTheLevel) {
    ScoreLayer* p = panel(1, 2400);  // level 2: target 2500
    zv::Sprite* mark = p->getReachedMark();
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->isVisible());
    GAMEDATA* game = GAMEDATA::getInstance();
    // Exactly the target counts as reached: 2500 against 2500 brings the check.
    game->setCurScore(2500);
    p->refresh();
    EXPECT_TRUE(mark->isVisible());
    // Read before any frame has run, so the pop is still at its tiny start.
    EXPECT_LT(mark->getScale(), 0.1f) << "popping up";
    frames(30);
    const float standing = mark->getScale();
    EXPECT_GT(standing, 0.3f);
    EXPECT_FLOAT_EQ(p->getTargetNumber()->getScale(), 0.7f) << "the target swelled and settled";
    game->setCurScore(2600);
    p->refresh();
    // A second pop would start from the tiny scale again, so an unchanged scale means that 2600
    // started none.
    EXPECT_FLOAT_EQ(mark->getScale(), standing) << "one pop per level";
    const zv::Rect box = mark->getWorldBoundingBox();
    const zv::Rect number = p->getTargetNumber()->getWorldBoundingBox();
    EXPECT_FALSE(box.intersectsRect(number)) << "clear of the target's number";

    game->setCurLevel(2);  // the next level's target (4000 and more) is ahead again
    p->refresh();
    EXPECT_FALSE(mark->isVisible());
}

TEST_F(ScoreLayerTest, TheScorePulsesAndSettlesByScreenClass) {
    ScoreLayer* p = panel(0, 0);
    GAMEDATA::getInstance()->setCurScore(45);
    p->updateScore();
    // The pulse peaks after 6 frames and rests after 12 more. The tablet round below therefore
    // runs all 18 at once.
    frames(6);
    EXPECT_FLOAT_EQ(p->getScoreNumber()->getScale(), 1.5f);
    frames(12);
    EXPECT_FLOAT_EQ(p->getScoreNumber()->getScale(), 1.0f) << "720 x 1280 is a phone";

    director()->setFrameSize(768, 1024);
    // Reset after the new frame size and before updateScore, so that the pulse settles at the
    // scale for this size.
    GameUtil::resetScreenClass();
    p->updateScore();
    frames(18);
    EXPECT_FLOAT_EQ(p->getScoreNumber()->getScale(), 0.7f) << "tablets settle smaller";
}

// One blink lasts 36 frames, 18 down to 0 and 18 back to 255, so four last 144. The first takes 18
// + 18; then 3 * 36 - 1 = 107 frames stop one short of the end, and the last frame completes it.
TEST_F(ScoreLayerTest, TheTargetBlinksFourTimesAndEndsOpaque) {
    ScoreLayer* p = panel(2, 0);
    p->targetBlink();
    frames(18);
    EXPECT_EQ(p->getTargetNumber()->getOpacity(), 0);
    frames(18);
    EXPECT_EQ(p->getTargetNumber()->getOpacity(), 255);
    frames(3 * 36 - 1);
    EXPECT_NE(p->getTargetNumber()->getOpacity(), 255) << "the fourth blink is still running";
    frames(1);
    EXPECT_EQ(p->getTargetNumber()->getOpacity(), 255);
    // An opaque number alone could be the top of a further blink; no running action shows that the
    // blinking is over.
    EXPECT_EQ(p->getTargetNumber()->getNumberOfRunningActions(), 0u);
}

// Counted against the listeners present beforehand, so those of other objects do not matter.
// Creating the panel adds none, entering the scene adds one, and leaving takes it away again.
TEST_F(ScoreLayerTest, ListensForPassedLevelsOnlyWhileOnScreen) {
    zv::EventDispatcher* events = director()->getEventDispatcher();
    const size_t before = events->getListenerCount();
    ScoreLayer* p = ScoreLayer::create();
    EXPECT_EQ(events->getListenerCount(), before);
    scene()->addChild(p);
    EXPECT_EQ(events->getListenerCount(), before + 1);
    // The panel is not touched after this, as the scene may have held its last reference.
    p->removeFromParent();
    EXPECT_EQ(events->getListenerCount(), before);
}

}  // namespace
