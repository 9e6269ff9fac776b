/*
 * Plays each of three firework types, high and low, on boards laid out for seven screen shapes,
 * with full and with reduced motion. Fixed seeds make the random places the same on every run. For
 * each shape the frame size is set first and the board placed after it; the bursts are then
 * stepped until they have opened, and each box is compared with the visible rectangle in world
 * space. The fixture puts the motion setting and screen class back afterwards.
 */
#include "board/BoardFireworks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/StarMatrix.h"
#include "platform/scene/Director.h"
#include "platform/scene/Sprite.h"
#include "state/GameUtil.h"
#include "state/ReducedMotion.h"
#include "support/CountedSounds.h"
#include "support/GameResources.h"
#include "support/SceneFixture.h"

namespace {

class BoardFireworksTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        CountedSounds::start();
    }
    void TearDown() override {
        CountedSounds::stop();
        ReducedMotion::setStored(false);
        GameUtil::resetScreenClass();
        SceneFixture::TearDown();
    }
    GameResources resources_;
};

// Every burst opens wholly on screen, at every screen shape, whichever column and height its
// draws pick: the places are drawn in the board's space, away from the screen's corner.
TEST_F(BoardFireworksTest, EveryBurstOpensOnScreen) {
    ASSERT_TRUE(resources_.loaded());
    const zv::Size shapes[] = {{480, 800},  {720, 1280}, {1080, 2340}, {1440, 3200},
                               {768, 1024}, {1280, 720}, {1920, 1080}};
    int bursts = 0;
    for (const bool still : {false, true}) {
        ReducedMotion::setStored(still);
        for (const zv::Size& shape : shapes) {
            director()->setFrameSize(shape.width, shape.height);
            // Reset after the new frame size and before boardOrigin() is read, so that the board
            // is not placed by the previous shape's class.
            GameUtil::resetScreenClass();
            zv::Node* board = zv::Node::create();
            board->setPosition(StarMatrix::boardOrigin());
            scene()->addChild(board);
            const zv::Rect visible = director()->getVisibleRect();
            const std::string at = std::to_string(int(shape.width)) + "x" +
                                   std::to_string(int(shape.height)) + (still ? " still" : "");
            for (long seed = 1; seed <= 12; ++seed) {
                GameUtil::setRandSeed(seed);
                for (int type = 1; type <= 3; ++type)
                    for (const bool low : {false, true})
                        BoardFireworks::playFirework(board, type, true, low);
                // The sparks rise for 0.9 s; then each burst stands where it opens.
                frames(57);
                for (zv::Node* child : board->getChildren()) {
                    const zv::Size size = child->getContentSize();
                    // Converting both corners of the content box takes the anchor, the scale and
                    // the board's offset into account, which the child's position alone would not.
                    const zv::Vec2 a = child->convertToWorldSpace(zv::Vec2(0, 0));
                    const zv::Vec2 b =
                        child->convertToWorldSpace(zv::Vec2(size.width, size.height));
                    ++bursts;
                    EXPECT_GE(a.x, visible.getMinX() - 0.5f) << at << ", seed " << seed;
                    EXPECT_LE(b.x, visible.getMaxX() + 0.5f) << at << ", seed " << seed;
                    EXPECT_GE(a.y, visible.getMinY() - 0.5f) << at << ", seed " << seed;
                    EXPECT_LE(b.y, visible.getMaxY() + 0.5f) << at << ", seed " << seed;
                }
                // Empties the board for the next seed. Actions running on the board itself do not
                // go with its children, so they are stopped separately.
                board->removeAllChildren();
                board->stopAllActions();
            }
            board->removeFromParent();
        }
    }
    // Guards against a pass with nothing checked. 2 modes × 7 shapes × 12 seeds × 6 fireworks make
    // 1008 calls, so 400 leaves ample room.
    EXPECT_GT(bursts, 400);
}

}  // namespace
