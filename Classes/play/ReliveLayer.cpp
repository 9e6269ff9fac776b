/*
 * Loads the offer's panel from its layout file, finds three buttons by name and passes their
 * clicks to the handlers given to setHandlers(). The buttons are wired once, in init(), before any
 * handler is set. A click reads the handler member at that moment, so handlers can be set or
 * replaced later, and an empty one is skipped. The back key runs the same handler as the close
 * button.
 */
#include "play/ReliveLayer.h"

#include <utility>

#include "platform/base/Log.h"
#include "platform/scene/Button.h"
#include "platform/scene/Director.h"
#include "platform/scene/LayoutReader.h"

namespace {
const char* const kBackdrop = "bg_pause.png";

const char* const kLayoutFile = "ReliveLayer.csb";

zv::Button* button(zv::Node* layout, const char* name) {
    return zv::ModalPanel::findChild<zv::Button>(layout, "relive offer", kLayoutFile, name);
}

}  // namespace

ReliveLayer* ReliveLayer::create() {
    return zv::initialised(new ReliveLayer());
}

bool ReliveLayer::init() {
    // A touch its buttons do not take goes no further while it is on screen.
    if (!zv::ModalPanel::init()) return false;
    layout_ = zv::LayoutReader::createNodeWithFile(kLayoutFile);
    if (!layout_) {
        // Returning false leaves create() with nothing to give, which ReliveOffer::open() answers
        // by ending the game.
        zv::log("relive offer: the layout could not be built");
        return false;
    }
    const zv::Size win = zv::Director::getInstance()->getWinSize();
    layout_->setAnchorPoint(zv::Vec2(0.5f, 0.5f));
    layout_->setPosition(win.width / 2, win.height / 2);
    // The same dim as every other panel's, over the whole screen, under the offer.
    addBackdrop(kBackdrop, nullptr, 0, -1);
    addChild(layout_);

    videoButton_ = button(layout_, "diamond_relive");
    diamondButton_ = button(layout_, "Button_3");
    closeButton_ = button(layout_, "close");
    // A handler may remove this layer; it stays alive until the handler returns.
    auto wire = [this](zv::Button* b, Handler ReliveLayer::*handler) {
        // A button that is null is left unwired, and the panel still comes up without it.
        if (!b) return;
        b->addClickEventListener([this, handler](zv::Ref*) {
            const zv::RefPtr<ReliveLayer> keep(this);
            if (this->*handler) (this->*handler)();
        });
    };
    wire(videoButton_, &ReliveLayer::onVideo_);
    wire(diamondButton_, &ReliveLayer::onDiamonds_);
    wire(closeButton_, &ReliveLayer::onClose_);
    return true;
}

void ReliveLayer::setVideoAvailable(bool available) {
    if (!videoButton_) return;
    // The same value in all three channels keeps the tint neutral: 255 gives white, 105 a grey of
    // about 41 percent.
    const unsigned char tint = available ? kVideoTint : kNoVideoTint;
    videoButton_->setColor(zv::Color3B(tint, tint, tint));
    videoButton_->setEnabled(true);
}

void ReliveLayer::onBackKey() {
    // ReliveOffer's close handler takes this layer off its parent in the middle of the call; the
    // extra reference keeps it alive until the return.
    const zv::RefPtr<ReliveLayer> keep(this);
    if (onClose_) onClose_();
}

void ReliveLayer::setHandlers(Handler onVideo, Handler onDiamonds, Handler onClose) {
    onVideo_ = std::move(onVideo);
    onDiamonds_ = std::move(onDiamonds);
    onClose_ = std::move(onClose);
}
