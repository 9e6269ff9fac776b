// Runs the scenes frame by frame and owns the frame's scheduler, actions and events.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/base/Ref.h"

namespace zv {

class ActionManager;
class EventDispatcher;
class Node;
class Renderer;
class Scene;
class Scheduler;

// One frame: pending scene change, timers, actions, drawing, then the autorelease pool is
// drained. Game time advances by exactly the frame interval per frame, whatever the wall time.
//
// The design resolution follows the fixed-width policy: the design width is kept and the
// design height follows the screen's aspect (768 wide on a 720 × 1280 screen gives 768 × 1365.33),
// so the window size and the visible size are both that design size. A screen wider than the
// design's widest shape (768 × 1024, the tablet's 3:4) would cut the portrait layouts short, so
// there the whole 768 × 1024 design is shown, scaled to the screen's height and centred: the
// window size stays 768 × 1024 and the visible area reaches past it on both sides (its origin
// has a negative x), for backdrops to be carried to the screen's edges.
class Director {
public:
    static Director* getInstance();
    // The instance if it exists, without creating one (for destructors at exit).
    static Director* peekInstance();
    // Ends every scene and resets the frame machinery, for tests and for a clean exit.
    static void reset();

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }

    // Screen and design resolution.
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frameSize_; }
    // The design width, and the least design height (0: the height always follows the screen).
    void setDesignResolution(float designWidth, float minDesignHeight);
    void setDesignResolutionWidth(float designWidth);
    // The design area the game lays itself out in.
    const Size& getWinSize() const { return winSize_; }
    // The whole screen in design units: the design area, or on a wide screen a wider area
    // centred on it.
    const Size& getVisibleSize() const { return visibleSize_; }
    const Vec2& getVisibleOrigin() const { return visibleOrigin_; }
    Rect getVisibleRect() const {
        return Rect(visibleOrigin_.x, visibleOrigin_.y, visibleSize_.width, visibleSize_.height);
    }
    // Screen pixels (origin top-left) to design units (origin bottom-left).
    Vec2 convertToGL(const Vec2& framePoint) const;
    // Design units per frame pixel.
    float getContentScale() const;

    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    // The frame loop: while stopped (the application is in the background) mainLoop() runs no
    // frame at all, so no time passes for the game.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // The view the frames are shown in. The host that runs the library supplies how to make
    // one (a window, or an offscreen surface headless); the game asks for it by title.
    void setViewFactory(std::function<bool(const std::string& title)> factory) {
        viewFactory_ = std::move(factory);
    }
    bool hasView() const { return hasView_; }
    // Creates the view once; false when there is no factory or it fails.
    bool createView(const std::string& title);
    const std::string& getViewTitle() const { return viewTitle_; }

    // Scenes.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    // Replaces the whole stack with `scene`: the running scene and every scene beneath it end
    // (cleaned up and released) when `scene` shows, at the start of the next frame.
    void replaceAllScenes(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    Scene* getRunningScene() const { return running_; }
    size_t getSceneCount() const { return stack_.size(); }

    // Runs one frame of the frame interval (nothing while the frame loop is stopped).
    void mainLoop();
    // Ambient pacing (a window's, off by default): a frame that follows a drawn frame whose
    // only changes were ambient motion (Renderer::lastFrameWasAmbient) runs its game time but
    // is not drawn, so such motion shows at half the frame rate and everything else at the full
    // rate. requestFrame() has the next frame drawn whatever came before (after input).
    void setAmbientPacing(bool paced) { paced_ = paced; }
    void requestFrame() { frameRequested_ = true; }
    // Whether the next frame is drawn, as things stand.
    bool drawsNextFrame() const;
    // Whether the frame being run is drawn; game code that draws into a render target for the
    // frame's picture leaves it alone on a frame that is not.
    bool drawsThisFrame() const { return drawsThisFrame_; }
    uint64_t getTotalFrames() const { return frames_; }

    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }
    // Draws the running scene with the renderer, if there is one, and the overlay over it.
    void drawScene();
    // A node drawn over every scene and kept apart from them: it hears no touches and runs no
    // actions or timers (the desktop runner's keyboard cursor). Retained; nullptr removes it.
    void setOverlay(Node* overlay);
    Node* getOverlay() const { return overlay_; }

    // Called when the running scene changes (the runner names it in `dump`).
    void setSceneChangeListener(std::function<void(Scene*)> listener) {
        sceneListener_ = std::move(listener);
    }

private:
    Director();
    ~Director();
    void setNextScene();

    Scheduler* scheduler_;
    ActionManager* actionManager_;
    EventDispatcher* eventDispatcher_;
    Renderer* renderer_ = nullptr;
    bool paced_ = false;
    bool frameRequested_ = false;
    bool drawsThisFrame_ = true;

    void applyDesignResolution();

    Size frameSize_{720, 1280};
    float designWidth_ = 768;
    float minDesignHeight_ = 1024;
    Size winSize_{768, 768.0f * 1280 / 720};
    Size visibleSize_ = winSize_;
    Vec2 visibleOrigin_;
    double interval_ = 1.0 / 60;
    uint64_t frames_ = 0;
    bool animating_ = true;
    std::function<bool(const std::string&)> viewFactory_;
    bool hasView_ = false;
    std::string viewTitle_;

    std::vector<Scene*> stack_;  // retained
    Scene* running_ = nullptr;
    Scene* next_ = nullptr;
    Node* overlay_ = nullptr;  // retained
    bool cleanupRunning_ = false;
    // Scenes beneath the running one that replaceAllScenes() took off the stack; retained
    // until the next scene shows.
    std::vector<Scene*> dropped_;
    std::function<void(Scene*)> sceneListener_;
};

}  // namespace zv
