#include "platform/scene/ModalPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/event/EventDispatcher.h"
#include "platform/event/EventListener.h"
#include "platform/scene/Director.h"
#include "platform/scene/Menu.h"
#include "platform/scene/MenuItemImage.h"
#include "platform/scene/Sprite.h"
#include "support/RenderFixture.h"

using namespace zv;

namespace {

const Color4B kDim(10, 20, 90, 255);
const Color4B kBar(250, 200, 0, 255);

class ModalPanelTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        writeSolid("dim.png", 64, 32, kDim);
        writeSolid("bar.png", 40, 20, kBar);
        writeSolid("item.png", 40, 20, Color4B(255, 0, 0, 255));
    }
    // A touch at `at` as the runner delivers it.
    void tapAt(Vec2 at) { touch({at, at}); }
    // A node drawn under the panels with a touch listener that counts what reaches it.
    Node* countedBeneath(int* count) {
        Node* beneath = Sprite::create("bar.png");
        beneath->setPosition(100, 100);
        scene()->addChild(beneath, -5);
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [count](Touch*, Event*) {
            ++*count;
            return true;
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            l, beneath);
        return beneath;
    }
    // A panel on the scene with a full dim and one button in the screen's centre that counts
    // its presses (and, with `button`, gives that button).
    ModalPanel* dimmedPanelWithAButton(int* pressed, MenuItemImage** button = nullptr) {
        ModalPanel* panel = ModalPanel::create();
        panel->addBackdrop("dim.png", nullptr, 0, -1, 255);
        auto* item = MenuItemImage::create("item.png", "item.png", [pressed](Ref*) { ++*pressed; });
        Menu* menu = Menu::create(item);
        menu->setPosition(kWidth / 2.0f, kHeight / 2.0f);
        panel->addChild(menu);
        scene()->addChild(panel);
        if (button) *button = item;
        return panel;
    }
};

class NamedPanel : public ModalPanel {
public:
    static NamedPanel* create(std::vector<std::string>* calls, const std::string& name) {
        auto* p = initialised(new NamedPanel());
        if (p) p->setBackHandler([calls, name] { calls->push_back(name); });
        return p;
    }
};

TEST_F(ModalPanelTest, TheBackdropCoversTheWholeScreenOfEveryShape) {
    const struct {
        float w, h, raise;
    } screens[] = {{768, 1024, 0}, {720, 1280, 166}, {1600, 1000, 40}, {2400, 900, 0}};
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        Director::getInstance()->setFrameSize(s.w, s.h);
        ModalPanel* panel = ModalPanel::create();
        scene()->addChild(panel);
        // A view raised above the screen's bottom, the backdrop beneath it.
        Node* view = Node::create();
        view->setPositionY(s.raise);
        panel->addChild(view);
        Sprite* backdrop = panel->addBackdrop("dim.png", view, s.raise, -1);
        ASSERT_EQ(backdrop->getParent(), view);
        const Rect box = backdrop->getWorldBoundingBox();
        const Rect visible = Director::getInstance()->getVisibleRect();
        EXPECT_LE(box.getMinX(), visible.getMinX() + 0.01f);
        EXPECT_GE(box.getMaxX(), visible.getMaxX() - 0.01f);
        EXPECT_LE(box.getMinY(), visible.getMinY() + 0.01f);
        EXPECT_GE(box.getMaxY(), visible.getMaxY() - 0.01f);
        panel->removeFromParent();
    }
}

TEST_F(ModalPanelTest, TheBackdropIsDrawnOverWhatLiesBeneathEvenAtTheScreensEdges) {
    Sprite* bar = Sprite::create("bar.png");  // a screen's bar along the top
    bar->setAnchorPoint(Vec2(0, 1));
    bar->setScale(kWidth / 40.0f, 3);
    bar->setPosition(0, kHeight);
    scene()->addChild(bar);
    ModalPanel* panel = ModalPanel::create();
    panel->addBackdrop("dim.png", nullptr, 0, 0, 128);
    scene()->addChild(panel);
    frames(1);
    const Image shot = screen();
    for (int x : {0, kWidth / 2, kWidth - 1}) {
        // Half of the dim over the bar, and over the black screen elsewhere.
        EXPECT_PIXEL(shot, x, 0, Color4B(130, 110, 45, 255));
        EXPECT_PIXEL(shot, x, kHeight - 1, Color4B(5, 10, 45, 255));
    }
}

TEST_F(ModalPanelTest, WhileShownNothingBeneathHearsATouchAndItsOwnControlsStillDo) {
    int beneath = 0, pressed = 0;
    countedBeneath(&beneath);
    ModalPanel* panel = ModalPanel::create();
    auto* item = MenuItemImage::create("item.png", "item.png", [&](Ref*) { ++pressed; });
    Menu* menu = Menu::create(item);
    menu->setPosition(400, 400);
    panel->addChild(menu);
    scene()->addChild(panel);
    const Vec2 beside(100, 100), onItem(400, 400);
    struct Case {
        const char* state;
        std::function<void()> set;
        int beneath;
    } cases[] = {
        {"shown", [&] { panel->moveOnScreen(); }, 0},
        {"parked", [&] { panel->moveOffScreen(); }, 1},
        {"hidden",
         [&] {
             panel->moveOnScreen();
             panel->setVisible(false);
         },
         1},
        {"shown again", [&] { panel->setVisible(true); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        c.set();
        beneath = 0;
        tapAt(beside);
        EXPECT_EQ(beneath, c.beneath);
    }
    tapAt(onItem);
    EXPECT_EQ(pressed, 1) << "its own controls, drawn above it, hear first";
    EXPECT_EQ(beneath, 0);
    panel->removeFromParent();
    tapAt(beside);
    EXPECT_EQ(beneath, 1) << "gone with the panel";
}

TEST_F(ModalPanelTest, ItParksBesideTheScreenOnEitherSide) {
    ModalPanel* panel = ModalPanel::create();
    scene()->addChild(panel);
    const float width = Director::getInstance()->getVisibleSize().width;
    struct Case {
        ModalPanel::Parking side;
        float distance, parkedAt;
    } cases[] = {{ModalPanel::Parking::Left, 0, -width},
                 {ModalPanel::Parking::Right, 0, width},
                 {ModalPanel::Parking::Left, 2000, -2000}};
    for (const Case& c : cases) {
        panel->setParking(c.side, c.distance);
        panel->moveOffScreen();
        EXPECT_EQ(panel->getPositionX(), c.parkedAt);
        EXPECT_FALSE(panel->isOnScreen());
        EXPECT_FALSE(panel->isModalShown());
        panel->moveOnScreen();
        EXPECT_EQ(panel->getPositionX(), 0);
        EXPECT_TRUE(panel->isModalShown());
    }
    ModalPanel* notRunning = ModalPanel::create();
    EXPECT_TRUE(notRunning->isOnScreen());
    EXPECT_FALSE(notRunning->isModalShown()) << "not in the running scene";
}

// While panels move, one grows in: shown (its buttons live, nothing beneath touched) from its
// first frame in, and the dim reaches every edge of the screen while the panel is smaller than
// its size.
TEST_F(ModalPanelTest, APanelGrowsInShownFromItsFirstFrame) {
    struct Motion {
        explicit Motion(bool on) {
            ModalPanel::setMotionQuery([on] { return on; });
        }
        ~Motion() { ModalPanel::setMotionQuery(nullptr); }
    } moving(true);
    int beneath = 0, pressed = 0;
    countedBeneath(&beneath);
    ModalPanel* panel = dimmedPanelWithAButton(&pressed);
    panel->moveOffScreen();
    EXPECT_FALSE(panel->isOnScreen()) << "parked at once while it was not shown";

    panel->moveOnScreen();
    EXPECT_TRUE(panel->isModalShown());
    EXPECT_LT(panel->getScale(), 1.0f);
    frames(2);
    EXPECT_LT(panel->getScale(), 1.0f) << "still coming in";
    tapAt(Vec2(100, 100));
    tapAt(Vec2(kWidth / 2.0f, kHeight / 2.0f));
    EXPECT_EQ(beneath, 0);
    EXPECT_EQ(pressed, 1) << "its buttons work while it comes in";
    const Image coming = screen();
    for (Vec2 corner :
         {Vec2(0, 0), Vec2(kWidth - 1, 0), Vec2(0, kHeight - 1), Vec2(kWidth - 1, kHeight - 1)}) {
        const Color4B c = coming.colorAt(int(corner.x), int(corner.y));
        EXPECT_GT(c.b, 0) << "the dim reaches the corner " << corner.x << "," << corner.y;
    }
    frames(int(ModalPanel::kMotionSeconds * 60) + 2);
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
    EXPECT_EQ(panel->getOpacity(), 255);

    panel->moveOffScreen();
    EXPECT_FALSE(panel->isModalShown()) << "closed at once";
    frames(int(ModalPanel::kCloseSeconds * 60) + 2);
    EXPECT_LT(panel->getPositionX(), -kWidth + 1.0f);
    tapAt(Vec2(100, 100));
    EXPECT_EQ(beneath, 1) << "what lies beneath hears touches again";

    // Closed halfway in: it goes from the looks it had, is parked whole, and opened again it
    // comes back whole.
    panel->moveOnScreen();
    frames(3);
    const float halfway = panel->getScale();
    panel->moveOffScreen();
    EXPECT_FLOAT_EQ(panel->getScale(), halfway) << "no jump to its full size";
    frames(int(ModalPanel::kCloseSeconds * 60) + 2);
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
    EXPECT_EQ(panel->getOpacity(), 255);
    EXPECT_LT(panel->getPositionX(), -kWidth + 1.0f);
    panel->moveOnScreen();
    frames(30);
    EXPECT_TRUE(panel->isModalShown());
    EXPECT_EQ(panel->getPositionX(), 0);
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
}

// Going, a panel fades and shrinks for kCloseSeconds: it counts as closed at once, but until it
// is gone neither its own buttons nor the screen beneath hear a touch, and its dim keeps the
// whole screen while it shrinks. Reopened on its way out, it comes back and works.
TEST_F(ModalPanelTest, APanelShrinksAwayTakingEveryTouchUntilItIsGone) {
    ModalPanel::setMotionQuery([] { return true; });
    int beneath = 0, pressed = 0;
    countedBeneath(&beneath);
    MenuItemImage* item = nullptr;
    ModalPanel* panel = dimmedPanelWithAButton(&pressed, &item);
    panel->moveOnScreen();
    frames(int(ModalPanel::kMotionSeconds * 60) + 2);

    panel->moveOffScreen();
    EXPECT_TRUE(panel->isClosing());
    EXPECT_FALSE(panel->isModalShown());
    EXPECT_FALSE(panel->isOnScreen());
    EXPECT_TRUE(ModalPanel::isInClosingPanel(item));
    float scale = panel->getScale();
    int opacity = panel->getOpacity();
    const int steps = int(ModalPanel::kCloseSeconds * 60);
    for (int f = 0; f < steps - 1; ++f) {
        frames(1);
        SCOPED_TRACE(f);
        EXPECT_LT(panel->getScale(), scale) << "it shrinks";
        EXPECT_LT(panel->getOpacity(), opacity) << "and fades";
        EXPECT_GE(panel->getScale(), ModalPanel::kMotionScale - 0.001f);
        scale = panel->getScale();
        opacity = panel->getOpacity();
        EXPECT_NEAR(panel->getPositionX(), kWidth * (1 - scale) / 2, 0.01f) << "about its middle";
        tapAt(Vec2(100, 100));
        tapAt(Vec2(kWidth / 2.0f, kHeight / 2.0f));
        EXPECT_EQ(beneath, 0);
        EXPECT_EQ(pressed, 0) << "its buttons are only pictures now";
        if (f == steps / 2) {
            const Image going = screen();
            for (Vec2 corner : {Vec2(0, 0), Vec2(kWidth - 1, kHeight - 1)})
                EXPECT_GT(going.colorAt(int(corner.x), int(corner.y)).b, 0)
                    << "the dim still reaches the corner " << corner.x << "," << corner.y;
        }
    }
    frames(3);
    EXPECT_FALSE(panel->isClosing());
    EXPECT_LT(panel->getPositionX(), -kWidth + 1.0f) << "parked";
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
    EXPECT_EQ(panel->getOpacity(), 255);
    tapAt(Vec2(100, 100));
    EXPECT_EQ(beneath, 1) << "gone, it lets touches through";

    // Opened again on its way out.
    panel->moveOnScreen();
    frames(30);
    panel->moveOffScreen();
    frames(4);
    panel->moveOnScreen();
    EXPECT_FALSE(panel->isClosing());
    EXPECT_TRUE(panel->isModalShown());
    tapAt(Vec2(kWidth / 2.0f, kHeight / 2.0f));
    EXPECT_EQ(pressed, 1);
    frames(30);
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
    EXPECT_EQ(panel->getPositionX(), 0);
    ModalPanel::setMotionQuery(nullptr);
}

// With less motion a panel comes at once and is gone from sight at once, but keeps every touch
// for as long as it would take to go with motion: the game plays the same either way. A bare
// engine (no query) parks it at once.
TEST_F(ModalPanelTest, WithoutMotionAPanelComesAndGoesAtOnce) {
    int beneath = 0;
    countedBeneath(&beneath);
    ModalPanel::setMotionQuery([] { return false; });
    ModalPanel* panel = ModalPanel::create();
    panel->addBackdrop("dim.png", nullptr, 0, -1, 255);
    scene()->addChild(panel);
    panel->moveOnScreen();
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
    EXPECT_EQ(panel->getOpacity(), 255);
    panel->moveOffScreen();
    EXPECT_FALSE(panel->isOnScreen());
    EXPECT_EQ(panel->getOpacity(), 0) << "out of sight at once";
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f) << "not shrinking";
    const int steps = int(ModalPanel::kCloseSeconds * 60);
    for (int f = 0; f < steps - 1; ++f) {
        frames(1);
        tapAt(Vec2(100, 100));
    }
    EXPECT_EQ(beneath, 0) << "the touches are kept as long as with motion";
    frames(3);
    EXPECT_LT(panel->getPositionX(), -kWidth + 1.0f);
    EXPECT_EQ(panel->getOpacity(), 255);
    tapAt(Vec2(100, 100));
    EXPECT_EQ(beneath, 1);

    ModalPanel::setMotionQuery(nullptr);
    panel->moveOnScreen();
    panel->moveOffScreen();
    EXPECT_FALSE(panel->isClosing());
    EXPECT_LT(panel->getPositionX(), -kWidth + 1.0f) << "a bare engine parks it at once";
}

// A panel as the game draws one: a half dim over the screen, a title and a close button.
struct DrawnPanel {
    ModalPanel* panel;
    Vec2 title, close;
};
DrawnPanel drawnPanel(Node* parent, Vec2 title, Vec2 close) {
    ModalPanel* panel = ModalPanel::create();
    panel->addBackdrop("dim.png", nullptr, 0, -1, 128);
    Sprite* ribbon = Sprite::create("bar.png");
    ribbon->setPosition(title);
    panel->addChild(ribbon);
    auto* item = MenuItemImage::create("item.png", "item.png", [](Ref*) {});
    Menu* menu = Menu::create(item);
    menu->setPosition(close);
    panel->addChild(menu);
    parent->addChild(panel);
    return {panel, title, close};
}

Color4B at(const Image& shot, Vec2 p) {
    return shot.colorAt(int(p.x), shot.height() - 1 - int(p.y));
}

// Stacked panels (a shop over the tool shop, the instructions over the settings) show one dim,
// one title and one close button: the panel beneath is not drawn while the one above is shown,
// whether the one above is drawn over it or inside it, and it is back whole when that one goes.
TEST_F(ModalPanelTest, APanelOverAnotherHidesItUntilItGoes) {
    const Color4B oneDim(5, 10, 45, 255), bar = kBar, item(255, 0, 0, 255);
    for (bool inside : {false, true}) {
        SCOPED_TRACE(inside ? "opened inside the one beneath" : "opened over it");
        DrawnPanel low = drawnPanel(scene(), Vec2(200, 800), Vec2(600, 800));
        DrawnPanel high = drawnPanel(inside ? static_cast<Node*>(low.panel) : scene(),
                                     Vec2(300, 500), Vec2(500, 500));
        frames(1);
        const Image stacked = screen();
        EXPECT_PIXEL(stacked, 20, 20, oneDim);
        EXPECT_TRUE(sameColor(at(stacked, low.title), oneDim)) << "no title beneath";
        EXPECT_TRUE(sameColor(at(stacked, low.close), oneDim)) << "no close button beneath";
        EXPECT_TRUE(sameColor(at(stacked, high.title), bar));
        EXPECT_TRUE(sameColor(at(stacked, high.close), item));
        EXPECT_FLOAT_EQ(low.panel->coveredBy(), 1.0f);
        EXPECT_FLOAT_EQ(high.panel->coveredBy(), 0.0f);

        high.panel->moveOffScreen();
        frames(1);
        const Image alone = screen();
        EXPECT_PIXEL(alone, 20, 20, oneDim);
        EXPECT_TRUE(sameColor(at(alone, low.title), bar)) << "back whole";
        EXPECT_TRUE(sameColor(at(alone, low.close), item));
        low.panel->removeFromParent();
    }
}

// While the one above fades in, the one beneath fades out as much, and back as it goes: the
// screen never shows bare between them, nor doubly dimmed.
TEST_F(ModalPanelTest, ThePanelBeneathFadesAsTheOneAboveComesAndGoes) {
    ModalPanel::setMotionQuery([] { return true; });
    DrawnPanel low = drawnPanel(scene(), Vec2(200, 800), Vec2(600, 800));
    frames(1);
    const int single = screen().colorAt(20, 20).b;
    DrawnPanel high = drawnPanel(scene(), Vec2(300, 500), Vec2(500, 500));
    high.panel->moveOffScreen();
    high.panel->moveOnScreen();
    for (int f = 0; f < int(ModalPanel::kMotionSeconds * 60) + 2; ++f) {
        frames(1);
        const int blue = screen().colorAt(20, 20).b;
        EXPECT_GE(blue, single * 0.7) << "frame " << f;
        EXPECT_LE(blue, single * 1.3) << "frame " << f;
    }
    EXPECT_FLOAT_EQ(low.panel->coveredBy(), 1.0f);
    // And back as the one above goes.
    high.panel->moveOffScreen();
    for (int f = 0; f < int(ModalPanel::kCloseSeconds * 60) + 2; ++f) {
        frames(1);
        const Image shot = screen();
        const int blue = shot.colorAt(20, 20).b;
        EXPECT_GE(blue, single * 0.7) << "frame " << f;
        EXPECT_LE(blue, single * 1.3) << "frame " << f;
    }
    EXPECT_FLOAT_EQ(low.panel->coveredBy(), 0.0f);
    EXPECT_TRUE(sameColor(at(screen(), low.title), kBar));
    ModalPanel::setMotionQuery(nullptr);
}

TEST_F(ModalPanelTest, TheBackKeyGoesToTheTopmostPanelShown) {
    std::vector<std::string> calls;
    NamedPanel* low = NamedPanel::create(&calls, "low");
    NamedPanel* high = NamedPanel::create(&calls, "high");
    NamedPanel* inner = NamedPanel::create(&calls, "inner of low");
    scene()->addChild(high, 2);
    scene()->addChild(low, 1);
    low->addChild(inner);
    EXPECT_EQ(ModalPanel::topmost(scene()), high) << "drawn last, whatever the order added";
    EXPECT_TRUE(ModalPanel::backToTopmost(scene()));
    high->moveOffScreen();
    EXPECT_TRUE(ModalPanel::backToTopmost(scene()));
    inner->setVisible(false);
    EXPECT_TRUE(ModalPanel::backToTopmost(scene()));
    low->setVisible(false);
    inner->setVisible(true);
    EXPECT_FALSE(ModalPanel::backToTopmost(scene())) << "inside a hidden panel: not shown";
    EXPECT_EQ(calls, (std::vector<std::string>{"high", "inner of low", "low"}));

    // A panel whose way out removes it is kept alive until that returns.
    low->setVisible(true);
    inner->setBackHandler([inner] { inner->removeFromParent(); });
    EXPECT_TRUE(ModalPanel::backToTopmost(scene()));
    EXPECT_EQ(ModalPanel::topmost(scene()), low);
}

TEST_F(ModalPanelTest, AChildALayoutLacksIsNamedInTheLog) {
    ModalPanel* panel = ModalPanel::create();
    Node* layout = Node::create();
    Node* row = Node::create();
    row->setName("row");
    layout->addChild(row);
    Sprite* picture = Sprite::create("bar.png");
    picture->setName("picture");
    row->addChild(picture);
    panel->addChild(layout);
    panel->setLayoutName("tool shop", "Shop.csb");

    {
        LogLines log;
        EXPECT_EQ(panel->child<Sprite>(layout, "picture"), picture) << "found at any depth";
        EXPECT_EQ(log.lines().size(), 0u);
    }
    const struct {
        Node* parent;
        const char* name;
        const char* file;
        const char* line;
    } cases[] = {
        {layout, "close", nullptr, "tool shop: \"Shop.csb\" has no close"},
        {nullptr, "close", nullptr, "tool shop: \"Shop.csb\" has no close"},
        {layout, "row", "Other.csb", "tool shop: \"Other.csb\" has no row"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        LogLines log;
        // "row" is there, but not a picture.
        EXPECT_EQ(panel->child<Sprite>(c.parent, c.name, c.file), nullptr);
        EXPECT_EQ(log.count({c.line}), 1) << log.joined();
    }
}

}  // namespace
