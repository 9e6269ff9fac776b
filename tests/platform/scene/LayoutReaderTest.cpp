/*
 * Builds node trees from JSON layouts and checks their structure, their properties and the
 * behaviour of their buttons. Most tests load one shared panel written by the fixture and attach
 * it to the running scene, then look up nodes by name and type. Others feed in broken text. Damage
 * to a file as a whole gives no tree, while a single wrong member or child is logged and the rest
 * of the tree is still built.
 */
#include "platform/scene/LayoutReader.h"

#include <gtest/gtest.h>

#include "platform/event/EventDispatcher.h"
#include "platform/scene/Button.h"
#include "platform/scene/Director.h"
#include "platform/scene/LabelAtlas.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/ToggleButton.h"
#include "support/RenderFixture.h"

using namespace zv;

namespace {

// The shared panel. Positions are relative to the parent, and the tests below hold touch points
// and sizes worked out from these numbers, so a change here has to be carried over to them.
const char* kPanel = R"({
  "version": 1,
  "root": {"kind": "node", "name": "root", "size": [400, 300], "anchor": [0, 0], "children": [
    {"kind": "sprite", "name": "pop_bg", "image": "panel.png", "position": [200, 150], "z": 2,
     "children": [
       {"kind": "button", "name": "btn_close", "image": "close.png", "pressed": "close_on.png",
        "position": [10, 10]},
       {"kind": "button", "name": "btn_receive", "image": "close.png", "percent": [0.5, 0.5],
        "enabled": false}
     ]},
    {"kind": "label", "name": "num", "atlas": "digits.png", "glyph": [4, 6], "first": ".",
     "text": "12", "position": [50, 50], "tag": 7, "opacity": 128, "color": [255, 0, 0]},
    {"kind": "toggle", "name": "music", "image": "off.png", "selected": "on.png", "on": true,
     "position": [300, 50], "scale": [2, 0.5], "rotation": 90},
    {"kind": "node", "name": "hidden", "visible": false, "z": -1, "children": [
       {"kind": "button", "name": "btn_hidden", "image": "close.png", "position": [20, 20]}
    ]}
  ]}
})";

// Prepares the pictures and the panel file for each test and offers two ways in: load() reads a
// file and puts the tree on screen, parse() reads a string and leaves the tree outside the scene.
class LayoutReaderTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // The picture sizes matter: pop_bg takes its size of 100 × 80 from panel.png, and the
        // buttons their touch area from close.png. Normal and pressed pictures differ in colour,
        // so a pixel tells which one is shown.
        writeSolid("panel.png", 100, 80, Color4B(50, 50, 50, 255));
        writeSolid("close.png", 20, 20, Color4B(255, 0, 0, 255));
        writeSolid("close_on.png", 20, 20, Color4B(0, 255, 0, 255));
        writeSolid("off.png", 30, 30, Color4B(0, 0, 255, 255));
        writeSolid("on.png", 30, 30, Color4B(255, 255, 0, 255));
        writeSolid("digits.png", 48, 6, Color4B(255, 255, 255, 255));
        writeText("SetLayer.csb", kPanel);
    }

    Node* load(const std::string& name = "SetLayer.csb") {
        Node* root = LayoutReader::createNodeWithFile(name);
        // A failed read gives null and adds nothing. Being in the running scene is what lets the
        // buttons receive touches.
        if (root) scene()->addChild(root);
        return root;
    }
    Node* parse(const std::string& json) {
        // The second argument is the name under which problems are logged; the tests look for
        // "Test.csb" in the log lines. The strings passed here have no version, which is accepted,
        // while version 2 is refused in a test below.
        return LayoutReader::createNodeWithString(json, "Test.csb");
    }
};

TEST_F(LayoutReaderTest, FindsChildrenByNameAnywhereBelowTheRoot) {
    Node* root = load();
    ASSERT_NE(root, nullptr);
    // The search includes the node it starts from, so the root finds itself.
    EXPECT_EQ(findByName(root, "root"), root);
    Button* close = findByName<Button>(root, "btn_close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getParent(), findByName(root, "pop_bg"));
    EXPECT_NE(findByName<ToggleButton>(root, "music"), nullptr);
    EXPECT_NE(findByName<LabelAtlas>(root, "num"), nullptr);
    EXPECT_NE(findByName<Button>(root, "btn_hidden"), nullptr);
    EXPECT_EQ(findByName(root, "nothing"), nullptr);
    EXPECT_EQ(findByName<Button>(root, "pop_bg"), nullptr);  // there, but not a button
    // Searching from null gives null, so the result of a failed load may be passed straight on.
    EXPECT_EQ(findByName(nullptr, "root"), nullptr);
}

TEST_F(LayoutReaderTest, GivesEachNodeTheMembersOfTheFile) {
    Node* root = load();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getContentSize(), Size(400, 300));
    EXPECT_EQ(root->getAnchorPoint(), Vec2(0, 0));
    Node* bg = findByName(root, "pop_bg");
    EXPECT_EQ(bg->getContentSize(), Size(100, 80));  // the picture's own size
    // The file names no anchor for this sprite, so this is the default, its centre.
    EXPECT_EQ(bg->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(bg->getLocalZOrder(), 2);
    EXPECT_EQ(findByName(root, "btn_receive")->getPosition(), Vec2(50, 40));  // percent of 100 × 80
    EXPECT_FALSE(findByName<Button>(root, "btn_receive")->isEnabled());
    auto* num = findByName<LabelAtlas>(root, "num");
    EXPECT_EQ(num->getString(), "12");
    // Two characters of the 4 × 6 glyph size give 8 × 6.
    EXPECT_EQ(num->getContentSize(), Size(8, 6));
    EXPECT_EQ(num->getTag(), 7);
    EXPECT_EQ(num->getOpacity(), 128);
    EXPECT_EQ(num->getColor(), Color3B(255, 0, 0));
    auto* music = findByName<ToggleButton>(root, "music");
    EXPECT_TRUE(music->isSelected());
    EXPECT_EQ(music->getScaleX(), 2);
    EXPECT_EQ(music->getScaleY(), 0.5f);
    EXPECT_EQ(music->getRotation(), 90);
    EXPECT_FALSE(findByName(root, "hidden")->isVisible());
    // Children in z order: the hidden group (z -1) first, the panel (z 2) last.
    EXPECT_EQ(root->getChildren().front()->getName(), "hidden");
    EXPECT_EQ(root->getChildren().back()->getName(), "pop_bg");
}

TEST_F(LayoutReaderTest, AButtonCallsBackForATouchThatBeginsAndEndsOnIt) {
    Node* root = load();
    ASSERT_NE(root, nullptr);
    int close = 0, receive = 0, hidden = 0;
    findByName<Button>(root, "btn_close")->addClickEventListener([&](Ref*) { ++close; });
    findByName<Button>(root, "btn_receive")->addClickEventListener([&](Ref*) { ++receive; });
    findByName<Button>(root, "btn_hidden")->addClickEventListener([&](Ref*) { ++hidden; });
    // pop_bg's lower-left corner is at (150, 110): btn_close covers x 150..169, y 110..129.
    touch({Vec2(160, 120), Vec2(160, 120)});
    EXPECT_EQ(close, 1);
    // Begins on the button but lifts elsewhere, so it is no click and the count stays at 1.
    touch({Vec2(160, 120), Vec2(250, 250), Vec2(250, 250)});
    EXPECT_EQ(close, 1);
    // The reverse: the finger comes down elsewhere and slides onto the button. The button did not
    // get the beginning of this touch, so lifting over it does not count.
    touch({Vec2(250, 250), Vec2(160, 120), Vec2(160, 120)});
    EXPECT_EQ(close, 1);
    // pop_bg's corner (150, 110) plus the button's (50, 40) gives (200, 150), the middle of
    // btn_receive.
    touch({Vec2(200, 150), Vec2(200, 150)});  // btn_receive, disabled
    EXPECT_EQ(receive, 0);
    touch({Vec2(20, 20), Vec2(20, 20)});  // btn_hidden, inside a hidden node
    EXPECT_EQ(hidden, 0);
}

TEST_F(LayoutReaderTest, AButtonShowsItsPressedPictureWhileTheFingerIsOnIt) {
    Node* root = load();
    auto* close = findByName<Button>(root, "btn_close");
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    // The phases are sent one at a time, since the state has to be looked at while the finger is
    // still down.
    events->dispatchTouch(EventDispatcher::TouchPhase::Began, 1, Vec2(160, 120));
    EXPECT_TRUE(close->isHighlighted());
    frames();
    // Picture rows count from the top, so height 120 is row kHeight - 1 - 120. Green is
    // close_on.png, the pressed picture.
    EXPECT_PIXEL(screen(), 160, kHeight - 1 - 120, Color4B(0, 255, 0, 255));
    events->dispatchTouch(EventDispatcher::TouchPhase::Moved, 1, Vec2(300, 300));
    EXPECT_FALSE(close->isHighlighted());
    frames();
    EXPECT_PIXEL(screen(), 160, kHeight - 1 - 120, Color4B(255, 0, 0, 255));
    // Ends the touch so that finger 1 is not left open.
    events->dispatchTouch(EventDispatcher::TouchPhase::Ended, 1, Vec2(300, 300));
}

TEST_F(LayoutReaderTest, AToggleFlipsBeforeCallingBack) {
    Node* root = load();
    auto* music = findByName<ToggleButton>(root, "music");
    std::vector<bool> seen;
    music->addClickEventListener(
        [&](Ref* sender) { seen.push_back(static_cast<ToggleButton*>(sender)->isSelected()); });
    touch({Vec2(300, 50), Vec2(300, 50)});
    touch({Vec2(300, 50), Vec2(300, 50)});
    // The toggle starts on, so the first tap turns it off and the callback must already see false.
    // Calling back before the flip would record true, then false.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(LayoutReaderTest, BrokenFilesGiveNoLayoutAndALogLine) {
    // Builds 20000 nodes, each the child of the one before. Code that calls itself once per level
    // could use up the stack on this, so the reader has to stop at a limit and say so.
    std::string deep;
    for (int i = 0; i < 20000; ++i) deep += "{\"kind\": \"node\", \"children\": [";
    for (int i = 0; i < 20000; ++i) deep += "]}";
    std::string deepNodes = "{\"version\": 1, \"root\": " + deep + "}";
    // The same depth in plain arrays under a member the reader does not use. The parser must get
    // through it, and the limit on nodes does not apply.
    std::string deepBrackets =
        "{\"version\": 1, \"root\": {\"kind\": \"node\", \"x\": " + std::string(20000, '[') +
        std::string(20000, ']') + "}}";
    struct Case {
        const char* file;
        std::string text;  // "" writes no file
        const char* logged;
    };
    const Case cases[] = {
        {"Missing.csb", "", "not found"},
        {"Truncated.csb", std::string(kPanel).substr(0, 200), "not valid JSON"},
        {"Binary.csb", std::string("\xff\xfe\x00\x01", 4), "not valid JSON"},
        {"Array.csb", "[1, 2]", "not a layout"},
        {"NoRoot.csb", "{\"version\": 1}", "no \"root\""},
        {"Future.csb", "{\"version\": 2, \"root\": {\"kind\": \"node\"}}", "version"},
        {"Deep.csb", deepNodes, "deeper than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (!c.text.empty()) writeText(c.file, c.text);
        // A new log for each case, so the count of 1 cannot be met by a line from an earlier one.
        // The line has to name both the file and the cause.
        LogLines log;
        EXPECT_EQ(LayoutReader::createNodeWithFile(c.file), nullptr);
        EXPECT_EQ(log.count({c.file, c.logged}), 1) << log.joined();
    }
    // Deeply nested values that are no nodes are parsed without trouble and ignored.
    writeText("Brackets.csb", deepBrackets);
    EXPECT_NE(LayoutReader::createNodeWithFile("Brackets.csb"), nullptr);
}

TEST_F(LayoutReaderTest, AGlyphSizeBeyondAnyPictureIsRefused) {
    // Each size breaks in its own way: 1e39 is beyond the largest float, about 3.4e38, -3e9 is
    // below the range of a 32-bit int, and 9000 is an ordinary number that is still too large.
    // Converting a float out of range to an int is undefined in C++, so the check has to come
    // before the conversion.
    for (const char* glyph : {"[1e39, 1]", "[1, -3e9]", "[9000, 10]"}) {
        SCOPED_TRACE(glyph);
        LogLines log;
        Node* root = parse(std::string(R"({"root": {"kind": "node", "name": "root", "children": [
            {"kind": "label", "name": "num", "atlas": "digits.png", "glyph": )") +
                           glyph + "}]}}");
        ASSERT_NE(root, nullptr);
        // A refused glyph size costs the label its glyphs and not its existence: code that looks
        // it up by name still finds it.
        EXPECT_NE(findByName<LabelAtlas>(root, "num"), nullptr);
        EXPECT_EQ(log.count({"Test.csb", "\"num\"", "\"glyph\""}), 1) << log.joined();
    }
}

TEST_F(LayoutReaderTest, AWrongMemberIsLoggedAndTakesItsDefault) {
    LogLines log;
    // The first child has five wrong members: text for a position, an opacity above 255, a number
    // for a flag, two colour parts instead of three, and text for a scale. The other children have
    // a missing picture, an unknown kind, no kind, and a value that is no node at all.
    Node* root = parse(R"({"root": {"kind": "node", "name": "root", "children": [
        {"kind": "sprite", "name": "pic", "image": "close.png", "position": "left",
         "opacity": 300, "visible": 1, "color": [1, 2], "scale": "big"},
        {"kind": "sprite", "name": "gone", "image": "absent.png", "position": [5, 6]},
        {"kind": "gadget", "name": "odd"},
        {"name": "kindless"},
        7
    ]}})");
    ASSERT_NE(root, nullptr);
    Node* pic = findByName(root, "pic");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->getPosition(), Vec2(0, 0));
    EXPECT_EQ(pic->getOpacity(), 255);
    EXPECT_TRUE(pic->isVisible());
    EXPECT_EQ(pic->getScale(), 1);
    // Expects one line for each wrong member, naming file, node and member, so one error must not
    // hide the next.
    for (const char* member :
         {"\"position\"", "\"opacity\"", "\"visible\"", "\"color\"", "\"scale\""})
        EXPECT_EQ(log.count({"Test.csb", "\"pic\"", member}), 1) << member << "\n" << log.joined();
    // A missing picture leaves a sprite that draws nothing, where the file puts it.
    auto* gone = findByName<Sprite>(root, "gone");
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->getPosition(), Vec2(5, 6));
    EXPECT_EQ(gone->getTexture(), nullptr);
    EXPECT_EQ(log.count({"absent.png"}), 1) << log.joined();
    // An entry with an unknown kind or none still becomes a node under its name, so lookups and
    // children do not depend on the kind being known.
    EXPECT_NE(findByName(root, "odd"), nullptr);
    EXPECT_EQ(log.count({"\"odd\"", "unknown kind"}), 1);
    EXPECT_NE(findByName(root, "kindless"), nullptr);
    EXPECT_EQ(log.count({"\"kindless\"", "no kind"}), 1);
    // The bare 7 has no name to report and gives no node; it is logged and its siblings stay.
    EXPECT_EQ(log.count({"not an object"}), 1);
}

}  // namespace
