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
    ModalPanel* panel = ModalPanel::create();
    panel->addBackdrop("dim.png", nullptr, 0, -1, 255);
    auto* item = MenuItemImage::create("item.png", "item.png", [&](Ref*) { ++pressed; });
    Menu* menu = Menu::create(item);
    menu->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    panel->addChild(menu);
    scene()->addChild(panel);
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
    EXPECT_LT(panel->getPositionX(), -kWidth + 1.0f);
    tapAt(Vec2(100, 100));
    EXPECT_EQ(beneath, 1) << "what lies beneath hears touches again";

    // Closed halfway in: parked whole, and opened again it comes back whole.
    panel->moveOnScreen();
    frames(3);
    panel->moveOffScreen();
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
    EXPECT_EQ(panel->getOpacity(), 255);
    panel->moveOnScreen();
    frames(30);
    EXPECT_TRUE(panel->isModalShown());
    EXPECT_EQ(panel->getPositionX(), 0);
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
}

TEST_F(ModalPanelTest, WithoutMotionAPanelComesAndGoesAtOnce) {
    ModalPanel::setMotionQuery([] { return false; });
    ModalPanel* panel = ModalPanel::create();
    scene()->addChild(panel);
    panel->moveOnScreen();
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
    EXPECT_EQ(panel->getOpacity(), 255);
    panel->moveOffScreen();
    EXPECT_LT(panel->getPositionX(), -kWidth + 1.0f);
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
