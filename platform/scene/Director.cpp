/*
 * Runs the game's scenes one frame at a time and maps the screen to design units. Scene requests
 * only change the stack and set next_; setNextScene() carries out the switch at the start of the
 * following mainLoop(), so the running scene is not swapped in the middle of its own frame. The
 * stack holds one reference to each of its scenes, and next_, later running_, holds another.
 */
#include "platform/scene/Director.h"

#include "platform/action/ActionManager.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/event/EventDispatcher.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Scheduler.h"
#include "platform/scene/TextureCache.h"

namespace zv {
namespace {
Director* g_director = nullptr;
}

Director* Director::getInstance() {
    if (!g_director) g_director = new Director();
    return g_director;
}

Director* Director::peekInstance() {
    return g_director;
}

Director::Director()
    : scheduler_(new Scheduler()),
      actionManager_(new ActionManager()),
      eventDispatcher_(new EventDispatcher()) {}

// The renderer is borrowed, so it is not deleted here.
Director::~Director() {
    delete eventDispatcher_;
    delete actionManager_;
    delete scheduler_;
}

// Scenes end first, while the scheduler, actions and events they may use still exist. The running
// scene gives up two references here, its own and the stack's. g_director stays set until after
// the last drain, so destructors run by it still find this director instead of creating another.
void Director::reset() {
    if (!g_director) return;
    Director* d = g_director;
    if (d->running_) {
        d->running_->onExit();
        d->running_->cleanup();
        d->running_->release();
    }
    for (Scene* s : d->stack_) s->release();
    d->stack_.clear();
    for (Scene* s : d->dropped_) s->release();
    d->dropped_.clear();
    d->running_ = nullptr;
    if (d->next_) d->next_->release();
    d->next_ = nullptr;
    d->setOverlay(nullptr);
    AutoreleasePool::getInstance().clear();
    d->actionManager_->removeAllActions();
    d->scheduler_->unscheduleAll();
    d->eventDispatcher_->removeAllEventListeners();
    AutoreleasePool::getInstance().clear();
    g_director = nullptr;
    delete d;
}

void Director::setFrameSize(float width, float height) {
    // Both sides serve as divisors in applyDesignResolution(), so neither may be zero.
    if (width <= 0 || height <= 0) {
        logf("ignoring a screen size of %gx%g", width, height);
        return;
    }
    frameSize_ = Size(width, height);
    applyDesignResolution();
}

void Director::setDesignResolution(float designWidth, float minDesignHeight) {
    if (designWidth <= 0) return;
    designWidth_ = designWidth;
    minDesignHeight_ = minDesignHeight > 0 ? minDesignHeight : 0;
    applyDesignResolution();
}

void Director::setDesignResolutionWidth(float designWidth) {
    setDesignResolution(designWidth, minDesignHeight_);
}

void Director::applyDesignResolution() {
    float height = designWidth_ * frameSize_.height / frameSize_.width;
    // The small tolerance keeps a screen of exactly the narrowest allowed shape from falling into
    // the wide case through float rounding.
    if (height + 1e-3f >= minDesignHeight_) {
        winSize_ = Size(designWidth_, height);
        visibleSize_ = winSize_;
        visibleOrigin_ = Vec2();
        return;
    }
    // A 1280 x 720 screen would give a height of only 432, so 1024 is kept: the visible width
    // becomes 1024 * 1280 / 720 = 1820.44 and the origin's x is -526.22.
    winSize_ = Size(designWidth_, minDesignHeight_);
    visibleSize_ = Size(minDesignHeight_ * frameSize_.width / frameSize_.height, minDesignHeight_);
    visibleOrigin_ = Vec2(-(visibleSize_.width - designWidth_) / 2, 0);
}

float Director::getContentScale() const {
    return visibleSize_.width / frameSize_.width;
}

// On that 1280 x 720 screen one pixel is 1.4222 units, so the middle pixel (640, 360) lands on
// (384, 512), the centre of the 768 x 1024 design.
Vec2 Director::convertToGL(const Vec2& framePoint) const {
    float s = getContentScale();
    return {visibleOrigin_.x + framePoint.x * s,
            visibleOrigin_.y + (frameSize_.height - framePoint.y) * s};
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (running_ || next_) {
        log("runWithScene: a scene already runs; replacing it");
        replaceScene(scene);
        return;
    }
    pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (stack_.empty()) {
        pushScene(scene);
        return;
    }
    // Retained before the old top is released, so replacing a scene with itself cannot destroy it.
    // The old scene, if running, lives on through running_'s reference until the switch.
    scene->retain();
    stack_.back()->release();
    stack_.back() = scene;
    cleanupRunning_ = true;
    // A later request in the same frame takes the place of an earlier one; only the last scene set
    // is shown.
    if (next_) next_->release();
    next_ = scene;
    next_->retain();
}

void Director::replaceAllScenes(Scene* scene) {
    if (!scene) return;
    // The scenes beneath have left the screen already; they end with the running one.
    while (stack_.size() > 1) {
        // The stack's reference moves to dropped_ along with the pointer, so no retain is needed.
        dropped_.push_back(stack_.front());
        stack_.erase(stack_.begin());
    }
    replaceScene(scene);
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    scene->retain();
    stack_.push_back(scene);
    // The covered scene stays on the stack and may come back, so it gets onExit() but keeps its
    // actions and timers from cleanup().
    cleanupRunning_ = false;
    if (next_) next_->release();
    next_ = scene;
    next_->retain();
}

void Director::popScene() {
    if (stack_.size() <= 1) {
        log("popScene: no scene beneath the running one");
        return;
    }
    stack_.back()->release();
    stack_.pop_back();
    cleanupRunning_ = true;
    if (next_) next_->release();
    next_ = stack_.back();
    next_->retain();
}

void Director::setNextScene() {
    Scene* next = next_;
    // Cleared before any scene callback, so a scene change requested from onEnter() is kept for
    // the next frame.
    next_ = nullptr;
    Scene* old = running_;
    if (old) {
        old->onExit();
        if (cleanupRunning_) old->cleanup();
        old->release();
    }
    cleanupRunning_ = false;
    std::vector<Scene*> dropped;
    dropped.swap(dropped_);
    for (Scene* scene : dropped) {
        scene->cleanup();
        scene->release();
    }
    // Runs once the old scenes have given up their references and before the new one enters;
    // skipped for the very first scene.
    if (old || !dropped.empty()) TextureCache::getInstance().releaseUnusedPixels();
    running_ = next;  // keeps the retain taken when it was set as next
    running_->onEnter();
    if (sceneListener_) sceneListener_(running_);
}

bool Director::createView(const std::string& title) {
    if (hasView_) return true;
    if (!viewFactory_) {
        log("no view can be made: the host gave no view factory");
        return false;
    }
    hasView_ = viewFactory_(title);
    if (hasView_) viewTitle_ = title;
    return hasView_;
}

bool Director::drawsNextFrame() const {
    // Undrawn frames never come two in a row, so a change that comes with one shows a frame late
    // at most, and the frame after it tells whether it was ambient.
    return !paced_ || !drawsThisFrame_ || frameRequested_ || next_ || !renderer_ ||
           !renderer_->lastFrameWasAmbient();
}

void Director::mainLoop() {
    if (!animating_) return;
    // Decided before the next two lines, which clear the request flag and next_ that
    // drawsNextFrame() reads. Requests made during this frame then count for the following one.
    drawsThisFrame_ = drawsNextFrame();
    frameRequested_ = false;
    if (next_) setNextScene();
    scheduler_->update(static_cast<float>(interval_));
    actionManager_->update(static_cast<float>(interval_));
    // A scene change asked for during this frame shows from the next one: the frame that
    // asked for it is still drawn with the scene that asked.
    if (drawsThisFrame_) drawScene();
    ++frames_;
    Clock::advanceFrames(1);
    // Drained last, so objects autoreleased during the updates last until the frame is drawn.
    AutoreleasePool::getInstance().clear();
}

void Director::drawScene() {
    if (!renderer_ || !running_) return;
    renderer_->beginFrame();
    running_->visit(renderer_, AffineTransform::identity(), 1.0f, Color3B::white());
    if (overlay_) overlay_->visit(renderer_, AffineTransform::identity(), 1.0f, Color3B::white());
    renderer_->endFrame();
}

void Director::setOverlay(Node* overlay) {
    // Retaining first makes it harmless to set the current overlay again.
    if (overlay) overlay->retain();
    if (overlay_) overlay_->release();
    overlay_ = overlay;
}

}  // namespace zv
