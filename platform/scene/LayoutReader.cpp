/*
 * Builds a tree of nodes from a JSON layout. createNodeWithFile() loads the text and hands it to
 * createNodeWithString(), which checks the document's outer form and then lets a Builder walk down
 * from "root". Faults in the outer form or too much nesting give nullptr, while a bad member
 * inside a node is logged and skipped, so the rest still loads. The properties are applied in a
 * fixed order, because children are placed by their parent's final size.
 */
#include "platform/scene/LayoutReader.h"

#include <cassert>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iosfwd>
#include <iterator>
#include <limits>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/base/SafeNumber.h"
#include "platform/scene/Button.h"
#include "platform/scene/Director.h"
#include "platform/scene/LabelAtlas.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/ToggleButton.h"

#include "platform/base/RapidJson.h"

namespace zv {
namespace {

// Iterative, so that deeply nested text cannot exhaust the stack; strings must be UTF-8.
constexpr unsigned kParseFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;

using Json = rapidjson::Value;

// A glyph is at most as large as the largest picture a texture may hold.
constexpr int kMaxGlyph = 8192;

// Serves one layout. The typed readers (string, number, integer, boolean, pair) share a contract:
// they return true and write the result only for a valid value. An absent member gives false
// silently, a wrong one gives false with a log message, and in both cases the caller's variable
// keeps the default it was given.
class Builder {
public:
    explicit Builder(const std::string& file) : file_(file) {}

    // nullptr when the tree may not be built at all (too deep); a node otherwise.
    Node* build(const Json& v, const Size& parentSize, int depth);
    bool tooDeep() const { return tooDeep_; }

private:
    void wrong(const char* member, const char* expected) const {
        logf("layout \"%s\": node \"%s\": \"%s\" should be %s; the default is used", file_.c_str(),
             node_.c_str(), member, expected);
    }
    // v must be a JSON object; callers check this before a node is built.
    const Json* member(const Json& v, const char* key) const {
        auto it = v.FindMember(key);
        return it == v.MemberEnd() ? nullptr : &it->value;
    }
    bool string(const Json& v, const char* key, std::string* out) const {
        const Json* m = member(v, key);
        if (!m) return false;
        if (!m->IsString()) {
            wrong(key, "a string");
            return false;
        }
        // Copies by length, so an escaped zero character inside the text does not cut it short.
        out->assign(m->GetString(), m->GetStringLength());
        return true;
    }
    bool number(const Json& v, const char* key, double* out) const {
        const Json* m = member(v, key);
        if (!m) return false;
        if (!m->IsNumber() || !std::isfinite(m->GetDouble())) {
            wrong(key, "a number");
            return false;
        }
        *out = m->GetDouble();
        return true;
    }
    bool integer(const Json& v, const char* key, int* out, int lo, int hi) const {
        const Json* m = member(v, key);
        if (!m) return false;
        // IsInt() fails for a number written with a fraction, so 3.0 is refused as well as 3.5.
        if (!m->IsInt() || m->GetInt() < lo || m->GetInt() > hi) {
            // Room enough for the widest range, INT_MIN to INT_MAX, which needs 45 characters and
            // the final zero.
            char expected[64];
            std::snprintf(expected, sizeof expected, "a whole number from %d to %d", lo, hi);
            wrong(key, expected);
            return false;
        }
        *out = m->GetInt();
        return true;
    }
    bool boolean(const Json& v, const char* key, bool* out) const {
        const Json* m = member(v, key);
        if (!m) return false;
        if (!m->IsBool()) {
            wrong(key, "true or false");
            return false;
        }
        *out = m->GetBool();
        return true;
    }
    bool pair(const Json& v, const char* key, Vec2* out) const {
        const Json* m = member(v, key);
        if (!m) return false;
        // The checks run left to right: the type and the size must hold before the two elements
        // are touched.
        if (!m->IsArray() || m->Size() != 2 || !(*m)[0].IsNumber() || !(*m)[1].IsNumber() ||
            !std::isfinite((*m)[0].GetDouble()) || !std::isfinite((*m)[1].GetDouble())) {
            wrong(key, "[x, y] of two numbers");
            return false;
        }
        *out =
            Vec2(static_cast<float>((*m)[0].GetDouble()), static_cast<float>((*m)[1].GetDouble()));
        return true;
    }

    Node* create(const Json& v);

    std::string file_;
    // Name of the node being read, used in log messages. Building a child overwrites it, so
    // build() puts it back afterwards.
    std::string node_;
    bool tooDeep_ = false;
};

// Makes the node for "kind" and applies what belongs to that kind alone; build() adds the shared
// properties. A missing, malformed or unknown kind still yields a node, so the children beneath it
// are not lost.
Node* Builder::create(const Json& v) {
    std::string kind;
    const Json* k = member(v, "kind");
    if (!k) {
        logf("layout \"%s\": node \"%s\" has no kind; it is read as a plain node", file_.c_str(),
             node_.c_str());
        kind = "node";
    } else if (!k->IsString()) {
        wrong("kind", "a string");
        kind = "node";
    } else {
        kind.assign(k->GetString(), k->GetStringLength());
    }
    std::string image;
    string(v, "image", &image);
    if (kind == "sprite") {
        if (image.empty())
            logf("layout \"%s\": sprite \"%s\" names no image; it draws nothing", file_.c_str(),
                 node_.c_str());
        return Sprite::create(image);
    }
    if (kind == "button") {
        std::string pressed, disabled;
        string(v, "pressed", &pressed);
        string(v, "disabled", &disabled);
        Button* b = Button::create(image, pressed, disabled);
        bool enabled = true;
        // Set only when the file gives a value; otherwise the button keeps the state it was
        // created with.
        if (boolean(v, "enabled", &enabled)) b->setEnabled(enabled);
        return b;
    }
    if (kind == "toggle") {
        std::string selected;
        string(v, "selected", &selected);
        ToggleButton* t = ToggleButton::create(image, selected);
        bool on = false;
        if (boolean(v, "on", &on)) t->setSelected(on);
        bool enabled = true;
        if (boolean(v, "enabled", &enabled)) t->setEnabled(enabled);
        return t;
    }
    if (kind == "label") {
        // These defaults stand when the members are absent: a glyph grid that starts at '0' and
        // the text "0".
        std::string atlas, first = "0", text = "0";
        Vec2 glyph;
        string(v, "atlas", &atlas);
        int glyphW = 0, glyphH = 0;
        // A missing "glyph" leaves 0 × 0, which LabelAtlas reports as not usable. If the width
        // converts but the height does not, glyphW is already written, so both are set back to 0.
        if (pair(v, "glyph", &glyph) && !(SafeNumber::toInt(glyph.x, 0, kMaxGlyph, &glyphW) &&
                                          SafeNumber::toInt(glyph.y, 0, kMaxGlyph, &glyphH))) {
            wrong("glyph", "[width, height] of two sizes from 0 to 8192");
            glyphW = glyphH = 0;
        }
        // One character means one byte here: "." passes and gives 46, while an empty string or a
        // character of several UTF-8 bytes falls back to "0".
        if (string(v, "first", &first) && first.size() != 1) {
            wrong("first", "one character");
            first = "0";
        }
        string(v, "text", &text);
        return LabelAtlas::create(text, atlas, glyphW, glyphH,
                                  static_cast<unsigned char>(first[0]));
    }
    if (kind != "node")
        logf("layout \"%s\": node \"%s\" has the unknown kind \"%s\"; it is read as a plain node",
             file_.c_str(), node_.c_str(), kind.c_str());
    // A plain node that names an image becomes a sprite, also when its kind was missing or
    // unknown.
    if (!image.empty()) return Sprite::create(image);
    return Node::create();
}

// Builds v and everything below it, depth first. parentSize is the content size that "percent"
// refers to, and depth counts from 1 at the root, so a node at exactly kMaxDepth is still built.
Node* Builder::build(const Json& v, const Size& parentSize, int depth) {
    if (depth > LayoutReader::kMaxDepth) {
        tooDeep_ = true;
        return nullptr;
    }
    // Set before anything else is read, because messages from create() and the readers name the
    // node. The placeholder appears only in messages; the node's own name stays empty.
    node_ = "(unnamed)";
    std::string name;
    if (string(v, "name", &name) && !name.empty()) node_ = name;
    Node* n = create(v);
    n->setName(name);
    // Gives all kinds the same centred default, which "anchor" may then replace.
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    Vec2 anchor;
    if (pair(v, "anchor", &anchor)) n->setAnchorPoint(anchor);
    Vec2 size;
    // Comes after create(), so a size in the file replaces the one a picture gave, and before the
    // children, which measure against it.
    if (pair(v, "size", &size)) {
        if (size.x < 0 || size.y < 0)
            wrong("size", "[w, h] of two numbers no less than 0");
        else if (dynamic_cast<LabelAtlas*>(n))
            logf(
                "layout \"%s\": label \"%s\": \"size\" is ignored; a label's size follows its text",
                file_.c_str(), node_.c_str());
        else
            n->setContentSize(Size(size.x, size.y));
    }
    Vec2 position;
    if (pair(v, "position", &position)) n->setPosition(position);
    // Applied after "position", so it wins when both are given. The values are fractions, not
    // hundredths: [0.5, 0.25] in a 768 × 1024 parent gives (384, 256).
    Vec2 percent;
    if (pair(v, "percent", &percent))
        n->setPosition(percent.x * parentSize.width, percent.y * parentSize.height);
    // Takes one number for both axes or a pair [x, y]. Anything else reaches pair(), which logs
    // it, and the scale is left alone.
    if (const Json* scale = member(v, "scale")) {
        Vec2 s;
        if (scale->IsNumber() && std::isfinite(scale->GetDouble()))
            n->setScale(static_cast<float>(scale->GetDouble()));
        else if (pair(v, "scale", &s))
            n->setScale(s.x, s.y);
    }
    // Left without a value on purpose of the readers' contract: it is used only when number()
    // returns true.
    double rotation;
    if (number(v, "rotation", &rotation)) n->setRotation(static_cast<float>(rotation));
    bool visible;
    if (boolean(v, "visible", &visible)) n->setVisible(visible);
    int opacity;
    if (integer(v, "opacity", &opacity, 0, 255)) n->setOpacity(static_cast<uint8_t>(opacity));
    if (const Json* c = member(v, "color")) {
        // The array and its size are checked first, and the loop stops at the first bad entry, so
        // a colour is applied whole or not at all.
        bool ok = c->IsArray() && c->Size() == 3;
        for (rapidjson::SizeType i = 0; ok && i < 3; ++i)
            ok = (*c)[i].IsInt() && (*c)[i].GetInt() >= 0 && (*c)[i].GetInt() <= 255;
        if (ok)
            n->setColor(Color3B(static_cast<uint8_t>((*c)[0].GetInt()),
                                static_cast<uint8_t>((*c)[1].GetInt()),
                                static_cast<uint8_t>((*c)[2].GetInt())));
        else
            wrong("color", "[r, g, b] of whole numbers from 0 to 255");
    }
    int z = 0;
    if (integer(v, "z", &z, INT_MIN, INT_MAX)) n->setLocalZOrder(z);
    int tag = Node::kInvalidTag;
    if (integer(v, "tag", &tag, INT_MIN, INT_MAX)) n->setTag(tag);
    if (const Json* kids = member(v, "children")) {
        if (!kids->IsArray()) {
            wrong("children", "an array of nodes");
        } else {
            // A copy, because building a child changes node_ while messages about later children
            // must still name this node.
            std::string self = node_;
            for (const Json& kid : kids->GetArray()) {
                if (!kid.IsObject()) {
                    logf("layout \"%s\": node \"%s\": a child that is not an object is skipped",
                         file_.c_str(), self.c_str());
                    continue;
                }
                Node* child = build(kid, n->getContentSize(), depth + 1);
                // The nullptr passes up through all the levels, so one branch that is too deep
                // rejects the entire layout.
                if (!child) return nullptr;  // too deep: the node (autoreleased) goes away
                // The child has already read its own "z", which is passed on here so that adding
                // it keeps that order.
                n->addChild(child, child->getLocalZOrder());
                node_ = self;
            }
        }
    }
    return n;
}

}  // namespace

Node* LayoutReader::createNodeWithFile(const std::string& name) {
    std::string text;
    if (!FileUtils::getInstance().getContents(name, &text)) {
        logf("layout \"%s\" not found", name.c_str());
        return nullptr;
    }
    return createNodeWithString(text, name);
}

// sourceName appears only in messages. The returned node is autoreleased, so a caller that keeps
// it beyond the frame must retain it or add it to a parent.
Node* LayoutReader::createNodeWithString(const std::string& json, const std::string& sourceName) {
    rapidjson::Document doc;
    doc.Parse<kParseFlags>(json.data(), json.size());
    if (doc.HasParseError()) {
        logf("layout \"%s\" is not valid JSON: %s (at byte %zu)", sourceName.c_str(),
             rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
        return nullptr;
    }
    if (!doc.IsObject()) {
        logf("layout \"%s\" is not a layout: the top level is not an object", sourceName.c_str());
        return nullptr;
    }
    auto version = doc.FindMember("version");
    // A layout without a version is accepted as version 1; a given one must be the integer 1, so
    // "1" in quotes or 1.0 is refused.
    if (version != doc.MemberEnd() && !(version->value.IsInt() && version->value.GetInt() == 1)) {
        logf("layout \"%s\" has a version this reader does not know (it reads version 1)",
             sourceName.c_str());
        return nullptr;
    }
    auto root = doc.FindMember("root");
    // Makes sure that the Builder starts from an object, as its member lookups require.
    if (root == doc.MemberEnd() || !root->value.IsObject()) {
        logf("layout \"%s\" is not a layout: it has no \"root\" node object", sourceName.c_str());
        return nullptr;
    }
    Builder builder(sourceName);
    // The root has no parent, so its "percent" is measured against the design window.
    Node* node = builder.build(root->value, Director::getInstance()->getWinSize(), 1);
    if (builder.tooDeep()) {
        logf("layout \"%s\" nests nodes deeper than %d levels; it is not built", sourceName.c_str(),
             kMaxDepth);
        return nullptr;
    }
    return node;
}

Node* findByName(Node* root, const std::string& name) {
    // Nodes without a name in the layout have an empty one, so an empty search would match the
    // first of them; it finds nothing instead.
    if (!root || name.empty()) return nullptr;
    // The root is compared here, before the search goes on to its descendants.
    if (root->getName() == name) return root;
    return root->findDescendantByName(name);
}

}  // namespace zv
