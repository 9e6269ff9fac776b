#include "state/SceneFade.h"

#include <gtest/gtest.h>

#include "platform/scene/Director.h"
#include "platform/scene/Scene.h"
#include "state/ReducedMotion.h"
#include "support/StoreFixture.h"

namespace {

class SceneFadeTest : public StoreFixture {
protected:
    void TearDown() override {
        ReducedMotion::setRunWish(false);
        StoreFixture::TearDown();
    }
};

// A scene the player moves to comes up from black over its first 0.3 s, under a veil above
// everything it shows; then the veil is gone. The scene itself runs from the first frame.
TEST_F(SceneFadeTest, ANewSceneComesUpFromBlackAndTheVeilGoes) {
    zv::Scene* next = zv::Scene::create();
    SceneFade::fadeIn(next);
    director()->replaceScene(next);
    frames(1);
    zv::Node* veil = next->getChildByName(SceneFade::kName);
    ASSERT_NE(veil, nullptr);
    EXPECT_EQ(veil->getLocalZOrder(), SceneFade::kZOrder);
    const int first = veil->getOpacity();
    EXPECT_GT(first, 200) << "nearly black on the first frame";
    frames(8);
    EXPECT_LT(veil->getOpacity(), first);
    EXPECT_GT(veil->getOpacity(), 0);
    frames(12);
    EXPECT_EQ(next->getChildByName(SceneFade::kName), nullptr) << "gone after 0.3 s";
}

TEST_F(SceneFadeTest, WithReducedMotionTheSceneIsShownAtOnce) {
    ReducedMotion::setRunWish(true);
    zv::Scene* next = zv::Scene::create();
    SceneFade::fadeIn(next);
    EXPECT_EQ(next->getChildByName(SceneFade::kName), nullptr);
    SceneFade::fadeIn(nullptr);  // reaches nothing
}

}  // namespace
