// Timed actions: the base classes that every motion, fade and composite builds on.
#pragma once

#include "platform/base/Ref.h"

namespace zv {

class Node;

// An action changes its target over time. The action manager steps it once per frame with the
// frame's dt; update(t) applies the state at the fraction t of the action's time, and
// update(1) always lands exactly on the final values.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target) { target_ = target; }
    virtual void stop() { target_ = nullptr; }
    virtual bool isDone() const = 0;
    virtual void step(float dt) = 0;
    virtual void update(float t) = 0;

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Set by the action manager when the action is removed from its node (the node stopped
    // its actions or left the scene for good). A composite stops driving its children as soon
    // as it or any composite around it has been cancelled, even in the middle of an update.
    void cancel() { cancelled_ = true; }
    void resetCancelled() { cancelled_ = false; }
    bool isCancelled() const;
    // The composite that drives this action, if any.
    void setOwner(Action* owner) { owner_ = owner; }

protected:
    Action() = default;
    Node* target_ = nullptr;

private:
    int tag_ = kInvalidTag;
    bool cancelled_ = false;
    Action* owner_ = nullptr;
};

// An action with a known duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }

protected:
    float duration_ = 0;
};

// An action spread over its duration. Elapsed time is kept in double precision and compared
// with a slack far below one frame, so an action of k frames ends on its k-th frame.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    double getElapsed() const { return elapsed_; }
    // Time stepped past the end, handed on by repeating wrappers so no time is lost.
    double getOverrun() const;

protected:
    explicit ActionInterval(float duration);
    double elapsed_ = 0;
};

// An action that happens at once, on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    void step(float dt) override;

private:
    bool done_ = false;
};

}  // namespace zv
