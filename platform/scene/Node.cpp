/*
 * Keeps a tree of nodes and turns each node's position, scale, rotation and anchor into transforms
 * for drawing and hit tests. A parent holds one reference on each child, while the child points
 * back at its parent without owning it. Children are appended as they come and sorted only when
 * the list is next read. Entering and leaving the running scene passes down the tree, resuming or
 * pausing timers, actions and event listeners; cleanup is a separate step that removes timers and
 * actions for good. Drawing also goes from parent to child, combining transform, opacity and
 * colour on the way.
 */
#include "platform/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "platform/action/ActionManager.h"
#include "platform/event/EventDispatcher.h"
#include "platform/scene/Director.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Scheduler.h"

namespace zv {
namespace {
// One counter serves every parent, so a later insertion gets a higher number wherever it happens.
// It breaks ties between siblings of equal z-order.
unsigned nextArrival() {
    static unsigned counter = 0;
    return ++counter;
}
const std::string kUpdateKey;
}  // namespace

Node* Node::create() {
    return createNode<Node>();
}

Node::Node() = default;

Node::~Node() {
    // The director may already be gone when the last nodes die, so it is only peeked at here and
    // the managers are left alone if there is none.
    Director* director = Director::peekInstance();
    if (director) {
        if (hadActions_) director->getActionManager()->removeAllActionsFromTarget(this);
        if (hadTimers_) director->getScheduler()->unscheduleAllForTarget(this);
        director->getEventDispatcher()->removeEventListenersForTarget(this);
    }
    // A child that someone else still retains outlives this node, so its back pointer is cleared
    // before the reference is dropped. No onExit or cleanup is run on the children here.
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::addChild(Node* child) {
    // Without a z-order argument the child keeps the one it already has.
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) return;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    child->setTag(tag);
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->setName(name);
    insertChild(child, localZOrder);
}

// All addChild forms end here. A node that already has a parent, even this one, is taken out and
// added again, so it becomes the latest arrival among siblings of its z-order.
void Node::insertChild(Node* child, int z) {
    if (child->parent_) {
        // A node has one parent; moving it keeps it alive across the move.
        child->retain();
        // Passing false skips cleanup, so timers and actions survive the move. They are only
        // paused by onExit and go on after onEnter.
        child->parent_->detachChild(child, false);
        child->release();
    }
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = z;
    child->orderOfArrival_ = nextArrival();
    children_.push_back(child);
    childrenDirty_ = true;
    // This comes last so that the child's onEnter already finds its parent, z-order and place in
    // the list.
    if (running_) child->onEnter();
}

// The child leaves the scene and is cleaned up while it is still linked to its parent. The release
// comes last because it may destroy the child.
void Node::detachChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    if (running_) child->onExit();
    if (cleanup) child->cleanup();
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // The list is emptied before any onExit runs, so a callback that adds to or removes from this
    // node cannot disturb the loop. A removeChild call for one of the old children then finds
    // nothing in the list and returns.
    std::vector<Node*> old;
    old.swap(children_);
    for (Node* child : old) {
        if (running_) child->onExit();
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
    }
    for (Node* child : old) child->release();
}

// The parent's reference may be the last one, so a caller that goes on using this node must hold
// its own.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Sorts by z-order, then by arrival. For example, children with (z, arrival) of (0, 5), (0, 7) and
// (-1, 9) end up as 9, 5, 7. Several additions in a row cost one sort.
void Node::sortChildren() const {
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

// Returns the live list, not a copy. Code that may add or remove children while looping has to
// take a snapshot, as onEnter and walk do.
const std::vector<Node*>& Node::getChildren() const {
    sortChildren();
    return children_;
}

Node* Node::getChildByTag(int tag) const {
    if (tag == kInvalidTag) return nullptr;
    for (Node* child : getChildren())
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    // Nodes without a name hold an empty one, so searching for it would match an arbitrary unnamed
    // child.
    if (name.empty()) return nullptr;
    for (Node* child : getChildren())
        if (child->name_ == name) return child;
    return nullptr;
}

// Searches depth first: a child's whole subtree is looked through before its next sibling. The
// node itself is not tested.
Node* Node::findDescendantByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (Node* child : getChildren()) {
        if (child->name_ == name) return child;
        if (Node* found = child->findDescendantByName(name)) return found;
    }
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;
    localZOrder_ = z;
    // The order is the parent's concern, so its list is marked, not this node's. The arrival
    // number stays, so going back to the old z-order restores the old place among siblings.
    if (parent_) parent_->childrenDirty_ = true;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // The topmost ancestor counts only if it is a Scene; a detached subtree gives nullptr.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// The geometry setters only store values. Transforms are computed afresh on each request, so there
// is no cache to invalidate.
void Node::setPosition(const Vec2& p) {
    position_ = p;
}
void Node::setAnchorPoint(const Vec2& anchor) {
    anchor_ = anchor;
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
}
void Node::setContentSize(const Size& size) {
    contentSize_ = size;
}
void Node::setScale(float s) {
    scaleX_ = scaleY_ = s;
}
void Node::setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
}
void Node::setScaleX(float sx) {
    scaleX_ = sx;
}
void Node::setScaleY(float sy) {
    scaleY_ = sy;
}
void Node::setRotation(float degrees) {
    rotation_ = degrees;
}

// Example: size 100 x 50, anchor (0.5, 0.5), scale 2, position (200, 100), no rotation. The anchor
// lies at (50, 25), so tx = 200 - 100 = 100 and ty = 100 - 50 = 50, and the box covers x 100 to
// 300 and y 50 to 150.
AffineTransform Node::getNodeToParentTransform() const {
    // Translate the anchor to the origin, scale, rotate (clockwise), then move to the position.
    Vec2 anchorInPoints(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
    Vec2 pos = position_;
    // Here the position means the unrotated box's lower left corner, so the scaled anchor offset
    // is added back. In the example above tx, ty become 200, 100. Scale and rotation still turn
    // about the anchor.
    if (ignoreAnchor_) pos = pos + Vec2(anchorInPoints.x * scaleX_, anchorInPoints.y * scaleY_);
    // The matrix turns counter-clockwise for positive angles, hence the minus sign: at 90 degrees
    // the point (1, 0) goes to (0, -1).
    float radians = -rotation_ * 3.14159265358979f / 180.0f;
    float c = 1, s = 0;
    if (rotation_ != 0) {
        c = std::cos(radians);
        s = std::sin(radians);
    }
    AffineTransform t;
    t.a = c * scaleX_;
    t.b = s * scaleX_;
    t.c = -s * scaleY_;
    t.d = c * scaleY_;
    t.tx = pos.x - (t.a * anchorInPoints.x + t.c * anchorInPoints.y);
    t.ty = pos.y - (t.b * anchorInPoints.x + t.d * anchorInPoints.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor is multiplied on the left, so a point passes through the node's own transform
    // first and the root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToWorldSpace(const Vec2& local) const {
    return getNodeToWorldTransform().apply(local);
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const {
    return getWorldToNodeTransform().apply(world);
}

static Rect boxOf(const AffineTransform& t, const Size& s) {
    // Once rotated, any corner can be the extreme one, so all four are compared. A 100 x 50 box
    // turned by 90 degrees gives a 50 x 100 rectangle.
    Vec2 corners[4] = {t.apply({0, 0}), t.apply({s.width, 0}), t.apply({0, s.height}),
                       t.apply({s.width, s.height})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Rect Node::getBoundingBox() const {
    return boxOf(getNodeToParentTransform(), contentSize_);
}

Rect Node::getWorldBoundingBox() const {
    return boxOf(getNodeToWorldTransform(), contentSize_);
}

void Node::onEnter() {
    // Set before the children are visited, so a child added during this walk is entered by
    // insertChild at once. The running_ test in the loop then keeps a child from being entered
    // twice.
    running_ = true;
    resumeSchedulerAndActions();
    // A child's onEnter may add or remove siblings; walk a retained snapshot.
    std::vector<RefPtr<Node>> snapshot(getChildren().begin(), getChildren().end());
    for (auto& child : snapshot)
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onExit() {
    pauseSchedulerAndActions();
    running_ = false;
    std::vector<RefPtr<Node>> snapshot(getChildren().begin(), getChildren().end());
    for (auto& child : snapshot)
        if (child->parent_ == this && child->running_) child->onExit();
}

// Covers the whole subtree, running or not. Unlike the pause in onExit, what is removed here does
// not come back on the next onEnter.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (Node* child : getChildren()) child->cleanup();
}

void Node::pauseSchedulerAndActions() {
    Director* d = Director::getInstance();
    if (hadTimers_) d->getScheduler()->pauseTarget(this);
    if (hadActions_) d->getActionManager()->pauseTarget(this);
    d->getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resumeSchedulerAndActions() {
    Director* d = Director::getInstance();
    if (hadTimers_) d->getScheduler()->resumeTarget(this);
    if (hadActions_) d->getActionManager()->resumeTarget(this);
    d->getEventDispatcher()->resumeEventListenersForTarget(this);
}

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // An action given to a node outside the running scene is added paused.
    Director::getInstance()->getActionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    if (!hadActions_) return;
    Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
}

// Only the action is passed on, not this node as its target, unlike the calls that go by tag.
void Node::stopAction(Action* action) {
    Director::getInstance()->getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Director::getInstance()->getActionManager()->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    Director::getInstance()->getActionManager()->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

void Node::scheduleUpdate(int priority) {
    // The flag lets pausing, resuming and removal skip the scheduler for nodes that never had a
    // timer, so it must be set wherever one is added.
    hadTimers_ = true;
    Director::getInstance()->getScheduler()->scheduleUpdate(this, priority, !running_,
                                                            [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, int repeat,
                    float delay, const std::string& key) {
    hadTimers_ = true;
    Director::getInstance()->getScheduler()->schedule(callback, this, interval, repeat, delay,
                                                      !running_, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval,
                    const std::string& key) {
    schedule(callback, interval, Scheduler::kRepeatForever, 0, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay,
                        const std::string& key) {
    // A repeat count of 0 means no runs beyond the first, so the callback fires once after the
    // delay.
    schedule(callback, 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    Director::getInstance()->getScheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    if (!hadTimers_) return;
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

void Node::visit(Renderer* renderer, const AffineTransform& parentToWorld, float parentOpacity,
                 Color3B parentColor) {
    // Hides the whole subtree, and returns before enterAmbient so that enter and leave stay
    // paired.
    if (!visible_) return;
    AffineTransform world = parentToWorld * getNodeToParentTransform();
    // Opacity multiplies down the tree: a parent at 0.5 and an own value of 128 give about 0.25.
    // Colour channels do the same in whole numbers, so 200 under 128 gives 100.
    float opacity = parentOpacity * (opacity_ / 255.0f);
    Color3B color(static_cast<uint8_t>(parentColor.r * color_.r / 255),
                  static_cast<uint8_t>(parentColor.g * color_.g / 255),
                  static_cast<uint8_t>(parentColor.b * color_.b / 255));
    if (ambient_ && renderer) renderer->enterAmbient();
    const std::vector<Node*>& kids = getChildren();
    size_t i = 0;
    // Children with negative z-order are drawn beneath this node's own picture, the rest above it.
    // This relies on the list being sorted.
    for (; i < kids.size() && kids[i]->localZOrder_ < 0; ++i)
        kids[i]->visit(renderer, world, opacity, color);
    draw(renderer, world, opacity, color);
    for (; i < kids.size(); ++i) kids[i]->visit(renderer, world, opacity, color);
    if (ambient_ && renderer) renderer->leaveAmbient();
}

void Node::walk(const std::function<bool(Node*)>& visitor) {
    // Returning false skips only this node's subtree; its siblings are still visited. The snapshot
    // is taken after the visitor ran, so children it added are walked too.
    if (!visitor(this)) return;
    std::vector<RefPtr<Node>> snapshot(getChildren().begin(), getChildren().end());
    for (auto& child : snapshot) child->walk(visitor);
}

}  // namespace zv
