#include "platform/scene/MenuItem.h"

namespace zv {

MenuItem* MenuItem::create(const Callback& callback) {
    auto* item = new MenuItem();
    item->initWithCallback(callback);
    item->autorelease();
    return item;
}

bool MenuItem::initWithCallback(const Callback& callback) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    callback_ = callback;
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove the item (or its whole screen); keep it alive until it returns.
    RefPtr<MenuItem> keep(this);
    Callback callback = callback_;
    callback(this);
}

bool MenuItem::hitTest(const Vec2& worldPoint) const {
    const Size& s = getContentSize();
    Vec2 p = convertToNodeSpace(worldPoint);
    return p.x >= 0 && p.x < s.width && p.y >= 0 && p.y < s.height;
}

}  // namespace zv
