// A clickable picture from a layout: normal, pressed and disabled looks, click callbacks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/event/Event.h"
#include "platform/scene/Node.h"

namespace zv {

class Sprite;

// A click is a touch that begins and ends inside the button. A button takes touches only while
// it is enabled and it and all its ancestors are visible; a touch it takes is swallowed, and
// while the finger is inside the button shows its pressed look (the pressed picture, or the
// normal one drawn a little darker and smaller). A disabled button, or one set not bright, shows
// its disabled picture (or the normal one dimmed).
//
// The pictures are named like sprites (sheet frame first, then file). The button's size is the
// normal picture's unless set; a set size stretches the pictures over it. Anchored at its
// centre.
class Button : public Node {
public:
    using ClickCallback = std::function<void(Ref* sender)>;

    static Button* create(const std::string& normalImage, const std::string& pressedImage = "",
                          const std::string& disabledImage = "");
    bool initWithImages(const std::string& normalImage, const std::string& pressedImage,
                        const std::string& disabledImage);

    // Replaces the click callback.
    void addClickEventListener(const ClickCallback& callback) { click_ = callback; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setBright(bool bright);
    bool isBright() const { return bright_; }
    bool isHighlighted() const { return highlighted_; }
    // Enabled, and it and every node above it visible.
    bool isTouchable() const;
    // The normal picture's name.
    const std::string& getImageName() const { return normalName_; }

    void setContentSize(const Size& size) override;

protected:
    // Runs when a click completes; a toggle changes its state here before calling back.
    virtual void onClick();
    // Shows the picture for the current state.
    virtual void updateLook();
    // The picture for the normal state (a toggle shows its "on" picture while selected).
    virtual Sprite* restingImage() const { return normal_; }
    Sprite* addImage(const std::string& name);
    void callBack();

    Sprite* normal_ = nullptr;
    Sprite* pressed_ = nullptr;
    Sprite* disabled_ = nullptr;
    std::vector<Sprite*> images_;  // every picture child, in the order added

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    bool contains(const Vec2& worldPoint) const;

    ClickCallback click_;
    std::string normalName_;
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool tracking_ = false;
};

}  // namespace zv
