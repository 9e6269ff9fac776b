#include "TouchTargets.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/event/EventDispatcher.h"
#include "platform/scene/Button.h"
#include "platform/scene/Director.h"
#include "platform/scene/Menu.h"
#include "platform/scene/MenuItem.h"
#include "platform/scene/MenuItemSprite.h"
#include "platform/scene/MenuItemToggle.h"
#include "platform/scene/ModalPanel.h"

namespace {
// Climbs through the parents as well, since the root given to a walk may itself hang under a
// hidden node.
bool visibleUpToRoot(const zv::Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool onScreen(const zv::Node* n) {
    return n->getWorldBoundingBox().intersectsRect(zv::Director::getInstance()->getVisibleRect());
}

// The picture a menu item shows, if it shows one.
std::string itemPicture(const zv::MenuItem* item) {
    // A toggle shows the picture of its selected item, so the question is passed on to that item.
    // A null item fails both casts and gives an empty string.
    if (auto* toggle = dynamic_cast<const zv::MenuItemToggle*>(item))
        return itemPicture(toggle->getSelectedItem());
    if (auto* sprite = dynamic_cast<const zv::MenuItemSprite*>(item)) return sprite->getImageName();
    return "";
}

bool takesTouchesAs(const zv::Node* n, const std::string& name) {
    // A panel on its way out takes no touch: its buttons are only pictures.
    if (zv::ModalPanel::isInClosingPanel(n)) return false;
    if (auto* button = dynamic_cast<const zv::Button*>(n))
        return button->isTouchable() && (n->getName() == name || button->getImageName() == name);
    if (auto* item = dynamic_cast<const zv::MenuItem*>(n)) {
        auto* menu = dynamic_cast<const zv::Menu*>(n->getParent());
        if (!item->isEnabled() || !menu || !menu->isEnabled()) return false;
        return n->getName() == name || itemPicture(item) == name;
    }
    return n->getName() == name &&
           zv::Director::getInstance()->getEventDispatcher()->hasTouchListenerFor(n);
}

bool takesTouchesAsButton(const zv::Node* n) {
    if (zv::ModalPanel::isInClosingPanel(n)) return false;
    if (auto* button = dynamic_cast<const zv::Button*>(n)) return button->isTouchable();
    if (auto* item = dynamic_cast<const zv::MenuItem*>(n)) {
        auto* menu = dynamic_cast<const zv::Menu*>(n->getParent());
        return item->isEnabled() && menu && menu->isEnabled();
    }
    return false;
}

// A panel that takes every touch while it covers the screen's centre (one parked beside the
// screen only touches its edge).
bool isModalPanel(const zv::Node* n) {
    // A menu or button over the centre is a target, not a cover; without this test it could empty
    // the list that buttons() is building.
    if (dynamic_cast<const zv::Button*>(n) || dynamic_cast<const zv::Menu*>(n)) return false;
    if (!zv::Director::getInstance()->getEventDispatcher()->hasTouchListenerFor(n)) return false;
    zv::Size win = zv::Director::getInstance()->getWinSize();
    return n->getWorldBoundingBox().containsPoint(zv::Vec2(win.width / 2, win.height / 2));
}

// Drawing order over the visible subtree, as collect() walks it.
void walkDrawn(zv::Node* n, const std::function<void(zv::Node*)>& visit) {
    if (!n->isVisible()) return;
    const auto& kids = n->getChildren();
    size_t i = 0;
    // Children below zero are drawn behind their parent. With z orders -1, 0 and 2 the visit runs
    // -1, the node itself, 0, 2; the second loop goes on from the same index.
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) walkDrawn(kids[i], visit);
    visit(n);
    for (; i < kids.size(); ++i) walkDrawn(kids[i], visit);
}

void collect(zv::Node* n, const std::string& name, std::vector<zv::Node*>* out) {
    if (!n->isVisible()) return;
    const auto& kids = n->getChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) collect(kids[i], name, out);
    if (takesTouchesAs(n, name) && visibleUpToRoot(n) && onScreen(n)) out->push_back(n);
    for (; i < kids.size(); ++i) collect(kids[i], name, out);
}
}  // namespace

std::vector<zv::Node*> TouchTargets::find(zv::Node* root, const std::string& name) {
    std::vector<zv::Node*> out;
    if (root) collect(root, name, &out);
    return out;
}

std::vector<zv::Node*> TouchTargets::buttons(zv::Node* root) {
    std::vector<zv::Node*> out;
    if (!root) return out;
    walkDrawn(root, [&](zv::Node* n) {
        if (!visibleUpToRoot(n) || !onScreen(n)) return;
        // A modal panel drawn here hides every button drawn before it.
        if (isModalPanel(n))
            out.clear();
        else if (takesTouchesAsButton(n))
            out.push_back(n);
    });
    // Rows of 40 design units, so that buttons side by side share a row whatever their height;
    // top to bottom, then left to right, then in drawing order. The places are taken once and
    // sorted as plain values: in the browser build, a stable sort whose comparison asked the
    // nodes for their boxes left a panel's buttons as drawn (Claim before Close).
    struct Place {
        int row;
        float x;
        size_t drawn;
    };
    std::vector<Place> places(out.size());
    std::vector<size_t> order(out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        zv::Vec2 c = centreOf(out[i]);
        places[i] = {static_cast<int>(std::floor(-c.y / 40)), c.x, i};
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Place& p = places[a];
        const Place& q = places[b];
        if (p.row != q.row) return p.row < q.row;
        if (p.x != q.x) return p.x < q.x;
        return p.drawn < q.drawn;
    });
    std::vector<zv::Node*> sorted(out.size());
    for (size_t i = 0; i < order.size(); ++i) sorted[i] = out[order[i]];
    return sorted;
}

bool TouchTargets::modalPanelShown(zv::Node* root) {
    return topModalPanel(root) != nullptr;
}

zv::Node* TouchTargets::topModalPanel(zv::Node* root) {
    zv::Node* top = nullptr;
    if (root)
        walkDrawn(root, [&](zv::Node* n) {
            if (visibleUpToRoot(n) && isModalPanel(n)) top = n;
        });
    return top;
}

// Tries the sources that takesTouchesAs() compares, the node's own name first. The node must not
// be null.
std::string TouchTargets::nameOf(const zv::Node* node) {
    if (!node->getName().empty()) return node->getName();
    if (auto* button = dynamic_cast<const zv::Button*>(node)) return button->getImageName();
    if (auto* item = dynamic_cast<const zv::MenuItem*>(node)) return itemPicture(item);
    return "";
}

zv::Vec2 TouchTargets::centreOf(const zv::Node* node) {
    zv::Rect box = node->getWorldBoundingBox();
    return {box.getMidX(), box.getMidY()};
}

zv::Node* TouchTargets::pick(const std::vector<zv::Node*>& matches, int n) {
    if (matches.empty()) return nullptr;
    if (n <= 0) return matches.back();
    // Sorts a copy, so the caller's list stays in drawing order. Centres (100, 300), (100, 500)
    // and (50, 100) give (50, 100) for n = 1, (100, 500) for 2, (100, 300) for 3 and nullptr for
    // 4.
    std::vector<zv::Node*> ordered = matches;
    std::stable_sort(ordered.begin(), ordered.end(), [](zv::Node* a, zv::Node* b) {
        zv::Vec2 ca = centreOf(a), cb = centreOf(b);
        if (ca.x != cb.x) return ca.x < cb.x;
        return ca.y > cb.y;
    });
    if (n > static_cast<int>(ordered.size())) return nullptr;
    return ordered[static_cast<size_t>(n - 1)];
}
