/*
 * Turns browser time into whole game frames, and page input into the game's touches and keys.
 * start() must succeed first, because it creates the keyboard helper that the frame and input
 * methods use unchecked. After that tick() works out how many frames are due and hands them to
 * runFrames(), which scripts can also call directly. Real pointers and scripts meet in the same
 * touch methods, and once quit_ is set no further frame runs from either side.
 */
#include "WebGame.h"

#include <emscripten.h>

#include <algorithm>
#include <sstream>

#include "GameDump.h"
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
#include "platform/store/SettingsStore.h"
#include "play/ExitDlg.h"
#include "state/VideoCallback.h"

// clang-format off
EM_JS(void, zv_page_ready, (), {
    var z = window.zelvora;
    z.readyMs = performance.now();
    z.ready = true;
    if (z.onready) z.onready();
});
// clang-format on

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
    zv::SoundPlayer::getInstance().init(false);
    host_.setVideoAvailable(options_.video);
    zv::HostBridge::setCurrent(&host_);
    registerVideoCallback();
    // A page cannot close itself: the exit dialog's "ok" stops the frames, and the last one
    // stays on the canvas.
    ExitDlg::setQuitHandler([this] {
        // Set from inside a running frame: that frame finishes, and runFrames() drops the rest of
        // its batch.
        quit_ = true;
        zv::log("the game has ended; reload the page to play again");
    });
    zv::FileUtils::getInstance().setResourceRoot(kResourceDir);
    zv::Director* director = zv::Director::getInstance();
    director->setFrameSize(static_cast<float>(options_.width), static_cast<float>(options_.height));
    director->setViewFactory([this](const std::string&) { return makeView(); });
    // A keyboard action becomes a press and release at one point. It goes straight to
    // deliverTouch(), since touchDown() would report it to the keyboard helper as pointer use.
    keyboard_ = std::make_unique<KeyboardPlay>([this](zv::Vec2 p) {
        deliverTouch(0, p.x, p.y);
        deliverTouch(2, p.x, p.y);
    });
    director->setOverlay(keyboard_->overlay());
    // Launching comes last, so the game starts with settings, sound, host, resource root and view
    // factory already in place.
    return app_.applicationDidFinishLaunching();
}

bool WebGame::makeView() {
    // This object owns the renderer; the director gets only a raw pointer.
    renderer_ = zv::WebRenderer::create("canvas", options_.width, options_.height);
    if (!renderer_) return false;
    zv::Director::getInstance()->setRenderer(renderer_.get());
    return true;
}

void WebGame::tick(double nowMs) {
    if (options_.paused || quit_) return;
    // Negative means there is no earlier tick to measure from, so exactly one frame is due.
    if (lastTickMs_ < 0) {
        due_ = 1;
    } else {
        // Fractions carry over between ticks. At 144 Hz each tick adds about 0.42, so from zero
        // the third tick reaches 1.25, runs one frame and keeps 0.25.
        due_ += (nowMs - lastTickMs_) * 60.0 / 1000.0;
    }
    lastTickMs_ = nowMs;
    // A hidden tab gets no refreshes; coming back it catches up a little, not by every frame
    // it missed.
    int n = std::min(4, static_cast<int>(due_));
    // After a 500 ms stall 30 frames are due: 4 run now, and the 26 left are cut to 1, so a tick
    // 17 ms later runs 2.
    due_ = std::min(due_ - n, 1.0);
    runFrames(n);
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
    for (int i = 0; i < n && !quit_; ++i) runFrame();
}

void WebGame::pointer(int phase, double fx, double fy) {
    // The whole canvas is the visible area, which on a wide canvas reaches past the design.
    const zv::Rect screen = zv::Director::getInstance()->getVisibleRect();
    float x = static_cast<float>(screen.getMinX() + fx * screen.size.width);
    // The page measures down from the top, the game up from the bottom: with a height of 1280
    // starting at 0, fy 0.25 gives y 960.
    float y = static_cast<float>(screen.getMinY() + (1.0 - fy) * screen.size.height);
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

void WebGame::key(const std::string& name) {
    if (name == "back")
        backKey();
    else if (name != "f11")
        keyboard_->press(name);
}

void WebGame::background() {
    app_.applicationDidEnterBackground();
}

void WebGame::foreground() {
    app_.applicationWillEnterForeground();
    // Without this, ten seconds away would count as 600 due frames and the next tick would run
    // four instead of one.
    lastTickMs_ = -1;
}

void WebGame::advanceClock(double seconds) {
    zv::Clock::advance(seconds);
}

std::string WebGame::dump() {
    return GameDump::line(host_.callCounts(), keyboard_.get());
}

bool WebGame::command(const std::string& name, const std::vector<std::string>& args,
                      std::ostream& out, std::string* error) {
    // True means the name was recognised, even when the arguments were wrong and `error` is set;
    // false leaves the name unknown.
    if (TouchCommands::run(*this, name, args, out, error)) return true;
    if (name == "video") {
        if (!args.empty())
            *error = "video takes no argument";
        else
            zv::HostBridge::videoClosed();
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
