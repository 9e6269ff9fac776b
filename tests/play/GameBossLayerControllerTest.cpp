#include "play/GameBossLayerController.h"

#include <gtest/gtest.h>

#include "platform/scene/LayoutReader.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/SpriteFrameCache.h"
#include "state/GameUtil.h"
#include "support/GameScreenFixture.h"

namespace {

class GameBossLayerControllerTest : public GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        ASSERT_TRUE(
            zv::SpriteFrameCache::getInstance().addSpriteFramesWithFile("all_image_public.plist"));
        ASSERT_TRUE(
            zv::SpriteFrameCache::getInstance().addSpriteFramesWithFile("all_image_phone.plist"));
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
    EXPECT_FALSE(boss_->getBloodPlate()->isVisible());
    EXPECT_EQ(plays("boss_bomb.mp3"), 1);
    EXPECT_EQ(boss_->getBoss()->getActionByTag(GameBossLayerController::kBobTag), nullptr);
}

TEST_F(GameBossLayerControllerTest, OneHugeHitDestroysOnceAndLaterHitsChangeNothing) {
    boss_->onAttrackBoss(2000);
    EXPECT_TRUE(boss_->bossIsDeath());
    EXPECT_FLOAT_EQ(barWidth(), 0);
    boss_->onAttrackBoss(50);
    boss_->onAttrackBoss(2147483647);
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
    EXPECT_FLOAT_EQ(barWidth(), fullWidth_ * 0.75f);
}

TEST_F(GameBossLayerControllerTest, ABossOffTheScreenTakesNoHitAndStartsNoFight) {
    boss_->removeFromParent();  // kept alive by the scene's autorelease until the frame ends
    boss_->retain();
    EXPECT_FALSE(boss_->isEnter());
    boss_->onAttrackBoss(1300);
    EXPECT_FALSE(boss_->bossIsDeath());
    EXPECT_EQ(boss_->getDamage(), 0);
    const int shows = plays("boss_show.mp3");
    boss_->onGameStart();
    EXPECT_EQ(plays("boss_show.mp3"), shows);
    boss_->release();
}

// The entrance's largest moment is in the screen's middle whatever its shape; on a wide one the
// design's coordinates run below 0 at its left edge.
TEST_F(GameBossLayerControllerTest, TheEntranceGrowsInTheScreensMiddleAtEveryShape) {
    const zv::Size shapes[] = {{720, 1280}, {768, 1024}, {1920, 1080}, {1280, 720}};
    for (const zv::Size& shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape.width << "x" << shape.height);
        boss_->removeFromParent();
        director()->setFrameSize(shape.width, shape.height);
        GameUtil::resetScreenClass();
        boss_ = GameBossLayerController::create();
        ASSERT_NE(boss_, nullptr);
        scene()->addChild(boss_);
        boss_->onGameStart();
        frames(60);  // 0.8 s to the middle, 0.2 s growing there
        const zv::Node* figure = boss_->getBoss();
        ASSERT_NE(figure, nullptr);
        const zv::Vec2 at = figure->getParent()->convertToWorldSpace(figure->getPosition());
        EXPECT_NEAR(at.x, director()->getVisibleRect().getMidX(), 1);
        EXPECT_NEAR(figure->getScaleX(), 5, 0.01);
    }
}

}  // namespace
