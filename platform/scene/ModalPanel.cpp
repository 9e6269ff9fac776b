#include "platform/scene/ModalPanel.h"

#include <cmath>

#include "platform/event/EventDispatcher.h"
#include "platform/event/EventListener.h"
#include "platform/scene/Director.h"
#include "platform/scene/Sprite.h"

namespace zv {

namespace {

// Drawing order over the visible part of the tree: later is drawn above.
void walkDrawn(Node* n, const std::function<void(Node*)>& visit) {
    if (!n->isVisible()) return;
    const auto& kids = n->getChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) walkDrawn(kids[i], visit);
    visit(n);
    for (; i < kids.size(); ++i) walkDrawn(kids[i], visit);
}

}  // namespace

ModalPanel* ModalPanel::create() {
    return initialised(new ModalPanel());
}

bool ModalPanel::init() {
    if (!Layer::init()) return false;
    addBlocker(this, [this] { return isModalShown(); });
    return true;
}

Sprite* ModalPanel::addBackdrop(const std::string& picture, Node* parent, float raise, int z,
                                uint8_t opacity) {
    Director* director = Director::getInstance();
    const Size win = director->getWinSize();
    const Rect visible = director->getVisibleRect();
    Sprite* backdrop = Sprite::create(picture);
    backdrop->setAnchorPoint(Vec2(0, 0));
    backdrop->setPosition(0, -raise);
    const Size size = backdrop->getContentSize();
    if (size.width > 0 && size.height > 0) {
        backdrop->setScale(win.width / size.width, win.height / size.height);
        // The design area is narrower (or shorter) than a screen of another shape: the dim
        // reaches the screen's edges all the same.
        if (visible.size.width > win.width + 0.5f) {
            backdrop->setScaleX(visible.size.width / size.width);
            backdrop->setPositionX(visible.getMinX());
        }
        if (visible.size.height > win.height + 0.5f) {
            backdrop->setScaleY(visible.size.height / size.height);
            backdrop->setPositionY(visible.getMinY() - raise);
        }
    }
    if (opacity != 255) backdrop->setOpacity(opacity);
    (parent ? parent : this)->addChild(backdrop, z);
    return backdrop;
}

void ModalPanel::blockTouchesOn(Node* view, std::function<bool()> shown) {
    addBlocker(view, std::move(shown));
}

void ModalPanel::addBlocker(Node* view, std::function<bool()> shown) {
    auto* blocker = EventListenerTouchOneByOne::create();
    blocker->setSwallowTouches(true);
    blocker->onTouchBegan = [shown = std::move(shown)](Touch*, Event*) { return shown(); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(blocker,
                                                                                          view);
}

void ModalPanel::setParking(Parking side, float distance) {
    parking_ = side;
    parkingDistance_ = distance;
}

float ModalPanel::parkingDistance() const {
    return parkingDistance_ > 0 ? parkingDistance_
                                : Director::getInstance()->getVisibleSize().width;
}

void ModalPanel::moveOnScreen() {
    setPositionX(0);
}

void ModalPanel::moveOffScreen() {
    setPositionX(parking_ == Parking::Left ? -parkingDistance() : parkingDistance());
}

bool ModalPanel::isOnScreen() const {
    return isVisible() && std::fabs(getPositionX()) < Director::getInstance()->getWinSize().width;
}

bool ModalPanel::isModalShown() const {
    return isRunning() && isOnScreen();
}

void ModalPanel::onBackKey() {
    if (backHandler_) backHandler_();
}

ModalPanel* ModalPanel::topmost(Node* root) {
    ModalPanel* top = nullptr;
    if (root)
        walkDrawn(root, [&top](Node* n) {
            auto* panel = dynamic_cast<ModalPanel*>(n);
            if (panel && panel->isModalShown()) top = panel;
        });
    return top;
}

bool ModalPanel::backToTopmost(Node* root) {
    ModalPanel* top = topmost(root);
    if (!top) return false;
    // The way out may remove the panel and release its last reference.
    RefPtr<ModalPanel> keep(top);
    top->onBackKey();
    return true;
}

void ModalPanel::setLayoutName(const std::string& panel, const std::string& file) {
    panelName_ = panel;
    layoutFile_ = file;
}

void ModalPanel::logMissing(const std::string& panel, const std::string& file,
                            const std::string& name) {
    logf("%s: \"%s\" has no %s", panel.c_str(), file.c_str(), name.c_str());
}

}  // namespace zv
