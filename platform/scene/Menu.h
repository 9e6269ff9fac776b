// A touchable group of menu items.
#pragma once

#include <vector>

#include "platform/event/Event.h"
#include "platform/scene/Scene.h"

namespace zv {

class EventListenerTouchOneByOne;
class MenuItem;

// A menu covers the window and sits with its origin at the window's centre, so items placed at
// (0, 0) are centred on screen until the menu is moved; the game positions menus by that
// origin.
//
// Touches: a touch that begins on an enabled, visible item (topmost first) selects that item,
// and the menu claims and swallows the touch; nothing beneath hears it. Moving onto another
// item selects that one instead; moving off every item leaves none selected. Ending the touch
// on a selected item activates it (its callback runs); ending it anywhere else does nothing. A
// touch that begins on no enabled item is not claimed and goes on to the listeners beneath. A
// menu that is disabled, or that is or lies inside something hidden, claims nothing.
class Menu : public Layer {
public:
    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    template <typename... I>
    static Menu* create(MenuItem* first, I*... rest) {
        return createWithArray(std::vector<MenuItem*>{first, rest...});
    }
    bool initWithArray(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Stacks the items top to bottom, centred on the menu's origin, `padding` apart.
    void alignItemsVertically() { alignItemsVerticallyWithPadding(5); }
    void alignItemsVerticallyWithPadding(float padding);
    // Lines the items up left to right, centred on the menu's origin, `padding` apart.
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5); }
    void alignItemsHorizontallyWithPadding(float padding);

    // Whether the menu and every node above it are visible.
    bool isShownOnScreen() const;

private:
    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);
    MenuItem* itemAt(const Vec2& worldPoint) const;

    bool enabled_ = true;
    bool tracking_ = false;
    RefPtr<MenuItem> selected_;
};

}  // namespace zv
