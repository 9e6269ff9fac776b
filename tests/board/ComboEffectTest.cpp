/*
 * Runs showComboEffect and showGetScoreEffect against the fixture's board and judges them by the
 * nodes they leave on it. Praise words are found as Sprite children, points as LabelAtlas
 * children, and sounds through the player's play counts. Time passes only through frames(), with
 * 60 frames to the second, so the timing tests stop one frame short of an expected end and then
 * step past it.
 */
#include "board/ComboEffect.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/audio/SoundPlayer.h"
#include "platform/scene/Director.h"
#include "platform/scene/LabelAtlas.h"
#include "platform/scene/Sprite.h"
#include "state/Audio.h"
#include "support/CountedSounds.h"
#include "support/EffectFixture.h"
#include "support/GameResources.h"
#include "support/StoreFixture.h"

using zv::Vec2;

namespace {

const char* const kComboSounds[] = {"combo_1.mp3", "combo_2.mp3", "combo_3.mp3"};

class ComboEffectTest : public EffectFixture {
protected:
    // Combo sounds started so far, by file.
    static std::map<std::string, int> comboPlays() {
        // Files with a zero count are left out, so a whole-map comparison also proves that neither
        // of the other two combo sounds played.
        std::map<std::string, int> out;
        const auto& counts = zv::SoundPlayer::getInstance().playCounts();
        for (const char* sound : kComboSounds) {
            auto it = counts.find(sound);
            if (it != counts.end() && it->second) out[sound] = it->second;
        }
        return out;
    }
    static zv::Size screen() { return zv::Director::getInstance()->getVisibleSize(); }
};

TEST_F(ComboEffectTest, TheGroupSizeChoosesTheWordAndItsSound) {
    ASSERT_TRUE(resources_.loaded());
    struct Case {
        int count;
        const char* word;  // nullptr: no praise
        const char* sound;
    };
    // The counts sit on both sides of each change: 4 and 5, 6 and 7, 9 and 10.
    const Case cases[] = {
        {-1, nullptr, nullptr},
        {0, nullptr, nullptr},
        {4, nullptr, nullptr},
        {5, "great.png", "combo_2.mp3"},
        {6, "great.png", "combo_2.mp3"},
        {7, "nice.png", "combo_1.mp3"},
        {9, "nice.png", "combo_1.mp3"},
        {10, "beautiful.png", "combo_3.mp3"},
        {100, "beautiful.png", "combo_3.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count));
        // Counts and children are cleared for each case; otherwise the 6 case would find the word
        // and the combo_2.mp3 play left by the 5 case.
        CountedSounds::restart();
        board_->removeAllChildren();
        showComboEffect(c.count, board_);
        const std::vector<zv::Sprite*> words = childrenOf<zv::Sprite>();
        if (!c.word) {
            EXPECT_TRUE(words.empty());
            EXPECT_TRUE(comboPlays().empty());
            continue;
        }
        ASSERT_EQ(words.size(), 1u);
        EXPECT_EQ(words[0]->getImageName(), c.word);
        EXPECT_TRUE(words[0]->getSpriteFrame()) << "the word is a frame of the sheet";
        EXPECT_EQ(comboPlays(), (std::map<std::string, int>{{c.sound, 1}}));
    }
}

TEST_F(ComboEffectTest, TheWordBlinksOnScreenForOneSecondThenGoes) {
    ASSERT_TRUE(resources_.loaded());
    showComboEffect(7, board_);
    ASSERT_EQ(childrenOf<zv::Sprite>().size(), 1u);
    zv::Sprite* word = childrenOf<zv::Sprite>()[0];
    // The word's position is relative to the board, so it is converted before being compared with
    // screen measures.
    const Vec2 onScreen = board_->convertToWorldSpace(word->getPosition());
    EXPECT_NEAR(onScreen.x, screen().width / 2, 1e-3);
    EXPECT_NEAR(onScreen.y, screen().height / 1.5f, 1e-3);
    EXPECT_FLOAT_EQ(word->getScale(), 0.8f);

    int hidden = 0, shown = 0;
    bool wasVisible = true;
    int changes = 0;
    for (int f = 0; f < 59; ++f) {
        frames(1);
        // Checked before the pointer is used again, since the word is removed when its effect
        // ends.
        ASSERT_EQ(childrenOf<zv::Sprite>().size(), 1u) << "gone after " << f + 1 << " frames";
        const bool v = word->isVisible();
        (v ? shown : hidden)++;
        changes += v != wasVisible;
        wasVisible = v;
    }
    EXPECT_GT(hidden, 0);
    EXPECT_GT(shown, 0);
    // Five blinks make ten changes; the last may fall on the final frame, which this loop of 59
    // does not reach.
    EXPECT_GE(changes, 9) << "five blinks turn it off and on again";
    frames(2);
    EXPECT_TRUE(childrenOf<zv::Sprite>().empty());
}

TEST_F(ComboEffectTest, ThePointsFlyUpTheirLaneToTheScoreDisplayAndGo) {
    // 80 points are four stars (5 × 4 × 4), too few for praise, so the label shows and moves at
    // once.
    showGetScoreEffect(80, Vec2(300, 200), board_);
    ASSERT_EQ(childrenOf<zv::LabelAtlas>().size(), 1u);
    zv::LabelAtlas* label = childrenOf<zv::LabelAtlas>()[0];
    EXPECT_EQ(label->getString(), "80");
    EXPECT_EQ(label->getCharMapFile(), "number_getscore.png");
    EXPECT_EQ(label->getLocalZOrder(), 10);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(label->getPosition(), Vec2(300, 200));
    EXPECT_TRUE(label->isVisible());
    const Vec2 start = board_->convertToWorldSpace(label->getPosition());
    const zv::Size win = zv::Director::getInstance()->getWinSize();
    const Vec2 display(win.width / 2, win.height - 100);

    // Sideways to the lane, up it, then along the top to the score: it never rises before it
    // has reached the lane, and never turns right before it has risen to the score's height.
    bool reachedLane = false, reachedTop = false;
    Vec2 last = start;
    for (int f = 1; f <= 59; ++f) {
        frames(1);
        // Started after frame 15, this label is due to end at frame 75, which is why it outlives
        // the first by 15 frames.
        if (f == 15) showGetScoreEffect(45, Vec2(300, 50), board_);  // on its own clock
        const Vec2 at = board_->convertToWorldSpace(label->getPosition());
        const bool below = at.y < display.y - 0.01f;
        if (below) {
            EXPECT_LE(at.x, last.x + 0.01f) << "frame " << f;
        }
        // Right of the lane at x = 70 and still below the display, the label must keep its
        // starting height.
        if (below && at.x > 70.01f) {
            EXPECT_NEAR(at.y, start.y, 0.01f) << "frame " << f;
        }
        if (at.y > start.y + 0.01f && below) {
            EXPECT_NEAR(at.x, 70, 0.01f) << "frame " << f;
        }
        // Without these two flags, a label that never moved would pass every check inside the
        // loop.
        reachedLane = reachedLane || at.x <= 70.01f;
        reachedTop = reachedTop || !below;
        last = at;
    }
    EXPECT_TRUE(reachedLane && reachedTop);
    EXPECT_FLOAT_EQ(label->getScale(), 1.2f);
    EXPECT_NEAR(last.x, display.x, 30);  // one frame from its end
    EXPECT_NEAR(last.y, display.y, 0.01f);

    frames(1);  // 60 frames: the first has arrived and gone, the second still flies
    const std::vector<zv::LabelAtlas*> left = childrenOf<zv::LabelAtlas>();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->getString(), "45");
    frames(15);
    EXPECT_TRUE(childrenOf<zv::LabelAtlas>().empty());
}

TEST_F(ComboEffectTest, APraisedClearsPointsWaitHiddenForItsWordToGo) {
    // 125 points are five stars: the praise word blinks for a second over the board first.
    showGetScoreEffect(125, Vec2(300, 200), board_);
    ASSERT_EQ(childrenOf<zv::LabelAtlas>().size(), 1u);
    zv::LabelAtlas* label = childrenOf<zv::LabelAtlas>()[0];
    frames(1);
    EXPECT_FALSE(label->isVisible());
    // 59 frames in all: the word is in its last frame, and the label has neither appeared nor
    // moved.
    frames(58);
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(label->getPosition(), Vec2(300, 200));
    frames(2);
    EXPECT_TRUE(label->isVisible());
    // The flight takes its own full second, counted from the word's end and not from the call.
    frames(60);
    EXPECT_TRUE(childrenOf<zv::LabelAtlas>().empty());
}

TEST_F(ComboEffectTest, NothingWithoutAParent) {
    // With a parent, 10 would play combo_3.mp3, so the empty map shows that the sound is skipped
    // too.
    showComboEffect(10, nullptr);
    showGetScoreEffect(10, Vec2(), nullptr);
    EXPECT_TRUE(comboPlays().empty());
}

}  // namespace
