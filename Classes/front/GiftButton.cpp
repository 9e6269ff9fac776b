#include "front/GiftButton.h"

#include <utility>

#include "platform/base/Log.h"
#include "platform/scene/Button.h"
#include "platform/scene/LayoutReader.h"
#include "platform/scene/ModalPanel.h"
#include "state/GameUtil.h"

namespace {

const char* const kLayout = "NewHandGift.csb";
constexpr float kJumpHeight = 30;
constexpr float kJumpPause = 1.0f;
// The jump stretches the button to 1.1 of its height about its centre, and a little air is left
// between its highest point and what stands above it.
constexpr float kJumpStretch = 0.05f;
constexpr float kGap = 8;

}  // namespace

GiftButton* GiftButton::create(std::function<void()> onTap) {
    return zv::initialised(new GiftButton(std::move(onTap)));
}

bool GiftButton::init() {
    if (!zv::Node::init()) return false;
    zv::Node* layout = zv::LayoutReader::createNodeWithFile(kLayout);
    if (!layout) {
        zv::log("menu: the new-player gift button could not be built");
        return false;
    }
    addChild(layout);
    auto* button = zv::ModalPanel::findChild<zv::Button>(layout, "menu", kLayout, "Button_1");
    if (!button) return true;
    button->addClickEventListener([this](zv::Ref*) {
        if (onTap_) onTap_();
    });
    GameUtil::jump(button, kJumpHeight, true, kJumpPause);
    // Its jump, over and over while the menu waits, is there for its own sake.
    button->setAmbient(true);
    button_ = button;
    return true;
}

void GiftButton::keepClearOf(const zv::Node* above) {
    // On the shorter screens (tablets, and the wide ones that show the tablet's design) the
    // button would reach into what hangs above it, the more so at the top of its jump.
    if (!button_ || !above) return;
    const zv::Rect gift = button_->getWorldBoundingBox();
    const float highest = gift.getMaxY() + kJumpHeight + kJumpStretch * gift.size.height;
    const float overlap = highest + kGap - above->getWorldBoundingBox().getMinY();
    if (overlap > 0) setPositionY(getPositionY() - overlap);
}
