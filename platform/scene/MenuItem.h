// The base of menu entries: enabled, selected while a finger is on it, activated on release.
#pragma once

#include <functional>

#include "platform/scene/Node.h"

namespace zv {

// A menu item does not take touches itself; its Menu decides which item a touch is on and
// calls selected(), unselected() and activate(). Items are anchored at their centre.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(const Callback& callback = nullptr);
    bool initWithCallback(const Callback& callback);

    void setCallback(const Callback& callback) { callback_ = callback; }
    // Calls the callback, if the item is enabled.
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Whether a point (world units) lies on the item's content box.
    bool hitTest(const Vec2& worldPoint) const;

protected:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace zv
