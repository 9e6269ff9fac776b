#include "play/GameBossLayerController.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "GameScreens.h"
#include "board/Star.h"
#include "board/StarMatrix.h"
#include "data/ResourceUtil.h"
#include "platform/scene/LayoutReader.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/Sprite.h"
#include "play/ScoreLayer.h"
#include "state/GAMEDATA.h"
#include "state/GameUtil.h"
#include "state/ReducedMotion.h"
#include "support/GameScreenFixture.h"

namespace {

class GameBossLayerControllerTest : public GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        ASSERT_TRUE(ResourceUtil::loadSheets());
        boss_ = GameBossLayerController::create();
        ASSERT_NE(boss_, nullptr);
        scene()->addChild(boss_);
        fullWidth_ = boss_->getBloodBar()->getTextureRect().size.width;
        boss_->onGameStart();
    }
    float barWidth() const { return boss_->getBloodBar()->getTextureRect().size.width; }
    int plays(const std::string& sound) const { return GameScreenFixture::plays(sound); }

    GameBossLayerController* boss_ = nullptr;
    float fullWidth_ = 0;
};

TEST_F(GameBossLayerControllerTest, AFightStartsFullWithTheShowAndThenIdles) {
    EXPECT_TRUE(boss_->isEnter());
    EXPECT_FALSE(boss_->bossIsDeath());
    EXPECT_EQ(boss_->getDamage(), 0);
    EXPECT_FLOAT_EQ(barWidth(), fullWidth_);
    EXPECT_TRUE(boss_->getBloodPlate()->isVisible());
    EXPECT_EQ(plays("boss_show.mp3"), 1);
    ASSERT_NE(boss_->getParticles(), nullptr);
    EXPECT_EQ(boss_->getParticles()->getParent(), boss_->getBoss());
    frames(2 * 60);  // 1.8 s of show
    // It bobs 5 up and down about its resting place.
    EXPECT_NEAR(boss_->getBoss()->getPositionX(), boss_->getRestPosition().x, 1e-3);
    // The bob can be at any phase here, so the tolerance is its full 5 plus a little for rounding.
    EXPECT_NEAR(boss_->getBoss()->getPositionY(), boss_->getRestPosition().y, 5.01);
    EXPECT_FLOAT_EQ(boss_->getBoss()->getScaleX(), boss_->getBossScale());
    EXPECT_NE(boss_->getBoss()->getActionByTag(GameBossLayerController::kBobTag), nullptr);
}

TEST_F(GameBossLayerControllerTest, The1200thPointOfDamageDestroysTheBoss) {
    boss_->onAttrackBoss(600);
    boss_->onAttrackBoss(599);
    EXPECT_FALSE(boss_->bossIsDeath());
    EXPECT_EQ(boss_->getDamage(), 1199);
    EXPECT_NEAR(barWidth(), fullWidth_ / 1200, 1e-3);
    EXPECT_EQ(plays("boss_hurt.mp3"), 2);
    boss_->onAttrackBoss(1);
    EXPECT_TRUE(boss_->bossIsDeath());
    EXPECT_FLOAT_EQ(barWidth(), 0);
    EXPECT_EQ(plays("boss_bomb.mp3"), 1);
    EXPECT_EQ(boss_->getBoss()->getActionByTag(GameBossLayerController::kBobTag), nullptr);
    frames(30);  // the emptied bar has left with its cloud
    EXPECT_FALSE(boss_->getBloodPlate()->isVisible());
    EXPECT_FALSE(boss_->getCloud()->isVisible());
}

TEST_F(GameBossLayerControllerTest, OneHugeHitDestroysOnceAndLaterHitsChangeNothing) {
    boss_->onAttrackBoss(2000);
    EXPECT_TRUE(boss_->bossIsDeath());
    EXPECT_FLOAT_EQ(barWidth(), 0);
    boss_->onAttrackBoss(50);
    // The largest 32-bit int: added to the 2000 already counted it would overflow, so a hit on a
    // destroyed boss has to be dropped before the sum.
    boss_->onAttrackBoss(2147483647);
    // The damage keeps the full 2000 and is not capped at 1200; only the bar stops at 0.
    EXPECT_EQ(boss_->getDamage(), 2000);
    EXPECT_EQ(plays("boss_bomb.mp3"), 1);
    EXPECT_EQ(plays("boss_hurt.mp3"), 1);
    frames(70);  // the explosion's five frames have played and the figure has faded
    EXPECT_EQ(boss_->getBoss()->getOpacity(), 0);
    EXPECT_EQ(zv::findByName(boss_, "boss_bomb"), nullptr);
}

TEST_F(GameBossLayerControllerTest, TheNextFightStartsFullAndAlive) {
    boss_->onAttrackBoss(1500);
    ASSERT_TRUE(boss_->bossIsDeath());
    boss_->onGameStart();
    EXPECT_FALSE(boss_->bossIsDeath());
    EXPECT_EQ(boss_->getDamage(), 0);
    EXPECT_FLOAT_EQ(barWidth(), fullWidth_);
    EXPECT_TRUE(boss_->getBloodPlate()->isVisible());
    EXPECT_EQ(boss_->getBoss()->getOpacity(), 255);
    boss_->onAttrackBoss(300);
    // 300 of 1200 leaves three quarters, which also shows that the 1500 of the last fight is not
    // carried over.
    EXPECT_FLOAT_EQ(barWidth(), fullWidth_ * 0.75f);
}

TEST_F(GameBossLayerControllerTest, ABossOffTheScreenTakesNoHitAndStartsNoFight) {
    boss_->removeFromParent();  // kept alive by the scene's autorelease until the frame ends
    // The test's own reference, given back by release() at the end, keeps boss_ valid for the
    // calls in between.
    boss_->retain();
    EXPECT_FALSE(boss_->isEnter());
    // More than the 1200 that would destroy a boss on the screen.
    boss_->onAttrackBoss(1300);
    EXPECT_FALSE(boss_->bossIsDeath());
    EXPECT_EQ(boss_->getDamage(), 0);
    // SetUp has already played the show once, so the count is compared with this value and not
    // with 0.
    const int shows = plays("boss_show.mp3");
    boss_->onGameStart();
    EXPECT_EQ(plays("boss_show.mp3"), shows);
    boss_->release();
}

// The figure comes on from the screen's edge and rests in the room between the board and the
// score panel (or beside the board, on a wide screen): at no frame of its entrance, of a hit or
// of its defeat does any of it lie over the stars, where the player taps, or under the panel.
TEST_F(GameBossLayerControllerTest, NeverCoversTheBoardNorTheScorePanelAtEveryShape) {
    const zv::Size shapes[] = {{480, 800},  {720, 1280}, {1440, 3200}, {800, 1200},
                               {768, 1024}, {1280, 720}, {1920, 1080}};
    for (const zv::Size& shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape.width << "x" << shape.height);
        boss_->removeFromParent();
        director()->setFrameSize(shape.width, shape.height);
        GameUtil::resetScreenClass();
        boss_ = GameBossLayerController::create();
        ASSERT_NE(boss_, nullptr);
        scene()->addChild(boss_);
        const zv::Vec2 origin = StarMatrix::boardOrigin();
        const zv::Rect board(origin.x, origin.y, 10 * Star::getStarWith(),
                             10 * Star::getStarHeight());
        const float panelBottom = director()->getWinSize().height - ScoreLayer::plateHeight();
        const zv::Rect screen = director()->getVisibleRect();
        auto clear = [&](const std::string& when) {
            std::vector<std::pair<const char*, const zv::Node*>> parts = {
                {"figure", boss_->getBoss()},
                {"cloud", boss_->getCloud()},
                {"banner", boss_->getBanner()}};
            for (const zv::Node* n : boss_->getBoss()->getParent()->getChildren())
                if (n->getName() == "boss_bomb") parts.push_back({"explosion", n});
            for (const auto& [name, node] : parts) {
                const std::optional<zv::Rect> box = GameScreens::shownBox(node);
                if (!box) continue;
                const zv::Rect inner(box->getMinX() + 1, box->getMinY() + 1, box->size.width - 2,
                                     box->size.height - 2);
                ASSERT_FALSE(inner.intersectsRect(board)) << name << " over the stars " << when;
                ASSERT_LE(inner.getMaxY(), panelBottom) << name << " under the panel " << when;
                if (!boss_->isEntering()) {
                    ASSERT_GE(inner.getMinX(), screen.getMinX()) << name << " " << when;
                    ASSERT_LE(inner.getMaxX(), screen.getMaxX()) << name << " " << when;
                }
            }
        };
        boss_->onGameStart();
        for (int f = 0; f < 90; ++f) {
            ASSERT_NO_FATAL_FAILURE(clear("entering, frame " + std::to_string(f)));
            frames(1);
        }
        EXPECT_FALSE(boss_->isEntering());
        EXPECT_NEAR(boss_->getBoss()->getPositionX(), boss_->getRestPosition().x, 1e-3);
        boss_->onAttrackBoss(300);
        for (int f = 0; f < 30; ++f) {
            ASSERT_NO_FATAL_FAILURE(clear("hit, frame " + std::to_string(f)));
            frames(1);
        }
        boss_->onAttrackBoss(900);
        ASSERT_TRUE(boss_->bossIsDeath());
        for (int f = 0; f < 100; ++f) {
            ASSERT_NO_FATAL_FAILURE(clear("destroyed, frame " + std::to_string(f)));
            frames(1);
        }
    }
}

// The boss's fall is a moment of its own: the emptied bar leaves with its cloud, and a banner
// pops up in the room above the board, stays, and goes, all within the 1.6 s the level's end
// takes before the next level; with reduced motion the banner stands and fades, nothing moves.
TEST_F(GameBossLayerControllerTest, ItsDefeatShowsABannerAndTheBarsCloudLeaves) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        ReducedMotion::setStored(reduced);
        boss_->onGameStart();
        frames(90);
        zv::Sprite* banner = boss_->getBanner();
        ASSERT_NE(banner, nullptr);
        EXPECT_FALSE(banner->isVisible());
        const zv::Vec2 cloudAt = boss_->getCloud()->getPosition();
        const float rest = banner->getScaleX();
        boss_->onAttrackBoss(1200);
        EXPECT_TRUE(banner->isVisible());
        frames(1);
        EXPECT_EQ(banner->getScaleX() < rest, !reduced) << "popping up, or standing";
        frames(20);
        EXPECT_EQ(boss_->getCloud()->getPositionY() > cloudAt.y, !reduced) << "rising away";
        EXPECT_EQ(zv::findByName(boss_, "boss_bomb") != nullptr, !reduced);
        frames(9);  // 0.5 s
        EXPECT_FALSE(boss_->getCloud()->isVisible()) << "no empty cloud left standing";
        EXPECT_FALSE(boss_->getBloodPlate()->isVisible());
        EXPECT_TRUE(banner->isVisible());
        EXPECT_NEAR(banner->getScaleX(), rest, 1e-3);
        EXPECT_EQ(banner->getOpacity(), 255);
        frames(64);  // 1.57 s
        EXPECT_FALSE(banner->isVisible());
        // The next fight has its cloud back, full.
        boss_->onGameStart();
        EXPECT_TRUE(boss_->getCloud()->isVisible());
        EXPECT_TRUE(boss_->getBloodPlate()->isVisible());
        EXPECT_FALSE(banner->isVisible());
        frames(50);
        EXPECT_EQ(boss_->getCloud()->getOpacity(), 255);
    }
}

// With reduced motion the boss fades in where it rests and stands still there: no slide, no
// squash on a hit, no bob.
TEST_F(GameBossLayerControllerTest, WithReducedMotionItFadesInAndStandsStill) {
    ReducedMotion::setStored(true);
    boss_->onGameStart();
    zv::Node* figure = boss_->getBoss();
    for (int f = 0; f < 60; ++f) {
        EXPECT_NEAR(figure->getPositionX(), boss_->getRestPosition().x, 1e-3) << f;
        EXPECT_NEAR(figure->getPositionY(), boss_->getRestPosition().y, 1e-3) << f;
        EXPECT_FLOAT_EQ(figure->getScaleX(), boss_->getBossScale()) << f;
        frames(1);
    }
    EXPECT_EQ(figure->getOpacity(), 255);
    boss_->onAttrackBoss(100);
    for (int f = 0; f < 12; ++f) {
        frames(1);
        EXPECT_FLOAT_EQ(figure->getScaleX(), boss_->getBossScale()) << f;
    }
    EXPECT_EQ(figure->getActionByTag(GameBossLayerController::kBobTag), nullptr);
    EXPECT_EQ(plays("boss_hurt.mp3"), 1) << "it still sounds its hit";
}

// Which figure fights follows the level alone, whatever the random draws: a continue, which
// builds the boss anew, meets the same one; the next boss level meets the other.
TEST_F(GameBossLayerControllerTest, TheFigureFollowsTheLevel) {
    GAMEDATA* game = GAMEDATA::getInstance();
    for (const int curLevel : {4, 9, 14, 19}) {
        game->setCurLevel(curLevel);
        const std::string expected = GameBossLayerController::figureForLevel(curLevel + 1);
        for (long seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(testing::Message() << "level " << curLevel + 1 << ", seed " << seed);
            GameUtil::setRandSeed(seed);
            boss_->removeFromParent();
            boss_ = GameBossLayerController::create();
            ASSERT_NE(boss_, nullptr);
            scene()->addChild(boss_);
            boss_->onGameStart();
            ASSERT_NE(boss_->getBoss(), nullptr);
            EXPECT_EQ(boss_->getBoss()->getName(), expected);
            EXPECT_FALSE(zv::findByName(boss_, expected == "boss" ? "boss2" : "boss")->isVisible());
        }
    }
    EXPECT_STRNE(GameBossLayerController::figureForLevel(5),
                 GameBossLayerController::figureForLevel(10));
}

}  // namespace
