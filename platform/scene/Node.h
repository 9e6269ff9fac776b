// A node of the scene graph: transform, look, children, actions and timers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/base/Ref.h"

namespace zv {

class Action;
class Renderer;
class Scene;

// Children draw in ascending z order, ties in insertion order. Positions are in the parent's
// space with the origin at its lower-left corner; the anchor point (fractions of the content
// size) is the point that sits at the position and about which the node scales and rotates.
//
// A node runs its actions and timers only while it is part of the running scene. Removing a
// node with cleanup (the default) stops its actions and timers for good, so nothing ever fires
// on a node that has been taken out of the scene.
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // Hierarchy.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    Node* getParent() const { return parent_; }
    // Children in drawing order.
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Depth-first search of the whole subtree, this node excluded.
    Node* findDescendantByName(const std::string& name) const;
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    // The scene this node belongs to, when it is attached to one.
    Scene* getScene() const;

    // Identity.
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // Geometry.
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    // When set, the node's lower-left corner sits at its position whatever its anchor (layers
    // and scenes work this way).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    virtual void setScale(float s);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    // Look. Opacity and colour multiply down the tree when drawn.
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    // Ambient: its motion, and its children's, is there for its own sake (see Renderer).
    void setAmbient(bool ambient) { ambient_ = ambient; }
    bool isAmbient() const { return ambient_; }
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }

    // Transforms.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToWorldSpace(const Vec2& local) const;
    Vec2 convertToNodeSpace(const Vec2& world) const;
    // The content box in the parent's space.
    Rect getBoundingBox() const;
    // The content box in world space (the box of its four transformed corners).
    Rect getWorldBoundingBox() const;

    // Life in the running scene.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops every action and timer of this node and its subtree.
    virtual void cleanup();

    // Actions (the node runs them while it is in the running scene).
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Timers. Keys name a timer within its node; scheduling a key again replaces it.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float dt) {}
    // Calls back every `interval` seconds (0: every frame), `repeat` more times after the first
    // (-1: forever), first after `delay` seconds.
    void schedule(const std::function<void(float)>& callback, float interval, int repeat,
                  float delay, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval,
                  const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay,
                      const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // Drawing: visit() draws this node and its subtree in z order; draw() draws the node itself.
    virtual void visit(Renderer* renderer, const AffineTransform& parentToWorld,
                       float parentOpacity, Color3B parentColor);
    virtual void draw(Renderer* renderer, const AffineTransform& nodeToWorld, float opacity,
                      Color3B color) {}

    // Depth-first walk of the subtree, this node first; the visitor returns false to skip the
    // node's children.
    void walk(const std::function<bool(Node*)>& visitor);

protected:
    void insertChild(Node* child, int z);
    void sortChildren() const;
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

private:
    void detachChild(Node* child, bool cleanup);

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool childrenDirty_ = false;
    int localZOrder_ = 0;
    unsigned orderOfArrival_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;

    bool visible_ = true;
    bool ambient_ = false;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool running_ = false;
    // Whether the node ever ran an action or scheduled a timer. A node that never did has
    // nothing in the action manager or the scheduler, and most nodes are such: entering,
    // leaving, cleanup and death then skip looking it up there. Never cleared, so a node that
    // did is looked up exactly as before.
    bool hadActions_ = false;
    bool hadTimers_ = false;
    friend class ActionManager;
};

// Finishes a create(): the object, initialised and autoreleased, or nullptr (the object deleted)
// when init() fails. A class with a protected constructor calls it from its own create():
// `return zv::initialised(new MyLayer());`
template <typename T>
T* initialised(T* node) {
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

// create() helper for node types with a public default constructor and a bool init(...).
template <typename T, typename... Args>
T* createNode(Args&&... args) {
    T* node = new T();
    if (node->init(std::forward<Args>(args)...)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

}  // namespace zv
