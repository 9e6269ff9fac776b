/*
 * Checks the effect that breaks a picture into triangular shards, first on the sprite itself and
 * then through showShatterEffect. Creating the sprite cuts the picture with random draws, boom()
 * starts it stepping outwards, and boomBack() runs the steps in reverse until the shards lie on
 * the cut again. The first fixture writes its own small picture and compares rendered screens and
 * shard corners, with scripted draws where exact numbers are needed. The second uses the game's
 * pictures on a board and counts the sounds played.
 */
#include "board/VarekShatterSprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardEffects.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/scene/Director.h"
#include "platform/scene/Image.h"
#include "platform/scene/TextureCache.h"
#include "support/RenderFixture.h"
#include "state/Audio.h"
#include "state/GameUtil.h"
#include "support/CountedSounds.h"
#include "support/EffectFixture.h"
#include "support/GameResources.h"
#include "support/LogCapture.h"
#include "support/StoreFixture.h"

using zv::Vec2;

namespace {

// Draws for the cut: the centre's two shifts from `centre`, then every further draw in turn
// from `rest` (cycled), scaled into the asked range.
VarekShatterSprite::RandomDraw scripted(float centre, std::vector<float> rest) {
    // The count sits behind a shared pointer so that copies of the returned function carry on one
    // sequence instead of each starting again at zero.
    auto n = std::make_shared<int>(0);
    return [=](float lo, float hi) {
        const int k = (*n)++;
        // The first two draws ignore the asked range and return the value as it is, so 0 leaves
        // the centre in the middle of the picture.
        if (k < 2) return centre;
        // With rest {0.3, 0.8}, calls 2, 3 and 4 take 0.3, 0.8 and 0.3 again. The list must not be
        // empty, as its size is the divisor.
        const float f = rest[(k - 2) % rest.size()];  // 0..1
        return lo + (hi - lo) * f;
    };
}

// Copies the shards, so the result keeps the corners of this moment even if the sprite moves on.
std::vector<VarekTriVer> shardsOf(const VarekShatterSprite* s) {
    std::vector<VarekTriVer> out;
    for (int k = 0; k < VarekShatterSprite::kShards; ++k) out.push_back(s->getShard(k));
    return out;
}

// Compares with exact equality on purpose: any rounding error left over from stepping out and back
// would fail here.
void expectOnInitialCorners(const VarekShatterSprite* s) {
    for (int k = 0; k < VarekShatterSprite::kShards; ++k)
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(s->getShard(k).pt[c].x, s->getInitialShard(k).pt[c].x) << k << "/" << c;
            EXPECT_EQ(s->getShard(k).pt[c].y, s->getInitialShard(k).pt[c].y) << k << "/" << c;
        }
}

class VarekShatterSpriteTest : public RenderFixture {
protected:
    // At this size x * 4 reaches at most 252 and y * 5 at most 235, so the red and green of the
    // test picture fit a byte without wrapping.
    static constexpr int kPicW = 64, kPicH = 48;

    void SetUp() override {
        RenderFixture::SetUp();
        // Every pixel differs from its neighbours, and part of it is translucent, so a gap, an
        // overlap (drawn twice) or a shift of one pixel shows.
        writePicture("pic.png", kPicW, kPicH, [](int x, int y) {
            const uint8_t a = x < kPicW / 2 ? 255 : 160;
            return zv::Color4B(static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 5),
                               static_cast<uint8_t>((x * 7 + y * 11) % 256), a);
        });
        // A fixed seed keeps the cuts repeatable in the tests that pass no scripted draws.
        GameUtil::setRandSeed(20240611);
    }

    // The screen drawn with one node in a parent placed at (17, 9).
    zv::Image drawAlone(zv::Node* node) {
        // The offset parent makes the position depend on the parent's transform; a node drawn
        // without it would land in the wrong place.
        zv::Node* parent = zv::Node::create();
        parent->setPosition(17, 9);
        parent->addChild(node);
        scene()->addChild(parent);
        frames(1);
        zv::Image shot = screen();
        // The node leaves the scene with its parent, so the next shot shows only its own node.
        // Unless the caller holds a reference, the node must not be used after this.
        parent->removeFromParent();
        return shot;
    }

    // Whether the shattered picture at rest, drawn with its shards, equals the plain picture
    // placed by its lower-left corner at origin + (30, 120).
    void expectTiles(zv::Sprite* source, const Vec2& origin) {
        // The shatter sprite keeps the picture, not the source; the test draws the source later.
        const zv::RefPtr<zv::Sprite> keep(source);
        // Zero shifts keep the centre in the middle, and without boom() nothing moves, so the
        // shards should cover the picture exactly.
        VarekShatterSprite* still =
            VarekShatterSprite::create(source, 18, 0.001f, origin, scripted(0, {0.3f, 0.8f}));
        ASSERT_TRUE(still);
        const zv::Image shards = drawAlone(still);

        zv::Sprite* plain = zv::Sprite::createWithSpriteFrame(source->getSpriteFrame());
        plain->setAnchorPoint(Vec2(0, 0));
        plain->setPosition(origin + Vec2(30, 120));
        const zv::Image picture = drawAlone(plain);

        ASSERT_EQ(shards.width(), picture.width());
        int differing = 0, drawn = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                differing += !sameColor(shards.colorAt(x, y), picture.colorAt(x, y));
                // Counts pixels that differ from the opaque black background. Without this count,
                // two blank screens would pass as equal.
                drawn += picture.colorAt(x, y).a != 255 || picture.colorAt(x, y).r != 0;
            }
        EXPECT_GT(drawn, 0);
        EXPECT_EQ(differing, 0);
    }
};

TEST_F(VarekShatterSpriteTest, StillShardsTileThePictureExactly) {
    expectTiles(zv::Sprite::create("pic.png"), Vec2(100, 200));
}

TEST_F(VarekShatterSpriteTest, StillShardsOfASheetFrameShowOnlyThatFrame) {
    // A frame in the middle of a larger texture: the shards must not spread the whole texture
    // over the frame's size.
    zv::Texture* texture = zv::TextureCache::getInstance().addImage("pic.png");
    ASSERT_TRUE(texture);
    expectTiles(zv::Sprite::createWithTexture(texture, zv::Rect(16, 8, 32, 24)), Vec2(40, 60));
}

TEST_F(VarekShatterSpriteTest, TheCutFollowsTheGridAndTheDraws) {
    // Centre shifted by the largest draw; drift, fall and spin draws all at their top.
    VarekShatterSprite* s = VarekShatterSprite::create(zv::Sprite::create("pic.png"), 18, 0.5f,
                                                       Vec2(0, 0), scripted(1, {1.0f}));
    ASSERT_TRUE(s);
    // The picture's corner is at (30, 120) and its middle 32 and 24 further on. A full draw shifts
    // the centre by 0.45 of those halves, which gives (76.4, 154.8).
    const Vec2 centre(30 + 32 + 32 * 0.45f, 120 + 24 + 24 * 0.45f);
    // Cell (0, 0): shard 0 is its lower-left half, shard 1 its upper-right half with the centre
    // first.
    EXPECT_FLOAT_EQ(s->getShard(0).pt[0].x, 30);
    EXPECT_FLOAT_EQ(s->getShard(0).pt[0].y, 120);
    EXPECT_FLOAT_EQ(s->getShard(0).pt[1].x, 62);
    EXPECT_FLOAT_EQ(s->getShard(0).pt[2].y, 144);
    EXPECT_FLOAT_EQ(s->getShard(1).pt[0].x, centre.x);
    EXPECT_FLOAT_EQ(s->getShard(1).pt[0].y, centre.y);
    // The centre's texture coordinate follows its move; v runs down the picture.
    EXPECT_FLOAT_EQ(s->getShardTexCoords(1).pt[0].u, (centre.x - 30) / kPicW);
    // The centre lies 34.8 above the lower edge of a picture 48 high, so v is 1 - 0.725 = 0.275.
    // The lower edge itself has v = 1.
    EXPECT_FLOAT_EQ(s->getShardTexCoords(1).pt[0].v, 1 - (centre.y - 120) / kPicH);
    EXPECT_FLOAT_EQ(s->getShardTexCoords(0).pt[0].v, 1);
    for (int k = 0; k < VarekShatterSprite::kShards; ++k) {
        EXPECT_FLOAT_EQ(s->getVelocity(k).x, 2);
        // The fall speed is the draw, 5 at its top, less the 18 passed to create. A draw of 0
        // would give -18, the fastest fall.
        EXPECT_FLOAT_EQ(s->getVelocity(k).y, 5 - 18);
        // The fourth argument of create is the largest spin, so a top draw returns it unchanged.
        EXPECT_FLOAT_EQ(s->getSpin(k), 0.5f);
        for (const zv::Color4B& c : s->getShardColors(k).pt)
            EXPECT_TRUE(sameColor(c, zv::Color4B(255, 255, 255, 255)));
    }
    // Creating the sprite only cuts the picture; no stepping starts before boom().
    EXPECT_EQ(s->getFrameCount(), 0);
    EXPECT_TRUE(s->isOutwards());
    EXPECT_FALSE(s->isStepping());
}

TEST_F(VarekShatterSpriteTest, NineFramesOutwardsOnlyCrackSideways) {
    VarekShatterSprite* s =
        VarekShatterSprite::create(zv::Sprite::create("pic.png"), 18, 0.001f, Vec2(100, 200));
    ASSERT_TRUE(s);
    scene()->addChild(s);
    s->boom();
    frames(9);
    ASSERT_EQ(s->getFrameCount(), 9);
    bool anyMoved = false;
    for (int k = 0; k < VarekShatterSprite::kShards; ++k)
        for (int c = 0; c < 3; ++c) {
            const Vec2 from = s->getInitialShard(k).pt[c], to = s->getShard(k).pt[c];
            // Exact equality shows that neither fall nor spin is applied in these nine frames, as
            // either would change some corner's y.
            EXPECT_EQ(to.y, from.y) << k << "/" << c;
            // Each of these frames moves a shard by a fifth of its drift: a drift of 2 gives 3.6
            // units after nine.
            EXPECT_NEAR(to.x - from.x, 9 * 0.2 * s->getVelocity(k).x, 1e-3) << k << "/" << c;
            anyMoved = anyMoved || to.x != from.x;
        }
    EXPECT_TRUE(anyMoved);

    // The tenth frame falls: every shard drops by its fall speed (its spin hardly matters).
    frames(1);
    for (int k = 0; k < VarekShatterSprite::kShards; ++k)
        for (int c = 0; c < 3; ++c) {
            const float dy = s->getShard(k).pt[c].y - s->getInitialShard(k).pt[c].y;
            // The first nine frames left y alone, so the whole drop since the cut comes from this
            // one frame.
            EXPECT_NEAR(dy, s->getVelocity(k).y, 0.1) << k << "/" << c;
            EXPECT_LE(s->getVelocity(k).y, -13);
            EXPECT_GE(s->getVelocity(k).y, -18);
        }
}

TEST_F(VarekShatterSpriteTest, BackwardsEndsExactlyOnTheCutAndStops) {
    // The values surround the change from cracking to falling after the ninth frame, where the way
    // back must switch at the same point. Zero covers turning back before the first step.
    for (int n : {0, 1, 5, 9, 10, 11, 40}) {
        SCOPED_TRACE("outwards for " + std::to_string(n) + " frames");
        VarekShatterSprite* s =
            VarekShatterSprite::create(zv::Sprite::create("pic.png"), 18, 0.3f, Vec2(100, 200));
        ASSERT_TRUE(s);
        scene()->addChild(s);
        s->boom();
        frames(n);
        if (n > 0) {
            EXPECT_NE(shardsOf(s)[0].pt[0].x, s->getInitialShard(0).pt[0].x);
        }
        s->boomBack();
        EXPECT_FALSE(s->isOutwards());
        // The n frames undo the steps outwards, and one more lets the sprite find its count at
        // zero and stop.
        frames(n + 1);
        EXPECT_FALSE(s->isStepping());
        EXPECT_EQ(s->getFrameCount(), 0);
        expectOnInitialCorners(s);
        // Further frames must not carry the shards past the cut.
        frames(3);
        expectOnInitialCorners(s);
        s->removeFromParent();
    }
}

TEST_F(VarekShatterSpriteTest, RestoreOnAStillSpriteChangesNothing) {
    VarekShatterSprite* s =
        VarekShatterSprite::create(zv::Sprite::create("pic.png"), 18, 0.001f, Vec2(100, 200));
    ASSERT_TRUE(s);
    const std::vector<VarekTriVer> before = shardsOf(s);
    // The sprite was never started, so there is no step to undo and the frame count must not fall
    // below zero.
    s->restore();
    const std::vector<VarekTriVer> after = shardsOf(s);
    for (int k = 0; k < VarekShatterSprite::kShards; ++k)
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(after[k].pt[c].x, before[k].pt[c].x);
            EXPECT_EQ(after[k].pt[c].y, before[k].pt[c].y);
        }
    EXPECT_EQ(s->getFrameCount(), 0);
    EXPECT_FALSE(s->isStepping());
}

TEST_F(VarekShatterSpriteTest, WithoutAPictureItSaysSoOnceAndDrawsNothing) {
    LogCapture log;
    EXPECT_EQ(VarekShatterSprite::create(nullptr, 18, 0.001f, Vec2()), nullptr);
    EXPECT_EQ(log.count("shatter: no sprite to break"), 1);

    // A sprite without a picture differs from a null one: create still returns a node, and the
    // complaint comes later and only once.
    zv::Sprite* empty = zv::Sprite::create();
    empty->setContentSize(zv::Size(40, 40));
    VarekShatterSprite* s = VarekShatterSprite::create(empty, 18, 0.001f, Vec2(100, 100));
    ASSERT_TRUE(s);
    s->setContentSize(zv::Size(40, 40));
    const zv::Image shot = drawAlone(s);
    frames(2);
    EXPECT_EQ(log.count("No shader program set for this node"), 1) << log.joined();
    // Every seventh pixel in each direction is sampled and must still be the opaque black
    // background.
    for (int y = 0; y < shot.height(); y += 7)
        for (int x = 0; x < shot.width(); x += 7)
            ASSERT_TRUE(sameColor(shot.colorAt(x, y), zv::Color4B(0, 0, 0, 255)));
}

// The board's use, with the game's pictures and counted sounds, on a phone screen.
class ShowShatterEffectTest : public EffectFixture {
protected:
    static int plays(const std::string& sound) { return CountedSounds::plays(sound); }
    std::vector<VarekShatterSprite*> shatters() const { return childrenOf<VarekShatterSprite>(); }
};

TEST_F(ShowShatterEffectTest, IceBurstsFromThePhoneOriginAndGoesAfterTwoPointThreeSeconds) {
    ASSERT_TRUE(resources_.loaded());
    // The origin expected below is the one for a phone, so the test means nothing on another
    // screen class.
    ASSERT_TRUE(GameUtil::isPhone());
    const Vec2 at(162, 292);
    showShatterEffect(10, at, board_);
    EXPECT_EQ(plays("ice_bomb.mp3"), 1);
    ASSERT_EQ(shatters().size(), 1u);
    VarekShatterSprite* s = shatters()[0];
    EXPECT_EQ(s->getContentSize(), zv::Size(65, 65));
    // The effect shifts the given point by (-3.5, 255) and the cut adds its own (30, 120), so the
    // first corner lies at (188.5, 667).
    EXPECT_FLOAT_EQ(s->getInitialShard(0).pt[0].x, at.x - 3.5f + 30);
    EXPECT_FLOAT_EQ(s->getInitialShard(0).pt[0].y, at.y + 255 + 120);
    EXPECT_TRUE(s->isStepping());
    EXPECT_TRUE(s->isOutwards());
    for (int k = 0; k < VarekShatterSprite::kShards; ++k) {
        // The draws are random here, so only their limits can be checked: drift up to 2 either way
        // and spin up to 0.001.
        EXPECT_LE(std::abs(s->getVelocity(k).x), 2);
        EXPECT_LE(std::abs(s->getSpin(k)), 0.001f);
    }

    // The checks fall one frame before and one frame after the removal is due, at 137 and 139
    // frames.
    frames(137);  // 2.3 s is 138 frames
    ASSERT_EQ(shatters().size(), 1u);
    EXPECT_GT(s->getFrameCount(), 100);
    frames(2);
    EXPECT_TRUE(shatters().empty());
}

TEST_F(ShowShatterEffectTest, OtherCodesBreakTheirParticlePicture) {
    ASSERT_TRUE(resources_.loaded());
    showShatterEffect(2, Vec2(100, 100), board_);
    ASSERT_EQ(shatters().size(), 1u);
    // A second sprite made from the same picture name serves as the reference; sharing its frame
    // shows which picture was broken.
    zv::Sprite* yellow = zv::Sprite::create(getParticleStarImage(2));
    EXPECT_EQ(shatters()[0]->getSpriteFrame(), yellow->getSpriteFrame());
    // The ice sound is played for this code too, not just for ice.
    EXPECT_EQ(plays("ice_bomb.mp3"), 1);
}

TEST_F(ShowShatterEffectTest, NothingWithoutAParent) {
    // Without a parent the call must also stay silent, so the sound count shows that it gave up
    // before playing anything.
    showShatterEffect(10, Vec2(100, 100), nullptr);
    EXPECT_EQ(plays("ice_bomb.mp3"), 0);
}

}  // namespace
