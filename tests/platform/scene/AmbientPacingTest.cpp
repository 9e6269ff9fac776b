// Ambient motion at half the frame rate: the renderer tells a frame whose only changes are
// ambient from any other, and the director leaves the frame after such a frame undrawn, never two
// in a row, without touching game time or losing a change.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/action/CompositeActions.h"
#include "platform/action/IntervalActions.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/scene/Director.h"
#include "platform/scene/Image.h"
#include "platform/scene/LayerColor.h"
#include "platform/scene/RenderTexture.h"
#include "platform/scene/Sprite.h"
#include "support/OnDemandFixture.h"

using namespace zv;

namespace {

class AmbientPacingTest : public OnDemandFixture {
protected:
    void SetUp() override {
        OnDemandFixture::SetUp();
        Director::getInstance()->setRenderer(onDemand_.get());
        writeSolid("star.png", 64, 64, Color4B(40, 200, 60, 255));
        writeSolid("spark.png", 16, 16, Color4B(255, 255, 200, 200));
        writeSolid("glow.png", 30, 300, Color4B(255, 255, 255, 150));

        scene()->addChild(LayerColor::create(Color4B(20, 30, 40, 255)));
        plain_ = Sprite::create("star.png");
        plain_->setPosition(150.5f, 200.25f);
        scene()->addChild(plain_);
        spark_ = Sprite::create("spark.png");
        spark_->setPosition(400.25f, 300.5f);
        spark_->setAmbient(true);
        scene()->addChild(spark_);
        sparkChild_ = Sprite::create("spark.png");
        sparkChild_->setPosition(30, 30);
        spark_->addChild(sparkChild_);
        // A render target showing a plain sprite under an ambient light, as the game's light
        // sweep shows the board.
        target_ = RenderTexture::create(768, 1024);
        target_->setPosition(384, 512);
        target_->setAutoDraw(true);
        scene()->addChild(target_);
        inside_ = Sprite::create("star.png");
        inside_->setPosition(500, 700);
        target_->addChild(inside_);
        light_ = Sprite::create("glow.png");
        light_->setPosition(480, 700);
        light_->setBlendFunc({BlendFactor::DstAlpha, BlendFactor::OneMinusSrcAlpha});
        light_->setAmbient(true);
        target_->addChild(light_);
    }

    void TearDown() override {
        Director::getInstance()->setAmbientPacing(false);
        OnDemandFixture::TearDown();
    }

    // The screen drawn on demand must be the scene drawn whole.
    void expectSameAsWhole() {
        Director* d = Director::getInstance();
        d->setRenderer(whole_.get());
        d->drawScene();
        d->setRenderer(onDemand_.get());
        expectSameScreens();
    }

    Sprite* plain_ = nullptr;
    Sprite* spark_ = nullptr;
    Sprite* sparkChild_ = nullptr;
    RenderTexture* target_ = nullptr;
    Sprite* inside_ = nullptr;
    Sprite* light_ = nullptr;
};

TEST_F(AmbientPacingTest, AFrameIsAmbientWhenEveryChangeItShowsIsDrawnByAnAmbientNode) {
    Director* d = Director::getInstance();
    d->mainLoop();
    EXPECT_FALSE(onDemand_->lastFrameWasAmbient()) << "the first frame is drawn whole";
    struct Step {
        const char* what;
        std::function<void()> change;
        bool ambient;
    };
    const std::vector<Step> steps = {
        {"nothing changed", [] {}, true},
        {"the ambient sprite turns", [&] { spark_->setRotation(20); }, true},
        {"its child moves", [&] { sparkChild_->setPositionX(34.5f); }, true},
        {"a plain sprite moves", [&] { plain_->setPositionX(152); }, false},
        {"a plain and the ambient sprite move",
         [&] {
             plain_->setPositionX(154);
             spark_->setRotation(25);
         },
         false},
        {"the ambient light moves inside the render target", [&] { light_->setPositionX(486.5f); },
         true},
        {"a plain sprite moves inside the render target", [&] { inside_->setPositionX(503); },
         false},
        {"the ambient sprite fades", [&] { spark_->setOpacity(120); }, true},
        {"the ambient sprite hidden", [&] { spark_->setVisible(false); }, true},
        {"and shown again", [&] { spark_->setVisible(true); }, true},
        {"a plain sprite added",
         [&] {
             Sprite* s = Sprite::create("spark.png");
             s->setPosition(600, 100);
             scene()->addChild(s);
         },
         false},
        {"a plain sprite over the ambient one swaps order with it",
         [&] {
             plain_->setPosition(400, 300);
             d->mainLoop();
             plain_->setLocalZOrder(5);
         },
         false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        d->mainLoop();
        EXPECT_EQ(onDemand_->lastFrameWasAmbient(), step.ambient);
        expectSameAsWhole();
    }
}

TEST_F(AmbientPacingTest, PacedFramesSkipEveryOtherAmbientFrameOnlyAndKeepGameTime) {
    Director* d = Director::getInstance();
    spark_->runAction(RepeatForever::create(RotateBy::create(1.0f, 60)));
    light_->runAction(RepeatForever::create(MoveBy::create(1.0f, Vec2(60, 0))));
    d->mainLoop();
    const float turned = spark_->getRotation();
    d->setAmbientPacing(true);
    // Runs n frames, `before` ahead of each; D for a drawn frame, - for one left undrawn.
    auto pattern = [&](
                       int n, const std::function<void()>& before = [] {}) {
        std::string drawn;
        for (int i = 0; i < n; ++i) {
            before();
            // The window's loop sleeps through an undrawn frame on this foresight.
            const bool foreseen = d->drawsNextFrame();
            d->mainLoop();
            EXPECT_EQ(d->drawsThisFrame(), foreseen);
            drawn += d->drawsThisFrame() ? 'D' : '-';
        }
        return drawn;
    };
    // The first frame was drawn whole, so the next is drawn; then every other one.
    EXPECT_EQ(pattern(7), "D-D-D-D");
    // Undrawn frames run their game time all the same: a degree a frame.
    EXPECT_NEAR(spark_->getRotation(), turned + 7, 1e-3);
    expectSameAsWhole();

    d->requestFrame();
    EXPECT_EQ(pattern(3), "D-D") << "a frame asked for is drawn";

    // Motion that is not ambient is drawn every frame, from the frame after the one it starts
    // in at the latest, and so is the frame after it.
    float x = plain_->getPositionX();
    int moves = 4;
    EXPECT_EQ(pattern(8,
                      [&] {
                          if (moves-- > 0) plain_->setPositionX(x += 1.5f);
                      }),
              "-DDDD-D-");

    // A change made in an undrawn frame shows in the next one.
    EXPECT_EQ(pattern(1), "D");
    expectSameAsWhole();
    inside_->setPositionX(510.5f);
    EXPECT_EQ(pattern(1), "-");
    EXPECT_EQ(pattern(1), "D");
    EXPECT_FALSE(onDemand_->lastFrameWasAmbient());
    expectSameAsWhole();

    d->setAmbientPacing(false);
    EXPECT_EQ(pattern(4), "DDDD");
}

TEST_F(AmbientPacingTest, UnshownAmbientMotionWaitsForTheNextChangeAndThenShowsWhole) {
    Director* d = Director::getInstance();
    d->mainLoop();
    onDemand_->setAmbientShown(false);
    const uint64_t shown = onDemand_->getFramesPresented();
    zv::Image before;
    ASSERT_TRUE(onDemand_->readPixels(nullptr, &before));
    // Ambient motion alone, on the screen and inside the render target: nothing is shown, and
    // the frames still count as ambient for the pacing.
    for (int i = 1; i <= 5; ++i) {
        spark_->setRotation(10.0f * i);
        light_->setPositionX(480 + 3.5f * i);
        d->mainLoop();
        EXPECT_TRUE(onDemand_->lastFrameWasAmbient());
    }
    EXPECT_EQ(onDemand_->getFramesPresented(), shown);
    zv::Image still;
    ASSERT_TRUE(onDemand_->readPixels(nullptr, &still));
    int differing = 0;
    for (int y = 0; y < still.height(); ++y)
        for (int x = 0; x < still.width(); ++x)
            differing += still.pixel(x, y) != before.pixel(x, y);
    EXPECT_EQ(differing, 0) << "the screen keeps the frame on show";
    // A change that is not ambient shows, and with it everything the ambient nodes did meanwhile,
    // the light inside the target included.
    plain_->setPositionX(160);
    d->mainLoop();
    EXPECT_EQ(onDemand_->getFramesPresented(), shown + 1);
    EXPECT_FALSE(onDemand_->lastFrameWasAmbient());
    expectSameAsWhole();
    // Shown again, ambient motion shows on its own.
    onDemand_->setAmbientShown(true);
    spark_->setRotation(70);
    d->mainLoop();
    EXPECT_EQ(onDemand_->getFramesPresented(), shown + 2);
    expectSameAsWhole();
}

}  // namespace
