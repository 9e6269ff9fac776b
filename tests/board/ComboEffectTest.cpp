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
#include "support/GameResources.h"
#include "support/StoreFixture.h"

using zv::Vec2;

namespace {

const char* const kComboSounds[] = {"combo_1.mp3", "combo_2.mp3", "combo_3.mp3"};

// A board-like parent away from the screen's origin, the game's pictures and counted sounds.
class ComboEffectTest : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        CountedSounds::start();
        board_ = zv::Node::create();
        board_->setPosition(59, 407);
        scene()->addChild(board_);
    }
    void TearDown() override {
        board_->removeFromParent();
        frames(1);
        CountedSounds::stop();
        StoreFixture::TearDown();
    }
    // Combo sounds started so far, by file.
    static std::map<std::string, int> comboPlays() {
        std::map<std::string, int> out;
        const auto& counts = zv::SoundPlayer::getInstance().playCounts();
        for (const char* sound : kComboSounds) {
            auto it = counts.find(sound);
            if (it != counts.end() && it->second) out[sound] = it->second;
        }
        return out;
    }
    template <typename T>
    std::vector<T*> childrenOf() const {
        std::vector<T*> out;
        for (zv::Node* child : board_->getChildren())
            if (auto* n = dynamic_cast<T*>(child)) out.push_back(n);
        return out;
    }
    static zv::Size screen() { return zv::Director::getInstance()->getVisibleSize(); }

    GameResources resources_;
    zv::Node* board_ = nullptr;
};

TEST_F(ComboEffectTest, TheGroupSizeChoosesTheWordAndItsSound) {
    ASSERT_TRUE(resources_.loaded());
    struct Case {
        int count;
        const char* word;  // nullptr: no praise
        const char* sound;
    };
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
    const Vec2 onScreen = board_->convertToWorldSpace(word->getPosition());
    EXPECT_NEAR(onScreen.x, screen().width / 2, 1e-3);
    EXPECT_NEAR(onScreen.y, screen().height / 1.5f, 1e-3);
    EXPECT_FLOAT_EQ(word->getScale(), 0.8f);

    int hidden = 0, shown = 0;
    bool wasVisible = true;
    int changes = 0;
    for (int f = 0; f < 59; ++f) {
        frames(1);
        ASSERT_EQ(childrenOf<zv::Sprite>().size(), 1u) << "gone after " << f + 1 << " frames";
        const bool v = word->isVisible();
        (v ? shown : hidden)++;
        changes += v != wasVisible;
        wasVisible = v;
    }
    EXPECT_GT(hidden, 0);
    EXPECT_GT(shown, 0);
    EXPECT_GE(changes, 9) << "five blinks turn it off and on again";
    frames(2);
    EXPECT_TRUE(childrenOf<zv::Sprite>().empty());
}

TEST_F(ComboEffectTest, ThePointsFlyToTheScoreDisplayAndGo) {
    showGetScoreEffect(1280, Vec2(100, 200), board_);
    ASSERT_EQ(childrenOf<zv::LabelAtlas>().size(), 1u);
    zv::LabelAtlas* label = childrenOf<zv::LabelAtlas>()[0];
    EXPECT_EQ(label->getString(), "1280");
    EXPECT_EQ(label->getCharMapFile(), "number_getscore.png");
    EXPECT_EQ(label->getLocalZOrder(), 10);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(label->getPosition(), Vec2(100, 200));

    // Another number a quarter of a second later flies on its own clock.
    frames(15);
    showGetScoreEffect(45, Vec2(300, 50), board_);
    ASSERT_EQ(childrenOf<zv::LabelAtlas>().size(), 2u);

    frames(34);  // 0.8 s after the first: it has grown to its end
    EXPECT_FLOAT_EQ(label->getScale(), 1.2f);
    const zv::Size win = zv::Director::getInstance()->getWinSize();
    const Vec2 display(win.width * 0.5f - 100, win.height - 150);
    const Vec2 before = board_->convertToWorldSpace(label->getPosition());
    EXPECT_GT(before.y, 407 + 200);
    EXPECT_LT(before.y, display.y);

    frames(11);  // 60 frames: the first has arrived and gone, the second still flies
    const std::vector<zv::LabelAtlas*> left = childrenOf<zv::LabelAtlas>();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->getString(), "45");
    frames(14);
    ASSERT_EQ(childrenOf<zv::LabelAtlas>().size(), 1u);
    const Vec2 arriving = board_->convertToWorldSpace(left[0]->getPosition());
    EXPECT_NEAR(arriving.x, display.x, 12);
    EXPECT_NEAR(arriving.y, display.y, 40);
    frames(2);
    EXPECT_TRUE(childrenOf<zv::LabelAtlas>().empty());
}

TEST_F(ComboEffectTest, NothingWithoutAParent) {
    showComboEffect(10, nullptr);
    showGetScoreEffect(10, Vec2(), nullptr);
    EXPECT_TRUE(comboPlays().empty());
}

}  // namespace
