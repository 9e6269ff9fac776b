// A menu item that switches between states (a music on/off toggle), one item per state.
#pragma once

#include <vector>

#include "platform/scene/MenuItem.h"

namespace zv {

// Shows the item of the selected state, centred in its box. Activating it moves to the next
// state (after the last, back to the first) and then calls the callback, which reads the new
// getSelectedIndex(). setSelectedIndex() changes the state without calling back.
class MenuItemToggle : public MenuItem {
public:
    static MenuItemToggle* createWithCallback(const Callback& callback,
                                              const std::vector<MenuItem*>& items);
    template <typename... I>
    static MenuItemToggle* createWithCallback(const Callback& callback, MenuItem* first,
                                              I*... rest) {
        return createWithCallback(callback, std::vector<MenuItem*>{first, rest...});
    }

    void addSubItem(MenuItem* item);
    const std::vector<MenuItem*>& getSubItems() const { return items_; }
    // Indexes outside the states are ignored.
    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const { return index_; }
    MenuItem* getSelectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    void show();
    std::vector<MenuItem*> items_;  // children
    unsigned index_ = 0;
};

}  // namespace zv
