/*
 * Drives menus with simulated touches and checks which item is chosen, which picture it shows and
 * which callbacks run. The fixture writes small solid pictures, builds items that count their own
 * activations and puts a menu at (200, 200) in the running scene. Whole gestures go through
 * touch(), while tests that must look or interfere between two phases send Began, Moved and Ended
 * to the dispatcher themselves. Alignment is checked by item positions alone, without a touch.
 */
#include "platform/scene/Menu.h"

#include <gtest/gtest.h>

#include "platform/event/EventDispatcher.h"
#include "platform/event/EventListener.h"
#include "platform/scene/Director.h"
#include "platform/scene/MenuItemImage.h"
#include "platform/scene/MenuItemToggle.h"
#include "support/RenderFixture.h"

using namespace zv;

namespace {

class MenuTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        writeSolid("a.png", 40, 20, Color4B(255, 0, 0, 255));
        writeSolid("a_on.png", 40, 20, Color4B(0, 255, 0, 255));
        writeSolid("tall.png", 30, 40, Color4B(0, 0, 255, 255));
    }

    // Only the default picture gets a separate selected image; any other passes an empty name for
    // it. The callback writes through calls, so the counter must outlive the item's last
    // activation.
    MenuItemImage* item(int* calls, const std::string& picture = "a.png") {
        return MenuItemImage::create(picture, picture == "a.png" ? "a_on.png" : "",
                                     [calls](Ref*) { ++*calls; });
    }

    // A menu at (200, 200) with the item at its origin: the item covers x 180..219, y 190..209.
    Menu* menuWith(MenuItem* a, MenuItem* b = nullptr) {
        Menu* m = b ? Menu::create(a, b) : Menu::create(a);
        m->setPosition(200, 200);
        if (b) b->setPosition(0, 100);  // x 180..219, y 290..309 for a 40 × 20 item
        scene()->addChild(m);
        return m;
    }

    // Counts the touches that reach a listener beneath every menu.
    int* listenBeneath() {
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this](Touch*, Event*) {
            ++beneath_;
            // Declining the touch keeps this listener a mere counter that claims nothing for
            // itself.
            return false;
        };
        // The positive priority puts this listener behind the menus, so it counts just the touches
        // that no menu swallowed.
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(l, 5);
        return &beneath_;
    }

    int beneath_ = 0;
};

TEST_F(MenuTest, ATouchActivatesTheItemItEndsOnOnlyIfItBeganOnOne) {
    // A 40 × 20 item centred on (200, 200) starts at x 180 and y 190, so (219, 209) is the last
    // whole point inside it and (220, 200) the first beyond its right edge.
    const Vec2 on(200, 200), off(300, 300), edge(219, 209), justOff(220, 200);
    struct Case {
        const char* what;
        // The gesture begins at the first point and ends at the last: {on, off, off} slides off
        // the item and lifts there.
        std::vector<Vec2> path;
        int calls;
    };
    const Case cases[] = {
        {"tap", {on, on}, 1},
        {"tap at the far corner", {edge, edge}, 1},
        {"tap just outside", {justOff, justOff}, 0},
        {"moved off and released", {on, off, off}, 0},
        {"moved off and back", {on, off, on, on}, 1},
        {"began outside, ended inside", {off, on, on}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int calls = 0;
        Menu* m = menuWith(item(&calls));
        touch(c.path);
        EXPECT_EQ(calls, c.calls);
        // Each case puts its menu in the same place. One left behind would still lie under the
        // next touches, and its callback would write to a counter that has gone out of scope.
        m->removeFromParent();
    }
}

TEST_F(MenuTest, TheTouchedItemShowsItsSelectedPictureUntilTheFingerLeaves) {
    int calls = 0;
    MenuItemImage* a = item(&calls);
    menuWith(a);
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    // The phases are sent singly because touch() would run the gesture to its end, leaving no
    // moment to look at the selected state. The id 1 ties the three events to one finger.
    events->dispatchTouch(EventDispatcher::TouchPhase::Began, 1, Vec2(200, 200));
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(a->getSelectedImage()->isVisible());
    EXPECT_FALSE(a->getNormalImage()->isVisible());
    events->dispatchTouch(EventDispatcher::TouchPhase::Moved, 1, Vec2(300, 300));
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(a->getNormalImage()->isVisible());
    events->dispatchTouch(EventDispatcher::TouchPhase::Ended, 1, Vec2(300, 300));
    EXPECT_EQ(calls, 0);
}

TEST_F(MenuTest, MovingOntoAnotherItemSelectsThatOne) {
    int first = 0, second = 0;
    MenuItemImage* a = item(&first);
    MenuItemImage* b = item(&second);
    menuWith(a, b);
    touch({Vec2(200, 200), Vec2(200, 300), Vec2(200, 300)});
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(a->isSelected());
    EXPECT_FALSE(b->isSelected());
}

TEST_F(MenuTest, AClaimedTouchIsSwallowedAndAnUnclaimedOneGoesOn) {
    int calls = 0;
    // The count is never reset, so each touch the menu leaves unclaimed adds one and the expected
    // values climb from 0 to 4.
    int* beneath = listenBeneath();
    MenuItemImage* a = item(&calls);
    // The menu hangs from a plain node so that a later step can hide an ancestor without changing
    // the menu's own visibility.
    Node* holder = Node::create();
    scene()->addChild(holder);
    Menu* m = Menu::create(a);
    m->setPosition(200, 200);
    holder->addChild(m);

    touch({Vec2(200, 200), Vec2(200, 200)});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(*beneath, 0);

    touch({Vec2(400, 400), Vec2(400, 400)});  // on no item
    EXPECT_EQ(*beneath, 1);

    a->setEnabled(false);
    touch({Vec2(200, 200), Vec2(200, 200)});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(*beneath, 2);

    // Each obstacle is undone before the next is set, so the hidden holder is now the only reason
    // for the touch to pass through.
    a->setEnabled(true);
    holder->setVisible(false);  // hidden above the menu
    touch({Vec2(200, 200), Vec2(200, 200)});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(*beneath, 3);

    holder->setVisible(true);
    m->setEnabled(false);
    touch({Vec2(200, 200), Vec2(200, 200)});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(*beneath, 4);
}

TEST_F(MenuTest, AnItemDisabledDuringTheTouchDoesNotFire) {
    int calls = 0;
    MenuItemImage* a = item(&calls);
    menuWith(a);
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    events->dispatchTouch(EventDispatcher::TouchPhase::Began, 1, Vec2(200, 200));
    // Began has already picked the item, so the enabled state has to be looked at again when the
    // touch ends.
    a->setEnabled(false);
    events->dispatchTouch(EventDispatcher::TouchPhase::Ended, 1, Vec2(200, 200));
    EXPECT_EQ(calls, 0);
}

TEST_F(MenuTest, AToggleMovesToItsNextStateBeforeCallingBack) {
    std::vector<unsigned> seen;
    MenuItemToggle* toggle = MenuItemToggle::createWithCallback(
        [&seen](Ref* sender) {
            // Reading the index inside the callback shows whether the toggle had already moved:
            // two taps from 0 record 1 and then 0, where calling back first would record 0 and
            // then 1.
            seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex());
        },
        MenuItemImage::create("a.png", "", nullptr),
        MenuItemImage::create("a_on.png", "", nullptr));
    menuWith(toggle);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    touch({Vec2(200, 200), Vec2(200, 200)});
    touch({Vec2(200, 200), Vec2(200, 200)});
    touch({Vec2(200, 200), Vec2(300, 300)});  // moved off: no change
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 0}));
    // Setting the index from code swaps the visible sub-item but does not call back, so seen keeps
    // its two entries.
    toggle->setSelectedIndex(1);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_FALSE(toggle->getSubItems()[0]->isVisible());
    EXPECT_TRUE(toggle->getSubItems()[1]->isVisible());
    toggle->setSelectedIndex(5);  // no such state
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    toggle->setEnabled(false);
    touch({Vec2(200, 200), Vec2(200, 200)});
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(MenuTest, ACallbackMayRemoveItsOwnMenu) {
    Menu* m = nullptr;
    int calls = 0;
    // m is captured by reference because the item must exist before its menu; it is assigned
    // before the touch that runs this callback.
    auto* a = MenuItemImage::create("a.png", "", [&](Ref*) {
        ++calls;
        m->removeFromParent();
    });
    m = menuWith(a);
    touch({Vec2(200, 200), Vec2(200, 200)});
    frames();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

TEST_F(MenuTest, AlignsItemsAroundItsOriginWithTheGivenPadding) {
    int calls = 0;
    MenuItemImage* a = item(&calls);              // 40 × 20
    MenuItemImage* b = item(&calls, "tall.png");  // 30 × 40
    Menu* m = Menu::create(a, b);
    // The column is centred on the origin, so its top is at 70: a's centre is 70 - 10 = 60 and b's
    // is 70 - 20 - 80 - 20 = -50.
    m->alignItemsVerticallyWithPadding(80);  // 20 + 80 + 40 = 140 high
    EXPECT_EQ(a->getPosition(), Vec2(0, 60));
    EXPECT_EQ(b->getPosition(), Vec2(0, -50));
    // The row starts at -40: a's centre is -40 + 20 = -20 and b's is -40 + 40 + 10 + 15 = 25. Both
    // y values return to 0, so nothing of the vertical layout remains.
    m->alignItemsHorizontallyWithPadding(10);  // 40 + 10 + 30 = 80 wide
    EXPECT_EQ(a->getPosition(), Vec2(-20, 0));
    EXPECT_EQ(b->getPosition(), Vec2(25, 0));
}

}  // namespace
