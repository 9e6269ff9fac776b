#include "TouchTargets.h"

#include <algorithm>

#include "platform/event/EventDispatcher.h"
#include "platform/scene/Button.h"
#include "platform/scene/Director.h"
#include "platform/scene/Menu.h"
#include "platform/scene/MenuItem.h"
#include "platform/scene/MenuItemSprite.h"
#include "platform/scene/MenuItemToggle.h"

namespace {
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
    if (auto* toggle = dynamic_cast<const zv::MenuItemToggle*>(item))
        return itemPicture(toggle->getSelectedItem());
    if (auto* sprite = dynamic_cast<const zv::MenuItemSprite*>(item)) return sprite->getImageName();
    return "";
}

bool takesTouchesAs(const zv::Node* n, const std::string& name) {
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

zv::Vec2 TouchTargets::centreOf(const zv::Node* node) {
    zv::Rect box = node->getWorldBoundingBox();
    return {box.getMidX(), box.getMidY()};
}

zv::Node* TouchTargets::pick(const std::vector<zv::Node*>& matches, int n) {
    if (matches.empty()) return nullptr;
    if (n <= 0) return matches.back();
    std::vector<zv::Node*> ordered = matches;
    std::stable_sort(ordered.begin(), ordered.end(), [](zv::Node* a, zv::Node* b) {
        zv::Vec2 ca = centreOf(a), cb = centreOf(b);
        if (ca.x != cb.x) return ca.x < cb.x;
        return ca.y > cb.y;
    });
    if (n > static_cast<int>(ordered.size())) return nullptr;
    return ordered[static_cast<size_t>(n - 1)];
}
