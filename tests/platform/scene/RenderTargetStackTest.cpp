/*
 * Checks the stack of surfaces that drawing goes to, with the screen as its bottom entry. A target
 * is first asked for with canOpen and then pushed with open; close takes the top one off, and the
 * entry below becomes current again. Refusals are logged, so the tests count log lines as well as
 * reading the answers. The fixture starts each test with a 720 × 1280 screen and nothing open.
 */
#include "platform/scene/RenderTargetStack.h"

#include <gtest/gtest.h>

#include "platform/base/AutoreleasePool.h"
#include "platform/scene/Image.h"
#include "platform/scene/Texture.h"
#include "support/LogCapture.h"

using namespace zv;

namespace {

class RenderTargetStackTest : public ::testing::Test {
protected:
    void SetUp() override { stack.reset(720, 1280); }
    void TearDown() override { AutoreleasePool::getInstance().clear(); }
    // Goes through canOpen first, so a refused target fails the test and is not pushed. The
    // assertion leaves only this helper: the test that called it runs on.
    void open(Texture* t) {
        ASSERT_TRUE(stack.canOpen(t));
        stack.open(t, t->getPixelsWide(), t->getPixelsHigh());
    }

    RenderTargetStack stack;
    Texture* outer = Texture::createRenderTarget(64, 32);
    Texture* inner = Texture::createRenderTarget(16, 8);
    Texture* picture = Texture::createWithImage(Image(4, 4), "picture");
};

TEST_F(RenderTargetStackTest, AnOpenTargetCanBeNeitherOpenedAgainNorDrawnFromUntilItCloses) {
    LogCapture log;
    open(outer);
    open(inner);
    EXPECT_FALSE(stack.canOpen(outer));  // open further down counts too
    EXPECT_FALSE(stack.canOpen(inner));
    EXPECT_FALSE(stack.canDrawFrom(outer));
    EXPECT_FALSE(stack.canDrawFrom(inner));
    EXPECT_TRUE(stack.canDrawFrom(picture));
    EXPECT_TRUE(stack.canDrawFrom(nullptr));
    EXPECT_EQ(log.count("already being drawn into"), 2);
    EXPECT_EQ(log.count("cannot be drawn into itself"), 2);

    ASSERT_TRUE(stack.canClose());
    stack.close();
    EXPECT_EQ(stack.current().texture, outer);
    EXPECT_TRUE(stack.canDrawFrom(inner));
    EXPECT_FALSE(stack.canDrawFrom(outer));
    stack.close();
    EXPECT_TRUE(stack.canDrawFrom(outer));
    EXPECT_TRUE(stack.canOpen(outer));
}

TEST_F(RenderTargetStackTest, RefusesWhatIsNoRenderTargetAndACloseWithNothingOpen) {
    LogCapture log;
    EXPECT_FALSE(stack.canOpen(picture));
    EXPECT_FALSE(stack.canOpen(nullptr));
    EXPECT_EQ(log.count("beginTarget needs a render target"), 2);
    EXPECT_FALSE(stack.canClose());
    EXPECT_EQ(log.count("endTarget without beginTarget"), 1);
    EXPECT_EQ(stack.size(), 1u);
}

TEST_F(RenderTargetStackTest, AFrameLeftOpenFallsBackToTheScreenWithOneLine) {
    LogCapture log;
    EXPECT_FALSE(stack.closeLeftOpen("start"));
    open(outer);
    open(inner);
    // Resized while two targets are open: the new size has to reach the bottom entry, not the
    // current one, to be there once both are closed.
    stack.resizeScreen(800, 600);
    EXPECT_TRUE(stack.closeLeftOpen("end"));
    EXPECT_EQ(log.count("left open at the end of a frame"), 1);
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_EQ(stack.current().texture, nullptr);
    EXPECT_EQ(stack.current().width, 800);
    EXPECT_EQ(stack.current().height, 600);
}

TEST_F(RenderTargetStackTest, TargetsTakenOffAreReopenedInTheirOrder) {
    Texture* third = Texture::createRenderTarget(2, 2);
    open(outer);
    open(inner);
    open(third);
    // The 2 is how many entries stay: of four, the screen and outer remain, and inner and third
    // come off.
    std::vector<RenderTargetStack::Target> above = stack.takeAbove(2);
    ASSERT_EQ(above.size(), 2u);
    EXPECT_EQ(stack.current().texture, outer);
    EXPECT_TRUE(stack.canDrawFrom(third));
    stack.reopen(above);
    ASSERT_EQ(stack.size(), 4u);
    EXPECT_EQ(stack[2].texture, inner);
    EXPECT_EQ(stack.current().texture, third);
}

TEST_F(RenderTargetStackTest, TheScreenShowsFromItsOriginAndATargetFromZero) {
    const Vec2 screenOrigin(-40, 0);  // a screen wider than the design
    // Pixels divided by the scale: 720 / 2 = 360 and 1280 / 2 = 640. The 64 × 32 target further
    // down shows 32 × 16 the same way, but ignores the origin passed in.
    Rect screen = stack.viewRect(2.0f, screenOrigin);
    EXPECT_EQ(screen.origin.x, -40);
    EXPECT_EQ(screen.size.width, 360);
    EXPECT_EQ(screen.size.height, 640);
    open(outer);
    Rect target = stack.viewRect(2.0f, screenOrigin);
    EXPECT_EQ(target.origin.x, 0);
    EXPECT_EQ(target.size.width, 32);
    EXPECT_EQ(target.size.height, 16);
    // A scale of zero has to give an empty view, not a division by zero.
    EXPECT_EQ(stack.viewRect(0.0f, screenOrigin).size.width, 0);
}

}  // namespace
