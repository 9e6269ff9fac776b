#include "GameHost.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "DesktopMotion.h"
#include "GameDump.h"
#include "StoreSeed.h"
#include "StrictNumber.h"
#include "TouchCommands.h"
#include "front/AppDelegate.h"
#include "front/MenuScene.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/base/Clock.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/event/EventDispatcher.h"
#include "platform/host/HostBridge.h"
#include "platform/scene/Director.h"
#include "platform/scene/ModalPanel.h"
#include "platform/scene/DrawnPictures.h"
#include "platform/scene/TextureCache.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/StoreKillSwitch.h"
#include "play/ExitDlg.h"
#include "state/ReducedMotion.h"
#include "state/RewardCard.h"
#include "state/VideoCallback.h"

#ifndef ZELVORA_DEFAULT_RESOURCES
#define ZELVORA_DEFAULT_RESOURCES "resources"
#endif

namespace {
// With ZELVORA_TRACE_STARTUP set, start-up milestones go to standard error as
// "startup NAME NANOSECONDS" on the monotonic clock, for the start-up benchmark to compare with
// the moment it started the process.
void traceStartup(const char* milestone) {
    static const bool enabled = std::getenv("ZELVORA_TRACE_STARTUP") != nullptr;
    if (!enabled) return;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    std::fprintf(stderr, "startup %s %lld\n", milestone,
                 static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
    std::fflush(stderr);
}
}  // namespace

namespace {
int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

GameHost::GameHost(const RunnerOptions& options)
    : options_(options),
      rendererChoice_(options.renderer,
                      GlProbe::awaitsRelease() ? INT64_MAX : RendererChoice::kDefaultWaitMs) {}

GameHost::~GameHost() {
    shutdown();
}

bool GameHost::start() {
    // The GL driver is asked about first, so that the answer comes as early as it can; the
    // window does not wait for it.
    if (!options_.headless && rendererChoice_.wantsProbe()) {
        glProbe_.start();
        probeStartMs_ = steadyMs();
    }
    // A recorded run keeps the clock a replay can follow: fixed, stepped by the frames, started
    // at this second unless the command line chose one.
    if (!options_.recordFile.empty() && !options_.fixedClock) {
        options_.fixedClock = true;
        options_.clockStart = static_cast<int64_t>(std::time(nullptr));
    }
    if (options_.fixedClock) zv::Clock::startAt(options_.clockStart);
    realStartMs_ = SDL_GetTicks64();
    if (!zv::SettingsStore::getInstance().open(options_.dataDir,
                                               StoreKillSwitch::fromEnvironment()))
        zv::logf("settings: cannot use the data folder %s; this run keeps its values in memory",
                 options_.dataDir.c_str());
    StoreSeed::apply(options_.storeValues);
    // Headless runs answer to their options alone, so that a test reads the same anywhere.
    ReducedMotion::setRunWish(options_.reduceMotion ||
                              (!options_.headless && DesktopMotion::wantsReducedMotion()));
    // A window has the game's reward card for a video wherever the game asks for one; a
    // headless run has videos only when it says so, so that scripts read as they always have.
    if (!options_.headless) options_.video = true;
    if (!options_.recordFile.empty()) {
        InputRecorder::Start run;
        run.clock = options_.clockStart;
        run.width = options_.width;
        run.height = options_.height;
        run.video = options_.video;
        run.reduceMotion = ReducedMotion::hasRunWish();
        // What the data folder holds now is where a replay must start from.
        run.store = StoreSeed::current();
        std::string error;
        if (!recorder_.open(options_.recordFile, run, &error)) {
            zv::logf("%s", error.c_str());
            return false;
        }
    }
    zv::SoundPlayer::getInstance().init(options_.headless);
    host_.setVideoAvailable(options_.video);
    host_.setVideoPlayer([] { RewardCard::show(); });
    zv::HostBridge::setCurrent(&host_);
    registerVideoCallback();
    // The exit dialog's "ok" ends the run the runner's way: the script or the window loop stops
    // and everything is closed before the process ends with status 0.
    ExitDlg::setQuitHandler([this] { quit_ = true; });
    zv::FileUtils::getInstance().setResourceRoot(
        options_.resourceDir.empty() ? ZELVORA_DEFAULT_RESOURCES : options_.resourceDir);
    zv::Director* director = zv::Director::getInstance();
    director->setFrameSize(static_cast<float>(options_.width), static_cast<float>(options_.height));
    director->setViewFactory([this](const std::string& title) { return makeView(title); });
    keyboard_ = std::make_unique<KeyboardPlay>([this](zv::Vec2 p) {
        deliverTouch(0, p.x, p.y);
        deliverTouch(2, p.x, p.y);
    });
    director->setOverlay(keyboard_->overlay());
    started_ = true;
    return app_.applicationDidFinishLaunching();
}

bool GameHost::makeView(const std::string& title) {
    viewTitle_ = title;
    if (options_.headless) {
        renderer_ = zv::SdlRenderer::createHeadless(options_.width, options_.height);
    } else {
        // The window keeps the screen's aspect and fits the desktop, or the size it had last
        // time with the aspect kept.
        int w = options_.width, h = options_.height;
        const bool placed = placement_.load(options_.dataDir);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            SDL_Rect usable{};
            if (placed) {
                placement_.fitAspect(options_.width, options_.height, &w, &h);
            } else if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 &&
                       usable.h > 0) {
                double fit = std::min({1.0, 0.95 * usable.w / w, 0.92 * usable.h / h});
                w = std::max(1, static_cast<int>(w * fit));
                h = std::max(1, static_cast<int>(h * fit));
            }
        }
        renderer_ =
            zv::SdlRenderer::createWindow(title, w, h, SDL_WINDOW_RESIZABLE, true, chooseBackend());
        windowWidth_ = w;
        windowHeight_ = h;
        if (SDL_Window* window = renderer_ ? renderer_->getWindow() : nullptr) {
            // Frames keep their size and are shown letterboxed in whatever the window becomes;
            // the mouse is reported in the frame's pixels.
            if (SDL_Renderer* gpu = SDL_GetRenderer(window)) SDL_RenderSetLogicalSize(gpu, w, h);
            if (placed && onSomeDisplay(placement_.x, placement_.y, w, h))
                SDL_SetWindowPosition(window, placement_.x, placement_.y);
            rememberPlacement();
            if (placed && placement_.fullscreen) toggleFullscreen();
        }
    }
    if (!renderer_) return false;
    zv::Director::getInstance()->setRenderer(renderer_.get());
    return true;
}

zv::SdlRenderer::Backend GameHost::chooseBackend() {
    std::optional<std::string> driver;
    if (rendererChoice_.wantsProbe()) driver = glProbe_.poll();
    const RendererChoice::Outcome outcome =
        rendererChoice_.update(driver, steadyMs() - probeStartMs_);
    // A helper that has not answered by now is not waited for any more.
    if (outcome != RendererChoice::Outcome::Waiting) glProbe_.result(0);
    return outcome == RendererChoice::Outcome::Gpu ? zv::SdlRenderer::Backend::Gpu
                                                   : zv::SdlRenderer::Backend::Software;
}

void GameHost::settleRenderer() {
    if (rendererChoice_.outcome() != RendererChoice::Outcome::Waiting || !renderer_) return;
    if (chooseBackend() == zv::SdlRenderer::Backend::Gpu) moveToGpu();
}

bool GameHost::moveToGpu() {
    SDL_Window* old = renderer_ ? renderer_->getWindow() : nullptr;
    if (!old) return false;
    // SDL cannot give a window made without GL a GL context: a new window takes the old one's
    // place, hidden until it stands where the old one stood.
    std::unique_ptr<zv::SdlRenderer> gpu = zv::SdlRenderer::createWindow(
        viewTitle_, windowWidth_, windowHeight_, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN, true,
        zv::SdlRenderer::Backend::Gpu);
    if (!gpu || !gpu->isAccelerated()) {
        zv::log("window renderer: the GPU renderer cannot draw here; the window stays in software");
        return false;
    }
    SDL_Window* window = gpu->getWindow();
    SDL_RenderSetLogicalSize(SDL_GetRenderer(window), windowWidth_, windowHeight_);
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(old, &x, &y);
    SDL_GetWindowSize(old, &w, &h);
    const bool full = (SDL_GetWindowFlags(old) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowSize(window, w, h);
    SDL_SetWindowPosition(window, x, y);
    if (full) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowWindow(window);
    zv::Director::getInstance()->setRenderer(gpu.get());
    renderer_ = std::move(gpu);
    return true;
}

void GameHost::windowToDesign(int x, int y, float* dx, float* dy) const {
    // The window may be shown smaller than the screen it stands for; the director maps the
    // screen's pixels, so the window's are scaled to them first.
    const zv::Director* director = zv::Director::getInstance();
    zv::Size frame = director->getFrameSize();
    float fx = static_cast<float>(x), fy = static_cast<float>(y);
    // A software window letterboxes the frames itself (the GPU renderer's logical size does it
    // for SDL, mouse included).
    if (renderer_) renderer_->windowToFrame(&fx, &fy);
    float sx = windowWidth_ > 0 ? frame.width / windowWidth_ : 1;
    float sy = windowHeight_ > 0 ? frame.height / windowHeight_ : 1;
    zv::Vec2 p = director->convertToGL(zv::Vec2(fx * sx, fy * sy));
    *dx = p.x;
    *dy = p.y;
}

bool GameHost::pumpWindowEvents() {
    settleRenderer();
    SDL_Window* window = renderer_ ? renderer_->getWindow() : nullptr;
    const Uint32 windowId = window ? SDL_GetWindowID(window) : 0;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        float x = 0, y = 0;
        // What the player does is answered at the full frame rate.
        if (e.type != SDL_MOUSEMOTION || mouseDown_) zv::Director::getInstance()->requestFrame();
        switch (e.type) {
            case SDL_QUIT:
                return false;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button != SDL_BUTTON_LEFT) break;
                windowToDesign(e.button.x, e.button.y, &x, &y);
                mouseDown_ = true;
                touchDown(x, y);
                break;
            case SDL_MOUSEMOTION:
                if (!mouseDown_) break;
                windowToDesign(e.motion.x, e.motion.y, &x, &y);
                touchMove(x, y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
                windowToDesign(e.button.x, e.button.y, &x, &y);
                mouseDown_ = false;
                touchUp(x, y);
                break;
            case SDL_KEYDOWN: {
                std::string name = keyName(e.key);
                // Held arrows walk the cursor; every other key acts once per press.
                bool arrow = name == "left" || name == "right" || name == "up" || name == "down";
                if (!name.empty() && (!e.key.repeat || arrow)) key(name, e.key.repeat != 0);
                break;
            }
            case SDL_WINDOWEVENT:
                // What the window left for the GPU did on its way out is not the game's.
                if (e.window.windowID != windowId) break;
                if (!mappedTraced_ && (e.window.event == SDL_WINDOWEVENT_SHOWN ||
                                       e.window.event == SDL_WINDOWEVENT_EXPOSED)) {
                    mappedTraced_ = true;
                    traceStartup("mapped");
                }
                // What the window showed may be gone: the next frame is drawn whole.
                if (renderer_ && (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                  e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                  e.window.event == SDL_WINDOWEVENT_RESTORED))
                    renderer_->invalidate();
                switch (e.window.event) {
                    // Out of sight the game saves and stops its frames; back in sight it goes on.
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        // A new window may be shown, hidden and shown again before it is first
                        // drawn; only a window once drawn goes out of sight.
                        if (!hidden_ && exposed_) {
                            hidden_ = true;
                            background();
                        }
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                        if (hidden_) {
                            hidden_ = false;
                            foreground();
                        }
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        exposed_ = true;
                        break;
                    case SDL_WINDOWEVENT_MOVED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        rememberPlacement();
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
    return true;
}

void GameHost::playInWindow() {
    // Frame n runs at n/60 s of the clock; the renderer draws and presents it only when
    // something on screen changed, and the director leaves every other frame undrawn while only
    // ambient motion changes. Between frames the loop sleeps in the event wait.
    zv::Director* director = zv::Director::getInstance();
    director->setAmbientPacing(true);
    const double interval = director->getAnimationInterval();
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    const uint64_t origin = SDL_GetPerformanceCounter();
    auto clock = [&] { return (SDL_GetPerformanceCounter() - origin) / ticksPerSecond; };
    double due = 0;
    while (!quit_) {
        double now = clock();
        if (!director->isAnimating()) {
            // In the background no frame runs: only an event can change anything.
            SDL_WaitEventTimeout(nullptr, 250);
            if (!pumpWindowEvents()) break;
            due = clock();
            continue;
        }
        if (now < due) {
            // A frame the director will leave undrawn runs with the one after it, so ambient
            // motion wakes the loop half as often; an event still wakes it at once, and asks for
            // the frame due first to be drawn.
            const double until = due + (director->drawsNextFrame() ? 0 : interval);
            int ms = static_cast<int>(std::ceil((until - now) * 1000));
            SDL_WaitEventTimeout(nullptr, std::max(1, ms));
        }
        if (!pumpWindowEvents()) break;
        now = clock();
        if (now < due) continue;
        followRealClock();
        stepFrame();
        if (director->getTotalFrames() % kUndrawnCheckFrames == 0) releaseUndrawnPixels();
        due += interval;
        // After a stall (a suspended process, a slow frame) the clock is not chased: the game
        // goes on from now rather than running the missed frames in a burst.
        if (now - due > 0.25) due = now + interval;
    }
}

void GameHost::releaseUndrawnPixels() {
    // Only pixels the renderer draws from are kept on this side; the GPU holds its own copies.
    if (!renderer_ || !renderer_->drawsFromImagePixels()) return;
    zv::Director* director = zv::Director::getInstance();
    zv::TextureCache::getInstance().releaseUndrawnPixels(
        zv::DrawnPictures::of({director->getRunningScene(), director->getOverlay()}, *renderer_));
}

void GameHost::shutdown() {
    if (!started_) return;
    started_ = false;
    if (recorder_.isOpen()) recorder_.finish(zv::Director::getInstance()->getTotalFrames(), dump());
    if (renderer_ && renderer_->getWindow()) placement_.save(options_.dataDir);
    zv::Director::reset();
    renderer_.reset();
    zv::SoundPlayer::getInstance().reset();
    zv::SettingsStore::getInstance().checkpoint();
    zv::SettingsStore::getInstance().close();
    zv::HostBridge::setCurrent(nullptr);
    ExitDlg::setQuitHandler(nullptr);
}

void GameHost::runFrames(int n) {
    for (int i = 0; i < n && !quit_; ++i) {
        // A scripted run in a window keeps the window responsive and honours its closing.
        if (!options_.headless && renderer_ && !pumpWindowEvents()) return;
        stepFrame();
    }
}

void GameHost::settle() {
    // A panel goes in kCloseSeconds; a second is more than any stack of them takes.
    for (int i = 0; i < 60 && !quit_; ++i) {
        if (!zv::ModalPanel::anyClosing(zv::Director::getInstance()->getRunningScene())) return;
        runFrames(1);
    }
}

void GameHost::stepFrame() {
    zv::Director* director = zv::Director::getInstance();
    keyboard_->update();
    director->mainLoop();
    if (!menuTraced_ && dynamic_cast<MenuScene*>(director->getRunningScene())) {
        menuTraced_ = true;
        traceStartup("menu-frame");
    }
}

void GameHost::record(const std::string& command) {
    recorder_.record(zv::Director::getInstance()->getTotalFrames(), command);
}

void GameHost::deliverTouch(int phase, float x, float y) {
    static const zv::EventDispatcher::TouchPhase kPhases[] = {
        zv::EventDispatcher::TouchPhase::Began, zv::EventDispatcher::TouchPhase::Moved,
        zv::EventDispatcher::TouchPhase::Ended};
    zv::Director::getInstance()->getEventDispatcher()->dispatchTouch(kPhases[phase], 0, {x, y});
}

void GameHost::touchDown(float x, float y) {
    keyboard_->pointerUsed();
    record("down " + InputRecorder::number(x) + " " + InputRecorder::number(y));
    deliverTouch(0, x, y);
}

void GameHost::touchMove(float x, float y) {
    record("move " + InputRecorder::number(x) + " " + InputRecorder::number(y));
    deliverTouch(1, x, y);
}

void GameHost::touchUp(float x, float y) {
    record("up " + InputRecorder::number(x) + " " + InputRecorder::number(y));
    deliverTouch(2, x, y);
}

void GameHost::deliverBack() {
    zv::EventDispatcher* d = zv::Director::getInstance()->getEventDispatcher();
    d->dispatchKey(zv::KeyCode::Back, true);
    d->dispatchKey(zv::KeyCode::Back, false);
}

void GameHost::key(const std::string& name, bool held) {
    record("key " + name + (held ? " held" : ""));
    if (name == "back") {
        deliverBack();
    } else if (name == "f11") {
        toggleFullscreen();
    } else {
        keyboard_->press(name, held);
    }
}

std::string GameHost::keyName(const SDL_KeyboardEvent& key) {
    switch (key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
            return "back";
        case SDLK_LEFT:
            return "left";
        case SDLK_RIGHT:
            return "right";
        case SDLK_UP:
            return "up";
        case SDLK_DOWN:
            return "down";
        case SDLK_SPACE:
            return "space";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "enter";
        case SDLK_TAB:
            return (key.keysym.mod & KMOD_SHIFT) ? "shift+tab" : "tab";
        case SDLK_1:
        case SDLK_KP_1:
            return "1";
        case SDLK_2:
        case SDLK_KP_2:
            return "2";
        case SDLK_3:
        case SDLK_KP_3:
            return "3";
        case SDLK_4:
        case SDLK_KP_4:
            return "4";
        case SDLK_p:
            return "p";
        case SDLK_F11:
            return "f11";
        default:
            return "";
    }
}

void GameHost::toggleFullscreen() {
    SDL_Window* window = renderer_ ? renderer_->getWindow() : nullptr;
    if (!window) return;
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!full) rememberPlacement();
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        zv::logf("window: cannot %s full screen: %s", full ? "leave" : "enter", SDL_GetError());
    // Back from full screen the window takes the place and size it had before, whether or not
    // the desktop's window manager restores them.
    if (full && placement_.width > 0 && placement_.height > 0) {
        SDL_SetWindowSize(window, placement_.width, placement_.height);
        SDL_SetWindowPosition(window, placement_.x, placement_.y);
    }
    placement_.fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void GameHost::rememberPlacement() {
    SDL_Window* window = renderer_ ? renderer_->getWindow() : nullptr;
    if (!window) return;
    const Uint32 flags = SDL_GetWindowFlags(window);
    // Full screen and a minimised window say nothing of the window to open next time.
    if (flags & (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) return;
    SDL_GetWindowPosition(window, &placement_.x, &placement_.y);
    SDL_GetWindowSize(window, &placement_.width, &placement_.height);
}

bool GameHost::onSomeDisplay(int x, int y, int w, int h) {
    const SDL_Rect window{x, y, w, h};
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
        SDL_Rect bounds{}, overlap{};
        if (SDL_GetDisplayBounds(d, &bounds) == 0 &&
            SDL_IntersectRect(&window, &bounds, &overlap) && overlap.w >= 64 && overlap.h >= 64)
            return true;
    }
    return false;
}

void GameHost::background() {
    record("background");
    app_.applicationDidEnterBackground();
}

void GameHost::foreground() {
    record("foreground");
    app_.applicationWillEnterForeground();
}

void GameHost::advanceClock(double seconds) {
    std::ostringstream text;
    text.precision(17);
    text << "clock +" << seconds;
    record(text.str());
    zv::Clock::advance(seconds);
}

std::string GameHost::dump() {
    return GameDump::line(host_.callCounts(), keyboard_.get());
}

void GameHost::followRealClock() {
    if (!recorder_.isOpen()) return;
    int64_t real =
        options_.clockStart + static_cast<int64_t>((SDL_GetTicks64() - realStartMs_) / 1000);
    int64_t behind = real - zv::Clock::now();
    if (behind >= 1) advanceClock(static_cast<double>(behind));
}

bool GameHost::command(const std::string& name, const std::vector<std::string>& args,
                       std::ostream& out, std::string* error) {
    if (name == "shot") {
        if (args.size() != 1) {
            *error = "shot wants FILE";
            return true;
        }
        std::string path = args[0];
        if (!options_.shotsDir.empty() && !path.empty() && path[0] != '/')
            path = options_.shotsDir + "/" + path;
        if (!renderer_ || !renderer_->saveScreenshot(path)) *error = "cannot write " + path;
        return true;
    }
    if (TouchCommands::run(*this, name, args, out, error)) return true;
    if (name == "video") {
        if (!args.empty()) {
            *error = "video takes no argument";
        } else {
            record("video");
            RewardCard::reportWatched();
        }
        return true;
    }
    if (name == "host") {
        if (args.size() == 2 && args[0] == "video" && (args[1] == "on" || args[1] == "off")) {
            record("host video " + args[1]);
            host_.setVideoAvailable(args[1] == "on");
        } else
            *error = "host knows only: host video on|off";
        return true;
    }
    return false;
}
