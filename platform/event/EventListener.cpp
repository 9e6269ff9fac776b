/*
 * Creates the three listener kinds on the heap and autoreleases each, so the caller owns no
 * reference: a listener that nobody registers or retains is destroyed when the pool drains.
 */
#include "platform/event/EventListener.h"

namespace zv {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard();
    l->autorelease();
    return l;
}

EventListenerCustom* EventListenerCustom::create(const std::string& name,
                                                 std::function<void(EventCustom*)> callback) {
    auto* l = new EventListenerCustom(name, std::move(callback));
    l->autorelease();
    return l;
}

}  // namespace zv
