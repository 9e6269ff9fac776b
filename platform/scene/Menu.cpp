/*
 * Turns single-finger touches into item selection and activation, and lays items out in a column
 * or row. A touch goes through began, moved, and then ended or cancelled. tracking_ marks that a
 * claimed touch is in progress, and selected_ holds the item it is on, null while the finger is
 * off every item.
 */
#include "platform/scene/Menu.h"

#include "platform/event/EventDispatcher.h"
#include "platform/event/EventListener.h"
#include "platform/scene/Director.h"
#include "platform/scene/MenuItem.h"

namespace zv {

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* m = new Menu();
    m->initWithArray(items);
    m->autorelease();
    return m;
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    Layer::init();
    Size win = Director::getInstance()->getWinSize();
    setPosition(win.width / 2, win.height / 2);
    // Rising z values make the child order match the array, so a later item is drawn above an
    // earlier one and found first by itemAt().
    int z = 0;
    for (MenuItem* item : items)
        if (item) addChild(item, z++);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                          this);
    return true;
}

bool Menu::isShownOnScreen() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

MenuItem* Menu::itemAt(const Vec2& worldPoint) const {
    const std::vector<Node*>& kids = getChildren();
    // Children are sorted back to front, so the reverse walk meets the topmost item first.
    // Disabled or hidden items are passed over, so an enabled one beneath can still be hit.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->hitTest(worldPoint))
            return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    // Refusing while tracking_ is set keeps a second finger from replacing the first one's
    // selection.
    if (tracking_ || !enabled_ || !isShownOnScreen()) return false;
    MenuItem* item = itemAt(touch->getLocation());
    if (!item) return false;
    selected_ = item;
    tracking_ = true;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    if (!tracking_) return;
    MenuItem* item = itemAt(touch->getLocation());
    if (item == selected_.get()) return;
    if (selected_) selected_->unselected();
    selected_ = item;
    if (item) item->selected();
}

void Menu::onTouchEnded(Touch* touch, Event*) {
    if (!tracking_) return;
    tracking_ = false;
    // The callback run by activate() may drop this menu or the item, so both are held until the
    // function returns.
    RefPtr<Menu> keep(this);
    RefPtr<MenuItem> item;
    item.swap(selected_);
    if (!item) return;
    item->unselected();
    // The item under the finger at the end is the one selected by the last move; an item
    // disabled or hidden meanwhile does not fire.
    if (item->isVisible() && item->isEnabled() && item->hitTest(touch->getLocation()))
        item->activate();
}

void Menu::onTouchCancelled(Touch*, Event*) {
    tracking_ = false;
    if (selected_) selected_->unselected();
    selected_.reset();
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    const std::vector<Node*>& kids = getChildren();
    if (kids.empty()) return;
    // Starting at minus one padding cancels the one added after the last item. Three items 20 high
    // with padding 5 give -5 + 3 * 25 = 70, and their centres land at 25, 0 and -25.
    float height = -padding;
    for (Node* n : kids) height += n->getContentSize().height * n->getScaleY() + padding;
    float y = height / 2;
    for (Node* n : kids) {
        float h = n->getContentSize().height * n->getScaleY();
        n->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const std::vector<Node*>& kids = getChildren();
    if (kids.empty()) return;
    float width = -padding;
    for (Node* n : kids) width += n->getContentSize().width * n->getScaleX() + padding;
    // The left edge: widths 30 and 50 with padding 10 give 90, so x starts at -45 and the centres
    // are -30 and 20.
    float x = -width / 2;
    for (Node* n : kids) {
        float w = n->getContentSize().width * n->getScaleX();
        n->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

}  // namespace zv
