/*
 * Exercises a star node in isolation: its cell size, pictures and codes, its selection, grey and
 * ice state, the twinkle on its light sprite, the glide towards a destination and the hint pulse.
 * Tests that depend on running actions put the star in the fixture's scene and advance time with
 * frames(). The others create a star without a parent and call it directly. The screen class is
 * state shared through GameUtil's static functions, so it is reset before each test and again
 * after a change of frame size.
 */
#include "board/Star.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "rules/BoardGrid.h"
#include "state/GameUtil.h"
#include "support/GameResources.h"
#include "support/SceneFixture.h"

namespace {

class StarTest : public SceneFixture {
protected:
    // The base fixture goes first. The reset then drops a screen class left behind by an earlier
    // test, such as the cell size test, which ends on a 768 by 1024 frame.
    void SetUp() override {
        SceneFixture::SetUp();
        GameUtil::resetScreenClass();
    }
    // A star in the running scene, so that its actions run.
    Star* makeStar(int color) {
        // The scene takes the star as a child and so keeps it alive; callers get a borrowed
        // pointer that they must not release.
        Star* s = Star::create(color);
        scene()->addChild(s);
        return s;
    }
    GameResources resources_;
};

TEST_F(StarTest, CellSizeIs65OnAPhoneAnd62Otherwise) {
    EXPECT_EQ(Star::getStarWith(), 65);
    EXPECT_EQ(Star::getStarHeight(), 65);
    // Changing the frame size is followed by a reset, so that the next size query works from the
    // new frame and not from the class found for the old one.
    director()->setFrameSize(768, 1024);
    GameUtil::resetScreenClass();
    EXPECT_EQ(Star::getStarWith(), 62);
    EXPECT_EQ(Star::getStarHeight(), 62);
}

TEST_F(StarTest, EachCodeHasItsFrameAndOtherCodesNone) {
    EXPECT_EQ(Star::getImage(StarCode::Green), "star_green.png");
    EXPECT_EQ(Star::getImage(StarCode::Grey), "ice.png");
    EXPECT_EQ(Star::getImage(StarCode::BombStar), "bomb_missile.png");
    EXPECT_EQ(Star::getImage(9), "");
    EXPECT_EQ(Star::getImage(-1), "");
    // An unknown code yields an empty frame name, yet creation still succeeds and the star reports
    // the code it was given, here 9.
    Star* odd = Star::create(9);
    ASSERT_NE(odd, nullptr) << "a star without a frame is still a star";
    EXPECT_EQ(odd->getColor(), 9);
}

TEST_F(StarTest, ANewStarIsPlainUnselectedAndNeverFrozen) {
    Star* s = Star::create(StarCode::Red);
    EXPECT_EQ(s->getColor(), StarCode::Red);
    EXPECT_EQ(s->getPerColor(), Star::kNoPerColor);
    EXPECT_FALSE(s->isSelected());
    EXPECT_FALSE(s->isTipSelected());
    EXPECT_FALSE(s->isIce());
    EXPECT_EQ(s->getToolType(), ToolNone);
    EXPECT_FALSE(s->getSelectedSprite()->isVisible());
    EXPECT_FALSE(s->getLightSprite()->isVisible());
}

TEST_F(StarTest, SelectionShowsItsOverlayExceptOnAGreyStar) {
    Star* s = makeStar(StarCode::Blue);
    s->setSelected(true);
    EXPECT_TRUE(s->isSelected());
    EXPECT_TRUE(s->getSelectedSprite()->isVisible());
    s->setSelected(false);
    EXPECT_FALSE(s->getSelectedSprite()->isVisible());

    // Once the star is grey, a request to select it is refused as a whole: neither the flag nor
    // the overlay changes.
    s->grey();
    s->setSelected(true);
    EXPECT_FALSE(s->isSelected());
    EXPECT_FALSE(s->getSelectedSprite()->isVisible());
}

TEST_F(StarTest, OnlyTheTaggedOverlayMakesAStarIced) {
    Star* s = makeStar(StarCode::Yellow);
    s->setPerColor(s->getColor());
    s->grey();
    EXPECT_TRUE(s->isGrey());
    EXPECT_FALSE(s->isIce()) << "the grey overlay carries no tag";
    Star* iced = makeStar(StarCode::Yellow);
    iced->addIce();
    // The second call must find the existing overlay and add nothing, which is why the count below
    // has to be 1 and not 2.
    iced->addIce();
    EXPECT_TRUE(iced->isIce());
    EXPECT_EQ(iced->getColor(), StarCode::Yellow) << "the code stays under the ice";
    int overlays = 0;
    for (zv::Node* child : iced->getChildren()) overlays += child->getTag() == Star::kIceTag;
    EXPECT_EQ(overlays, 1);
}

// However the overlay leaves the star, the star is no longer iced; iced again, it has one
// overlay, not the old one back.
TEST_F(StarTest, TheIceLastsExactlyAsLongAsItsOverlayIsAChild) {
    const auto overlayOf = [](Star* s) { return s->getChildByTag(Star::kIceTag); };
    // The lambdas capture nothing, so they convert to plain function pointers. Three of the four
    // ways bypass removeIce, so a flag kept beside the child list and cleared only there would go
    // stale.
    const std::vector<std::pair<const char*, void (*)(Star*)>> removals = {
        {"removeIce", [](Star* s) { s->removeIce(); }},
        {"removeChildByTag", [](Star* s) { s->removeChildByTag(Star::kIceTag); }},
        {"the overlay's removeFromParent",
         [](Star* s) { s->getChildByTag(Star::kIceTag)->removeFromParent(); }},
        {"removeAllChildren", [](Star* s) { s->removeAllChildren(); }},
    };
    for (const auto& [how, remove] : removals) {
        SCOPED_TRACE(how);
        Star* s = makeStar(StarCode::Blue);
        s->addIce();
        ASSERT_NE(overlayOf(s), nullptr);
        remove(s);
        EXPECT_FALSE(s->isIce());
        EXPECT_EQ(overlayOf(s), nullptr);
        // Removing ice that is already gone must do nothing, and the next addIce must attach a new
        // overlay. The parent check catches one that is found but not properly attached.
        s->removeIce();
        s->addIce();
        EXPECT_TRUE(s->isIce());
        ASSERT_NE(overlayOf(s), nullptr);
        EXPECT_EQ(overlayOf(s)->getParent(), s);
        int overlays = 0;
        for (zv::Node* child : s->getChildren()) overlays += child->getTag() == Star::kIceTag;
        EXPECT_EQ(overlays, 1);
    }
}

TEST_F(StarTest, ChangeColorTakesOnlyPlainCodesButAlwaysDeselectsAndEndsTheTwinkle) {
    Star* s = makeStar(StarCode::Green);
    const zv::SpriteFrame* frame = s->getSpriteFrame();
    s->setSelected(true);
    // The light is shown by hand, since a fresh twinkle may still be in its dark wait and the
    // check below would then prove nothing.
    s->getLightSprite()->setVisible(true);
    s->changeColor(StarCode::ColumnMissile);
    EXPECT_EQ(s->getColor(), StarCode::Green);
    EXPECT_EQ(s->getSpriteFrame(), frame);
    EXPECT_FALSE(s->isSelected());
    EXPECT_FALSE(s->getLightSprite()->isVisible());
    EXPECT_EQ(s->getLightSprite()->getNumberOfRunningActions(), 0u);

    s->changeColor(StarCode::Purple);
    EXPECT_EQ(s->getColor(), StarCode::Purple);
}

TEST_F(StarTest, SetColorChangesTheCodeOnlyAndSetFrameThePictureOnly) {
    Star* s = makeStar(StarCode::Red);
    s->setSelected(true);
    // Replacing the picture keeps the code at Red, but it also ends the selection made just
    // before.
    s->setFrame("row_missile.png");
    EXPECT_EQ(s->getColor(), StarCode::Red);
    EXPECT_FALSE(s->isSelected());
    s->setColor(StarCode::RowMissile);
    EXPECT_EQ(s->getColor(), StarCode::RowMissile);
}

TEST_F(StarTest, AGreyStarNeverTwinklesAndGreyingStopsATwinkle) {
    Star* s = makeStar(StarCode::Red);
    EXPECT_EQ(s->getLightSprite()->getNumberOfRunningActions(), 1u);
    s->grey();
    EXPECT_EQ(s->getLightSprite()->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(s->getLightSprite()->isVisible());
    s->playLightEffect();
    EXPECT_EQ(s->getLightSprite()->getNumberOfRunningActions(), 0u);
    // At 60 frames a second this is 31 seconds, longer than the thirty within which a running
    // twinkle would have flared.
    frames(31 * 60);
    EXPECT_FALSE(s->getLightSprite()->isVisible());
}

TEST_F(StarTest, TheTwinkleFlaresWithinThirtySecondsAndKeepsComing) {
    ASSERT_TRUE(resources_.loaded());
    Star* s = makeStar(StarCode::Green);
    zv::Sprite* light = s->getLightSprite();
    // A flare starts where the light was hidden or had faded out.
    int flares = 0;
    // Starting as dark lets a flare in the very first frame count. After that, a flare counts only
    // on the change from dark to lit, however many frames it stays lit.
    bool dark = true;
    // 62 seconds at 60 frames a second: room for two waits of up to thirty seconds each, with two
    // seconds to spare, hence at least two flares.
    for (int f = 0; f < 62 * 60; ++f) {
        frames(1);
        const bool lit = light->isVisible() && light->getOpacity() > 0;
        if (lit && dark) {
            ++flares;
            EXPECT_GE(light->getPositionX(), 5);
            EXPECT_LE(light->getPositionX(), s->getContentSize().width);
        }
        dark = !lit;
    }
    EXPECT_GE(flares, 2);
}

TEST_F(StarTest, TheGlideStepsTwelveUnitsDownAndLeftAndStopsOnTheDestination) {
    // The third case covers 65 units: 153, 141, 129, 117, 105, then 100, so six steps with the
    // last one cut short. The diagonal case moves both axes in the same step: 112, then 100.
    struct Case {
        zv::Vec2 from, to;
        int frames;
    } cases[] = {
        {{100, 130}, {100, 100}, 3},  // 30 above: 118, 106, then 100
        {{100, 100}, {100, 100}, 0}, {{165, 100}, {100, 100}, 6},
        {{100, 100}, {100, 400}, 1},  // above: reached in one step
        {{100, 100}, {300, 100}, 1},  // to the right: the same
        {{124, 124}, {100, 100}, 2},  // both axes at once
    };
    for (const Case& c : cases) {
        Star* s = Star::create(StarCode::Red);
        s->setPosition(c.from);
        s->setDesPosition(c.to);
        int steps = 0;
        // The cap of 100 turns a glide that misses its destination into a failed count instead of
        // an endless loop.
        while (s->getPosition() != c.to && steps < 100) {
            s->updatePosition();
            ++steps;
        }
        EXPECT_EQ(steps, c.frames) << c.from.x << ", " << c.from.y;
    }
    Star* s = Star::create(StarCode::Red);
    s->setPosition(100, 130);
    s->setDesPosition(zv::Vec2(100, 100));
    s->updatePosition();
    EXPECT_EQ(s->getPositionY(), 118);
    s->updatePosition();
    EXPECT_EQ(s->getPositionY(), 106);
}

TEST_F(StarTest, TheHintPulseLastsFivePulsesAndStopsBackAtFullSize) {
    Star* s = makeStar(StarCode::Red);
    s->showTipEffect();
    s->showTipEffect();  // a second one replaces the first
    EXPECT_EQ(s->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(s->isAmbient()) << "a window may show the pulse at the ambient rate";
    frames(30);
    // 0.5 has an exact float value and can be compared directly; 1.1, checked next, has none and
    // needs the tolerant comparison.
    EXPECT_EQ(s->getScale(), 0.5f);
    frames(30);
    EXPECT_FLOAT_EQ(s->getScale(), 1.1f);
    // Stopped at scale 1.1, in the middle of a pulse, the star must still return to full size and
    // give up its ambient mark.
    s->stopTipEffect();
    EXPECT_EQ(s->getActionByTag(Star::kTipEffectTag), nullptr);
    EXPECT_EQ(s->getScale(), 1.0f);
    EXPECT_FALSE(s->isAmbient());

    s->showTipEffect();
    // Five pulses take 450 frames, 90 each. The action must still be there after 449 and be gone
    // after one more.
    frames(449);
    EXPECT_NE(s->getActionByTag(Star::kTipEffectTag), nullptr);
    EXPECT_TRUE(s->isAmbient());
    frames(1);
    EXPECT_EQ(s->getActionByTag(Star::kTipEffectTag), nullptr);
    EXPECT_EQ(s->getScale(), 1.0f);
    EXPECT_FALSE(s->isAmbient()) << "the star is a plain one again when the pulse ends";
}

}  // namespace
