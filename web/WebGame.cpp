#include "WebGame.h"

#include <emscripten.h>

#include <algorithm>
#include <sstream>

#include "GameDump.h"
#include "StoreSeed.h"
#include "TouchCommands.h"
#include "front/MenuScene.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/backend/web/WebRenderer.h"
#include "platform/backend/web/WebStore.h"
#include "platform/base/Clock.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/base/RapidJson.h"
#include "platform/event/EventDispatcher.h"
#include "platform/host/HostBridge.h"
#include "platform/scene/Director.h"
#include "platform/scene/ModalPanel.h"
#include "platform/store/SettingsStore.h"
#include "play/ExitDlg.h"
#include "state/ReducedMotion.h"
#include "state/RewardCard.h"
#include "state/VideoCallback.h"

// clang-format off
EM_JS(void, zv_page_ready, (), {
    var z = window.zelvora;
    z.readyMs = performance.now();
    z.ready = true;
    if (z.onready) z.onready();
});
// A hidden page's sound stops altogether (the audio context too, which otherwise keeps its
// thread running); shown again, a context the player had started runs again.
EM_JS(void, zv_page_audio_hidden, (int hidden), {
    var A = Module.zvAudio;
    if (!A) return;
    if (hidden) {
        A.hiddenWhileRunning = A.ctx.state === "running";
        if (A.hiddenWhileRunning) A.ctx.suspend();
    } else if (A.hiddenWhileRunning) {
        A.hiddenWhileRunning = false;
        A.ctx.resume();
    }
});
// Whether the files the first menu frame does not need are still on their way, and the page's
// progress bar for them while input waits.
EM_JS(int, zv_page_rest_pending, (), {
    return Module.zvLate && !Module.zvLate.arrived ? 1 : 0;
});
EM_JS(void, zv_page_hold_input, (int on), {
    if (Module.zvLate) Module.zvLate.hold(!!on);
});
// clang-format on

namespace {
// Enough for a few impatient taps and a drag; beyond that only the newest moves are dropped.
constexpr size_t kHeldInputs = 256;
}  // namespace

WebGame::WebGame(const Options& options) : options_(options) {}

// Defined here because the header only forward-declares WebRenderer, and unique_ptr needs the
// complete type to delete it.
WebGame::~WebGame() = default;

bool WebGame::start() {
    if (options_.fixedClock) zv::Clock::startAt(options_.clockStart);
    zv::SettingsStore::Options store;
    store.vfs = zv::WebStore::vfsName();
    if (!zv::SettingsStore::getInstance().open(kDataDir, store))
        zv::logf("settings: cannot use the data folder %s; this visit keeps its values in memory",
                 kDataDir);
    StoreSeed::apply(options_.store);
    zv::SoundPlayer::getInstance().init(false);
    if (options_.reduceMotion) ReducedMotion::setRunWish(true);
    host_.setVideoAvailable(options_.video);
    host_.setVideoPlayer([] { RewardCard::show(); });
    zv::HostBridge::setCurrent(&host_);
    registerVideoCallback();
    // A page cannot close itself: the exit dialog's "ok" stops the frames, and the last one
    // stays on the canvas.
    ExitDlg::setQuitHandler([this] {
        quit_ = true;
        zv::log("the game has ended; reload the page to play again");
    });
    zv::FileUtils::getInstance().setResourceRoot(kResourceDir);
    zv::Director* director = zv::Director::getInstance();
    director->setFrameSize(static_cast<float>(options_.width), static_cast<float>(options_.height));
    // As in the window: a frame after one that changed only ambient motion runs undrawn, so
    // sparkles show at half the rate and an idle screen costs little. Stepped frames (tests that
    // compare them with the runner's shots) are all drawn.
    director->setAmbientPacing(!options_.paused);
    director->setViewFactory([this](const std::string&) { return makeView(); });
    keyboard_ = std::make_unique<KeyboardPlay>([this](zv::Vec2 p) {
        deliverTouch(0, p.x, p.y);
        deliverTouch(2, p.x, p.y);
    });
    director->setOverlay(keyboard_->overlay());
    return app_.applicationDidFinishLaunching();
}

bool WebGame::makeView() {
    // This object owns the renderer; the director gets only a raw pointer.
    renderer_ = zv::WebRenderer::create("canvas", options_.width, options_.height);
    if (!renderer_) return false;
    zv::Director::getInstance()->setRenderer(renderer_.get());
    return true;
}

double WebGame::tick(double nowMs) {
    zv::Director* director = zv::Director::getInstance();
    if (options_.paused || quit_ || !director->isAnimating()) {
        lastTickMs_ = -1;
        return -1;
    }
    if (lastTickMs_ < 0) {
        due_ = 1;
    } else {
        due_ += (nowMs - lastTickMs_) * 60.0 / 1000.0;
    }
    lastTickMs_ = nowMs;
    // After a stall (a hidden tab, a slow frame) the game goes on from now rather than running
    // the missed frames in a burst.
    if (due_ > 15) due_ = 1;
    const int n = static_cast<int>(due_);
    due_ -= n;
    if (!held_.empty() && !holdsInput()) releaseInput();
    if (n == 0) return lastWait_;  // a display faster than the game's frames
    if (renderer_) renderer_->setAmbientShown(!ReducedMotion::isOn());
    bool changed = false, shownAny = false;
    for (int i = 0; i < n && !quit_; ++i) {
        // Of a batch of frames only the last reaches the canvas, and it is drawn.
        const bool last = i == n - 1;
        if (renderer_) renderer_->setShowsFrames(last);
        if (last && n > 1) director->requestFrame();
        const uint64_t shown = renderer_ ? renderer_->getFramesPresented() : 0;
        runFrame();
        if (renderer_ && renderer_->getFramesPresented() != shown) {
            shownAny = true;
            changed = changed || !renderer_->lastFrameWasAmbient();
        }
    }
    if (renderer_) renderer_->setShowsFrames(true);
    if (quit_ || !director->isAnimating()) return -1;
    if (shownAny) lastShownMs_ = nowMs;
    // Motion that changes the screen wake after wake is an animation: shown at the display's
    // rate. A blink now and then, or ambient motion, is not worth waking for every refresh.
    changeStreak_ = changed ? changeStreak_ + 1 : 0;
    constexpr double kLingerMs = 500;
    if (touching_ || nowMs - lastInputMs_ < kLingerMs || changeStreak_ >= 2 ||
        (changeStreak_ == 1 && lastWait_ == 0))
        lastWait_ = 0;
    else
        lastWait_ = nowMs - lastShownMs_ < kLingerMs ? 50 : 100;
    return lastWait_;
}

void WebGame::runFrame() {
    zv::Director* director = zv::Director::getInstance();
    double begin = emscripten_get_now();
    keyboard_->update();
    director->mainLoop();
    double spent = emscripten_get_now() - begin;
    const char* scene = GameDump::sceneName();
    // The scene is read after the main loop, so a frame that switches scenes counts towards the
    // new one.
    std::vector<double>& kept = frameMs_[scene ? scene : "other"];
    if (kept.size() == kKept) kept.erase(kept.begin());
    kept.push_back(spent);
    if (!readyTold_ && dynamic_cast<MenuScene*>(director->getRunningScene())) {
        readyTold_ = true;
        zv_page_ready();
    }
}

void WebGame::runFrames(int n) {
    // Scripted frames show everything but what reduced motion keeps still, one by one.
    if (renderer_) {
        renderer_->setAmbientShown(!ReducedMotion::isOn());
        renderer_->setShowsFrames(true);
    }
    for (int i = 0; i < n && !quit_; ++i) runFrame();
}

bool WebGame::holdsInput() {
    if (!restThere_ && !zv_page_rest_pending()) restThere_ = true;
    return !restThere_;
}

void WebGame::releaseInput() {
    std::vector<HeldInput> held;
    held.swap(held_);
    zv_page_hold_input(0);
    for (const HeldInput& in : held) {
        if (in.phase < 0)
            pageKey(in.key, in.keyHeld);
        else
            pointer(in.phase, in.fx, in.fy);
    }
}

void WebGame::settle() {
    // As the desktop runner: a script's input waits for the panels on their way out.
    for (int i = 0; i < 60 && !quit_; ++i) {
        if (!zv::ModalPanel::anyClosing(zv::Director::getInstance()->getRunningScene())) return;
        runFrames(1);
    }
}

void WebGame::pointer(int phase, double fx, double fy) {
    if (!held_.empty() || holdsInput()) {
        if (held_.empty()) zv_page_hold_input(1);
        const bool move = phase == 1;
        if (held_.size() < kHeldInputs || !move) held_.push_back({phase, fx, fy, "", false});
        return;
    }
    // The whole canvas is the visible area, which on a wide canvas reaches past the design.
    const zv::Rect screen = zv::Director::getInstance()->getVisibleRect();
    float x = static_cast<float>(screen.getMinX() + fx * screen.size.width);
    float y = static_cast<float>(screen.getMinY() + (1.0 - fy) * screen.size.height);
    // What the player does is answered at the full frame rate.
    if (phase != 1 || touching_) {
        zv::Director::getInstance()->requestFrame();
        lastInputMs_ = emscripten_get_now();
    }
    // A press that began elsewhere does not move or end here; a second press while one is
    // down is not a second finger.
    if (phase == 0) {
        if (touching_) return;
        touching_ = true;
        touchDown(x, y);
    } else if (phase == 1) {
        if (touching_) touchMove(x, y);
    } else if (touching_) {
        touching_ = false;
        touchUp(x, y);
    }
}

// The phase is an unchecked array index, so it must be 0, 1 or 2.
void WebGame::deliverTouch(int phase, float x, float y) {
    static const zv::EventDispatcher::TouchPhase kPhases[] = {
        zv::EventDispatcher::TouchPhase::Began, zv::EventDispatcher::TouchPhase::Moved,
        zv::EventDispatcher::TouchPhase::Ended};
    zv::Director::getInstance()->getEventDispatcher()->dispatchTouch(kPhases[phase], 0, {x, y});
}

void WebGame::touchDown(float x, float y) {
    keyboard_->pointerUsed();
    deliverTouch(0, x, y);
}

void WebGame::touchMove(float x, float y) {
    deliverTouch(1, x, y);
}

void WebGame::touchUp(float x, float y) {
    deliverTouch(2, x, y);
}

void WebGame::backKey() {
    zv::EventDispatcher* d = zv::Director::getInstance()->getEventDispatcher();
    d->dispatchKey(zv::KeyCode::Back, true);
    d->dispatchKey(zv::KeyCode::Back, false);
}

void WebGame::pageKey(const std::string& name, bool held) {
    if (!held_.empty() || holdsInput()) {
        if (held_.empty()) zv_page_hold_input(1);
        if (held_.size() < kHeldInputs) held_.push_back({-1, 0, 0, name, held});
        return;
    }
    key(name, held);
}

void WebGame::key(const std::string& name, bool held) {
    zv::Director::getInstance()->requestFrame();
    lastInputMs_ = emscripten_get_now();
    if (name == "back")
        backKey();
    else if (name != "f11")
        keyboard_->press(name, held);
}

void WebGame::background() {
    app_.applicationDidEnterBackground();
    zv::SoundPlayer::getInstance().pauseAll();
    zv_page_audio_hidden(1);
}

void WebGame::foreground() {
    zv_page_audio_hidden(0);
    zv::SoundPlayer::getInstance().resumeAll();
    app_.applicationWillEnterForeground();
    lastTickMs_ = -1;
    // The page may have dropped the canvas's pixels while it was hidden.
    if (renderer_) renderer_->invalidate();
}

void WebGame::advanceClock(double seconds) {
    zv::Clock::advance(seconds);
}

std::string WebGame::dump() {
    return GameDump::line(host_.callCounts(), keyboard_.get());
}

bool WebGame::command(const std::string& name, const std::vector<std::string>& args,
                      std::ostream& out, std::string* error) {
    if (TouchCommands::run(*this, name, args, out, error)) return true;
    if (name == "video") {
        if (!args.empty())
            *error = "video takes no argument";
        else
            RewardCard::reportWatched();
        return true;
    }
    if (name == "host") {
        if (args.size() == 2 && args[0] == "video" && (args[1] == "on" || args[1] == "off"))
            host_.setVideoAvailable(args[1] == "on");
        else
            *error = "host knows only: host video on|off";
        return true;
    }
    return false;
}

std::string WebGame::script(const std::string& text, std::string* error) {
    std::istringstream in(text);
    std::ostringstream out, err;
    ScriptRunner runner(*this, out);
    if (runner.run(in, err) != 0) {
        *error = err.str();
        while (!error->empty() && error->back() == '\n') error->pop_back();
    }
    // Output printed before a failure is still returned alongside the error.
    return out.str();
}

std::string WebGame::renderStats() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    if (renderer_) {
        w.Key("framesPresented");
        w.Uint64(renderer_->getFramesPresented());
        w.Key("canvasUpdates");
        w.Uint64(renderer_->getCanvasUpdates());
        w.Key("pixelsRedrawn");
        w.Uint64(renderer_->getPixelsRedrawn());
        w.Key("width");
        w.Int(static_cast<int>(renderer_->getOutputSize().width));
        w.Key("height");
        w.Int(static_cast<int>(renderer_->getOutputSize().height));
    }
    w.Key("frames");
    w.Uint64(zv::Director::getInstance()->getTotalFrames());
    w.EndObject();
    return buffer.GetString();
}

std::string WebGame::frameStats() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    for (const auto& [scene, kept] : frameMs_) {
        // Sorts a copy, because runFrame() relies on the stored order to discard the oldest
        // duration.
        std::vector<double> sorted = kept;
        std::sort(sorted.begin(), sorted.end());
        w.Key(scene.c_str());
        w.StartObject();
        w.Key("frames");
        w.Uint64(sorted.size());
        w.Key("medianMs");
        w.Double(sorted.empty() ? 0 : sorted[sorted.size() / 2]);
        w.Key("p95Ms");
        // The index rounds down and stays below the size: 600 samples read index 570, 20 samples
        // read index 19, the largest.
        w.Double(sorted.empty() ? 0 : sorted[sorted.size() * 95 / 100]);
        w.EndObject();
    }
    w.EndObject();
    return buffer.GetString();
}
