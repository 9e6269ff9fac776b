#include "platform/scene/ModalPanel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/action/CompositeActions.h"
#include "platform/action/EaseActions.h"
#include "platform/action/InstantActions.h"
#include "platform/action/IntervalActions.h"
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

// Tags the panel's own coming and going among the actions run on it.
constexpr int kMotionTag = 0x6d6f7665;

// Scales the panel about the middle of its area (a layer scales about its corner), from the
// scale it has to `to`, leaving its place at scale 1 where it was.
class PanelZoom : public ActionInterval {
public:
    static PanelZoom* create(float duration, float to) {
        auto* a = new PanelZoom(duration, to);
        a->autorelease();
        return a;
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        from_ = target->getScale();
        const Size size = target->getContentSize();
        home_ = target->getPosition() - Vec2(size.width, size.height) * (0.5f * (1 - from_));
    }
    void update(float t) override {
        if (!target_) return;
        const float scale = from_ + (to_ - from_) * t;
        const Size size = target_->getContentSize();
        target_->setScale(scale);
        target_->setPosition(home_ + Vec2(size.width, size.height) * (0.5f * (1 - scale)));
        if (auto* panel = dynamic_cast<ModalPanel*>(target_)) panel->holdBackdrops();
    }

private:
    PanelZoom(float duration, float to) : ActionInterval(duration), to_(to) {}
    float from_ = 1, to_;
    Vec2 home_;
};

std::function<bool()>& motionQuery() {
    static std::function<bool()> query;
    return query;
}

}  // namespace

void ModalPanel::setMotionQuery(std::function<bool()> moves) {
    motionQuery() = std::move(moves);
}

bool ModalPanel::panelsMove() {
    const auto& query = motionQuery();
    return query && query();
}

ModalPanel* ModalPanel::create() {
    return initialised(new ModalPanel());
}

bool ModalPanel::init() {
    if (!Layer::init()) return false;
    addBlocker(this, [this] { return isModalShown() || closing_; });
    // Drawn above everything the panel shows, it hears a touch before any of its buttons do.
    shield_ = Node::create();
    addChild(shield_, std::numeric_limits<int>::max());
    addBlocker(shield_, [this] { return closing_; });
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
    backdrops_.push_back(backdrop);
    return backdrop;
}

Sprite* ModalPanel::addTitle(const std::string& picture, Sprite* plate) {
    Sprite* title = Sprite::create(picture);
    if (!plate) {
        addChild(title);
        return title;
    }
    // The ribbon's band sits a little below its picture's middle, on the plate's edge; the
    // plate's drawn edge lies a few units inside its picture.
    constexpr float kEdgeInset = 8;
    const Rect box = plate->getBoundingBox();
    title->setPosition(box.getMidX(), box.getMaxY() - kEdgeInset);
    plate->getParent()->addChild(title, plate->getLocalZOrder() + 1);
    return title;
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

void ModalPanel::keepBackdropLooks() {
    held_.clear();
    for (const RefPtr<Sprite>& b : backdrops_)
        if (b->getParent())
            held_.push_back({b.get(), b->getPosition(), b->getScaleX(), b->getScaleY()});
}

void ModalPanel::holdBackdrops() {
    const float s = getScale();
    if (s <= 0) return;
    const Size size = getContentSize();
    const Vec2 pivotShift = Vec2(size.width, size.height) * (0.5f * (1 - s));
    for (const Held& h : held_) {
        Node* parent = h.backdrop->getParent();
        if (!parent) continue;
        // Where the backdrop's parent lies in the panel (unscaled between them).
        const Vec2 o = convertToNodeSpace(parent->convertToWorldSpace(Vec2(0, 0)));
        h.backdrop->setPosition((h.position + o - pivotShift) * (1 / s) - o);
        h.backdrop->setScale(h.scaleX / s, h.scaleY / s);
    }
}

void ModalPanel::restoreLooks() {
    for (const Held& h : held_) {
        h.backdrop->setPosition(h.position);
        h.backdrop->setScale(h.scaleX, h.scaleY);
    }
    held_.clear();
    const Size size = getContentSize();
    setPosition(getPosition() - Vec2(size.width, size.height) * (0.5f * (1 - getScale())));
    setScale(1);
    setOpacity(255);
}

void ModalPanel::stopMotion() {
    stopActionByTag(kMotionTag);
    closing_ = false;
    restoreLooks();
}

void ModalPanel::park() {
    setPositionX(parking_ == Parking::Left ? -parkingDistance() : parkingDistance());
}

void ModalPanel::moveOnScreen() {
    const bool wasShown = isOnScreen();
    stopMotion();
    setPositionX(0);
    if (wasShown || !isRunning() || !isVisible() || !panelsMove()) return;
    const Size size = getContentSize();
    keepBackdropLooks();
    setScale(kMotionScale);
    setPosition(getPosition() + Vec2(size.width, size.height) * (0.5f * (1 - kMotionScale)));
    holdBackdrops();
    setOpacity(0);
    Action* in = Spawn::create(EaseBackOut(PanelZoom::create(kMotionSeconds, 1)),
                               FadeIn::create(kMotionSeconds * 0.6f));
    in->setTag(kMotionTag);
    runAction(in);
}

void ModalPanel::moveOffScreen() {
    if (closing_) return;
    if (!isOnScreen() || !isRunning() || !isVisible() || !motionQuery()) {
        stopMotion();
        park();
        return;
    }
    // It goes as it came: fading and shrinking from the looks it has now (halfway in, when it
    // is closed while it comes), then parks. Meanwhile it counts as closed, and its shield
    // keeps every touch from its own buttons and from the screen beneath until it is gone.
    const bool growing = getActionByTag(kMotionTag) != nullptr;
    stopActionByTag(kMotionTag);
    if (!growing) keepBackdropLooks();
    closing_ = true;
    Action* out = nullptr;
    if (panelsMove() && getOpacity() > 0) {
        out = Sequence::create(
            Spawn::create(EaseSineIn(PanelZoom::create(kCloseSeconds, kMotionScale)),
                          FadeTo::create(kCloseSeconds, 0)),
            CallFunc::create([this] { finishClosing(); }));
    } else {
        // With less motion it is out of sight at once, and keeps the touches for as long as it
        // would take to go all the same: the game plays and times as it does with motion.
        setOpacity(0);
        out = Sequence::create(DelayTime::create(kCloseSeconds),
                               CallFunc::create([this] { finishClosing(); }));
    }
    out->setTag(kMotionTag);
    runAction(out);
}

void ModalPanel::finishClosing() {
    closing_ = false;
    restoreLooks();
    park();
}

bool ModalPanel::anyClosing(Node* root) {
    bool closing = false;
    if (root)
        root->walk([&closing](Node* n) {
            auto* panel = dynamic_cast<ModalPanel*>(n);
            if (panel && panel->isClosing()) closing = true;
            return !closing;
        });
    return closing;
}

bool ModalPanel::isInClosingPanel(const Node* node) {
    for (; node; node = node->getParent()) {
        auto* panel = dynamic_cast<const ModalPanel*>(node);
        if (panel && panel->isClosing()) return true;
    }
    return false;
}

bool ModalPanel::isOnScreen() const {
    return !closing_ && isVisible() &&
           std::fabs(getPositionX()) < Director::getInstance()->getWinSize().width;
}

bool ModalPanel::isModalShown() const {
    return isRunning() && isOnScreen();
}

void ModalPanel::onBackKey() {
    if (backHandler_) backHandler_();
}

float ModalPanel::coveredBy() const {
    return cover().amount;
}

ModalPanel::Cover ModalPanel::cover() const {
    Cover found;
    if (!isModalShown()) return found;
    Node* root = const_cast<ModalPanel*>(this);
    while (root->getParent()) root = root->getParent();
    bool above = false;
    walkDrawn(root, [&](Node* n) {
        if (n == this) {
            above = true;
            return;
        }
        if (!above) return;
        auto* panel = dynamic_cast<ModalPanel*>(n);
        // One on its way out still hides as much as it shows: the one beneath comes back as
        // it fades.
        if (!panel || !panel->dimsTheScreen() || !(panel->isModalShown() || panel->closing_))
            return;
        const float amount = panel->getOpacity() / 255.0f;
        if (amount < found.amount) return;
        found.amount = amount;
        // A panel opened inside this one (a child of it) stays drawn while the rest goes.
        found.inside = nullptr;
        for (Node* up = panel; up->getParent(); up = up->getParent())
            if (up->getParent() == this) found.inside = up;
    });
    return found;
}

void ModalPanel::visit(Renderer* renderer, const AffineTransform& parentToWorld,
                       float parentOpacity, Color3B parentColor) {
    const Cover covered = cover();
    if (covered.amount <= 0) {
        Layer::visit(renderer, parentToWorld, parentOpacity, parentColor);
        return;
    }
    if (!covered.inside) {
        if (covered.amount < 1)
            Layer::visit(renderer, parentToWorld, parentOpacity * (1 - covered.amount),
                         parentColor);
        return;
    }
    // Only the child that holds the panel above is drawn whole; the rest fades with the cover.
    if (!isVisible()) return;
    const AffineTransform world = parentToWorld * getNodeToParentTransform();
    const float opacity = parentOpacity * (getOpacity() / 255.0f);
    const Color3B own = getColor();
    const Color3B color(static_cast<uint8_t>(parentColor.r * own.r / 255),
                        static_cast<uint8_t>(parentColor.g * own.g / 255),
                        static_cast<uint8_t>(parentColor.b * own.b / 255));
    if (isAmbient() && renderer) renderer->enterAmbient();
    for (Node* child : getChildren()) {
        if (child == covered.inside)
            child->visit(renderer, world, opacity, color);
        else if (covered.amount < 1)
            child->visit(renderer, world, opacity * (1 - covered.amount), color);
    }
    if (isAmbient() && renderer) renderer->leaveAmbient();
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
