/*
 * Holds one child item per state and shows the one at index_. Adding an item or changing the index
 * ends in show(), which refits the box and visibility. Selection is passed to the current item
 * only, but enabling goes to all, so hidden states are already right when their turn comes.
 */
#include "platform/scene/MenuItemToggle.h"

namespace zv {

MenuItemToggle* MenuItemToggle::createWithCallback(const Callback& callback,
                                                   const std::vector<MenuItem*>& items) {
    auto* t = new MenuItemToggle();
    t->initWithCallback(callback);
    for (MenuItem* item : items) t->addSubItem(item);
    t->autorelease();
    return t;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    items_.push_back(item);
    addChild(item);
    item->setEnabled(enabled_);
    show();
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (index >= items_.size()) return;
    // Clears the mark on the item being left, so it is not still selected when its state returns.
    if (MenuItem* old = getSelectedItem()) old->unselected();
    index_ = index;
    show();
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    return index_ < items_.size() ? items_[index_] : nullptr;
}

void MenuItemToggle::show() {
    MenuItem* current = getSelectedItem();
    // Content size excludes scale, so it is applied here: a 40 by 20 item at scale 2 gives an 80
    // by 40 box with its position at (40, 20).
    Size s = current ? Size(current->getContentSize().width * current->getScaleX(),
                            current->getContentSize().height * current->getScaleY())
                     : Size();
    setContentSize(s);
    for (MenuItem* item : items_) {
        item->setVisible(item == current);
        item->setPosition(s.width / 2, s.height / 2);
    }
}

void MenuItemToggle::activate() {
    if (!enabled_) return;
    // With three states, index 2 gives (2 + 1) % 3 = 0. The empty check avoids a modulo by zero.
    if (!items_.empty()) setSelectedIndex((index_ + 1) % items_.size());
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* current = getSelectedItem()) current->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* current = getSelectedItem()) current->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    for (MenuItem* item : items_) item->setEnabled(enabled);
}

}  // namespace zv
