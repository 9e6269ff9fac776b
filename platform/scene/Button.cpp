/*
 * Turns touches into clicks and picks the picture to show. The touch handlers, setEnabled and
 * setBright change a few state flags and then call updateLook, which derives the whole look from
 * them. A completed touch goes through onClick to callBack and so to the installed callback.
 */
#include "platform/scene/Button.h"

#include "platform/event/EventDispatcher.h"
#include "platform/event/EventListener.h"
#include "platform/scene/Director.h"
#include "platform/scene/Sprite.h"

namespace zv {
namespace {
// The pressed look without a pressed picture, and the disabled look without a disabled one.
constexpr Color3B kPressedTint{200, 200, 200};
constexpr float kPressedScale = 0.95f;
constexpr Color3B kDisabledTint{128, 128, 128};
}  // namespace

Button* Button::create(const std::string& normalImage, const std::string& pressedImage,
                       const std::string& disabledImage) {
    auto* b = new Button();
    b->initWithImages(normalImage, pressedImage, disabledImage);
    b->autorelease();
    return b;
}

Sprite* Button::addImage(const std::string& name) {
    // An unnamed picture leaves its pointer null, which updateLook answers with a tint instead.
    if (name.empty()) return nullptr;
    Sprite* s = Sprite::create(name);
    addChild(s);
    images_.push_back(s);
    const Size& size = getContentSize();
    s->setPosition(size.width / 2, size.height / 2);
    return s;
}

bool Button::initWithImages(const std::string& normalImage, const std::string& pressedImage,
                            const std::string& disabledImage) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    normalName_ = normalImage;
    normal_ = addImage(normalImage);
    pressed_ = addImage(pressedImage);
    disabled_ = addImage(disabledImage);
    // Comes after the pictures are added, because setContentSize stretches and centres those in
    // images_ and sets the first look. The pressed and disabled pictures thus take the normal
    // one's size.
    setContentSize(normal_ ? normal_->getContentSize() : Size());
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    listener->onTouchCancelled = [this](Touch*, Event*) {
        tracking_ = false;
        highlighted_ = false;
        updateLook();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                          this);
    return true;
}

void Button::setContentSize(const Size& size) {
    Node::setContentSize(size);
    for (Sprite* s : images_) {
        s->setContentSize(size);
        s->setPosition(size.width / 2, size.height / 2);
    }
    updateLook();
}

void Button::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) {
        // Drops a touch in progress: its later move and end events find tracking_ false and cause
        // no click.
        tracking_ = false;
        highlighted_ = false;
    }
    updateLook();
}

void Button::setBright(bool bright) {
    bright_ = bright;
    updateLook();
}

bool Button::isTouchable() const {
    if (!enabled_) return false;
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool Button::contains(const Vec2& worldPoint) const {
    const Size& s = getContentSize();
    Vec2 p = convertToNodeSpace(worldPoint);
    // The far edges are excluded: at width 100, x = 0 hits and x = 100 does not, so buttons side
    // by side do not both claim the shared edge.
    return p.x >= 0 && p.x < s.width && p.y >= 0 && p.y < s.height;
}

bool Button::onTouchBegan(Touch* touch) {
    // While one finger is tracked, a second one is refused.
    if (tracking_ || !isTouchable() || !contains(touch->getLocation())) return false;
    tracking_ = true;
    highlighted_ = true;
    updateLook();
    return true;
}

void Button::onTouchMoved(Touch* touch) {
    if (!tracking_) return;
    bool inside = contains(touch->getLocation());
    // The look is rebuilt only when the finger crosses the edge.
    if (inside == highlighted_) return;
    highlighted_ = inside;
    updateLook();
}

void Button::onTouchEnded(Touch* touch) {
    if (!tracking_) return;
    tracking_ = false;
    highlighted_ = false;
    updateLook();
    // Checked again because hiding the button or an ancestor during the touch does not clear
    // tracking_.
    if (isTouchable() && contains(touch->getLocation())) {
        // The callback may drop the last other reference to the button; this one keeps it alive
        // until onClick returns.
        RefPtr<Button> keep(this);
        onClick();
    }
}

void Button::onClick() {
    callBack();
}

void Button::callBack() {
    if (!click_) return;
    // Called through a copy, so a callback that replaces click_ does not destroy itself while
    // running.
    ClickCallback callback = click_;
    callback(this);
}

void Button::updateLook() {
    Sprite* resting = restingImage();
    Sprite* shown = resting;
    bool dim = false, press = false;
    // Disabled or not bright wins over pressed. Brightness affects only the look; a dimmed button
    // that is enabled still takes clicks.
    if (!enabled_ || !bright_) {
        if (disabled_)
            shown = disabled_;
        else
            dim = true;
    } else if (highlighted_) {
        if (pressed_)
            shown = pressed_;
        else
            press = true;
    }
    // Tint and scale are reset on every picture first, or a released button would stay dark and
    // small.
    for (Sprite* s : images_) {
        s->setVisible(s == shown);
        s->setColor(Color3B::white());
        s->setScale(1);
    }
    if (shown && dim) shown->setColor(kDisabledTint);
    if (shown && press) {
        shown->setColor(kPressedTint);
        // Only the picture shrinks; contains measures the button's own size, so the touch area
        // stays the same.
        shown->setScale(kPressedScale);
    }
}

}  // namespace zv
