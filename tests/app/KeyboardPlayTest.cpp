// The keyboard player's focus over the buttons of the topmost panel, and keys held over a change
// of screen.
#include "KeyboardPlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TouchTargets.h"
#include "play/GameLayer.h"
#include "play/PauseLayer.h"
#include "rewards/BuyLayer.h"
#include "rewards/SignLayer.h"
#include "support/MenuFixture.h"

namespace {

bool inside(const zv::Node* node, const zv::Node* panel) {
    for (; node; node = node->getParent())
        if (node == panel) return true;
    return false;
}

class KeyboardPlayTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        keys_ = std::make_unique<KeyboardPlay>([this](zv::Vec2 p) {
            zv::EventDispatcher* events = director()->getEventDispatcher();
            events->dispatchTouch(zv::EventDispatcher::TouchPhase::Began, 0, p);
            events->dispatchTouch(zv::EventDispatcher::TouchPhase::Ended, 0, p);
        });
    }
    void TearDown() override {
        keys_.reset();
        MenuFixture::TearDown();
    }
    // The focus after each of `n` presses of `key`.
    std::vector<zv::Node*> walk(const std::string& key, int n) {
        std::vector<zv::Node*> seen;
        for (int k = 0; k < n; ++k) {
            keys_->press(key);
            seen.push_back(keys_->focused());
        }
        return seen;
    }

    std::unique_ptr<KeyboardPlay> keys_;
};

// Tab walks the buttons of the panel on top in reading order and round again; Shift+Tab walks
// the same buttons the other way; neither ever reaches a button beneath the panel.
TEST_F(KeyboardPlayTest, TheFocusStaysInTheTopmostPanelAndShiftTabGoesBack) {
    struct Case {
        const char* panel;
        std::function<zv::Node*(MenuLayer*)> open;
    } cases[] = {
        {"the sign-in panel over the menu",
         [](MenuLayer* menu) {
             menu->onSign();
             return static_cast<zv::Node*>(menu->getSignLayer());
         }},
        {"the level-start panel over the game, the score panel and the pause button",
         [this](MenuLayer* menu) {
             menu->startGame();
             frames(1);
             auto* game = dynamic_cast<GameScene*>(director()->getRunningScene());
             return game ? static_cast<zv::Node*>(game->getGameLayer()->getBuyLayer()) : nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        zv::Node* panel = c.open(show());
        ASSERT_NE(panel, nullptr);
        const std::vector<zv::Node*> buttons = TouchTargets::buttons(director()->getRunningScene());
        ASSERT_GE(buttons.size(), 2u);
        for (zv::Node* b : buttons) EXPECT_TRUE(inside(b, panel)) << TouchTargets::nameOf(b);

        const int n = static_cast<int>(buttons.size());
        std::vector<zv::Node*> forward = walk("tab", n + 1);
        for (int k = 0; k < n; ++k) EXPECT_EQ(forward[k], buttons[k]);
        EXPECT_EQ(forward[n], buttons[0]) << "round again";

        std::vector<zv::Node*> back = walk("shift+tab", n);
        for (int k = 0; k < n; ++k) EXPECT_EQ(back[k], buttons[(n - 1 - k) % n]);
        director()->replaceScene(MenuScene::create());
        frames(1);
    }
}

TEST_F(KeyboardPlayTest, AKeyHeldOverAChangeOfScreenActsNoMoreThere) {
    MenuLayer* menu = show();
    menu->onSign();
    keys_->press("down");
    zv::Node* first = keys_->focused();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(inside(first, menu->getSignLayer()));
    keys_->press("down", true);
    EXPECT_NE(keys_->focused(), first) << "held on the screen it was pressed on, it repeats";

    // The panel goes while the key is held: its repeats do not walk the screen now in front.
    menu->getSignLayer()->close(false);
    frames(1);
    keys_->press("down", true);
    keys_->press("down", true);
    EXPECT_EQ(keys_->focused(), nullptr);
    keys_->press("space");
    EXPECT_EQ(director()->getRunningScene(), menu->getParent()) << "nothing pressed";
    // A fresh press acts again.
    keys_->press("down");
    EXPECT_NE(keys_->focused(), nullptr);
    EXPECT_FALSE(inside(keys_->focused(), menu->getSignLayer()));
}

}  // namespace
