// The game in a browser page: waits for the saved game to come back from IndexedDB, starts
// the game, runs its frames on the display's refreshes and gives the page `window.zelvora`.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "StoreSeed.h"
#include "WebGame.h"
#include "front/AppDelegate.h"
#include "platform/backend/web/WebStore.h"
#include "platform/scene/Director.h"
#include "platform/base/Log.h"
#include "platform/scene/ScreenFit.h"
#include "state/RewardCard.h"

namespace {
std::unique_ptr<WebGame>& game() {
    static std::unique_ptr<WebGame> g;
    return g;
}

// Answers handed to the page stay alive until the next one.
const char* answer(std::string text) {
    static std::string kept;
    kept = std::move(text);
    return kept.c_str();
}

std::string& scriptError() {
    static std::string e;
    return e;
}

bool& stopped() {
    static bool s = false;
    return s;
}
}  // namespace

// The page's options from its address: ?clock=EPOCH (a fixed clock that advances with the
// frames, as the headless runner's), size=WxH (the screen in pixels; otherwise the viewport's
// device pixels), video=0 (no rewarded videos; by default the game's reward card plays one),
// paused=1 (frames run only through zelvora.script), motion=reduce (less motion, as the
// browser's reduced-motion preference asks), store=KEY=VALUE (stored values to start from, one a
// line, as a replay's header gives them).
// clang-format off
// A replay's own options (Module.zvPageOptions, from its header) come before the address's.
EM_JS(char*, zv_page_option, (const char* name), {
    var key = UTF8ToString(name);
    var own = Module.zvPageOptions || {};
    var value = key in own ? own[key] : new URLSearchParams(window.location.search).get(key);
    return value === null || value === undefined ? 0 : allocateUTF8(String(value));
});

// The viewport in CSS pixels and the device's pixels per CSS pixel.
EM_JS(double, zv_page_view_width, (), { return window.innerWidth; });
EM_JS(double, zv_page_view_height, (), { return window.innerHeight; });
EM_JS(double, zv_page_pixel_ratio, (), { return window.devicePixelRatio || 1; });
EM_JS(int, zv_page_prefers_reduced_motion, (), {
    return window.matchMedia && window.matchMedia("(prefers-reduced-motion: reduce)").matches ? 1
                                                                                              : 0;
});

// window.zelvora for tests and bug reports, and the page's input: the primary pointer is the
// single touch (mouse, pen or finger), Escape the back key, a hidden page the background.
EM_JS(void, zv_page_connect, (), {
    var canvas = document.getElementById("canvas");
    var z = window.zelvora = window.zelvora || {};
    z.ready = false;
    z.dump = function() { return UTF8ToString(_zv_web_dump()); };
    z.script = function(text) {
        var at = allocateUTF8(String(text));
        var out = UTF8ToString(_zv_web_script(at));
        _free(at);
        var error = UTF8ToString(_zv_web_script_error());
        if (error) throw new Error(error);
        return out;
    };
    z.frameStats = function() { return JSON.parse(UTF8ToString(_zv_web_frame_stats())); };
    z.renderStats = function() { return JSON.parse(UTF8ToString(_zv_web_render_stats())); };
    z.flush = function() { return Module.zvStore ? Module.zvStore.flush() : Promise.resolve(true); };
    z.audio = function() {
        var A = Module.zvAudio;
        if (!A) return null;
        return {state: A.ctx.state, time: A.ctx.currentTime, started: A.started,
                files: A.startedFiles.slice(), decodeFailures: A.decodeFailures};
    };
    z.videoClosed = function() { _zv_web_video_closed(); };
    // The screen in design units, and a design point (origin at the lower left) in the page's
    // CSS pixels: where a real pointer has to go to touch it.
    z.designSize = function() {
        return {width: _zv_web_design_width(), height: _zv_web_design_height()};
    };
    z.toPage = function(x, y) {
        var r = canvas.getBoundingClientRect(), d = z.designSize();
        return {x: r.left + x / d.width * r.width, y: r.top + (1 - y / d.height) * r.height};
    };
    var active = null;
    function send(phase, e) {
        var r = canvas.getBoundingClientRect();
        _zv_web_pointer(phase, (e.clientX - r.left) / r.width, (e.clientY - r.top) / r.height);
    }
    canvas.addEventListener("pointerdown", function(e) {
        // Browsers let sound start only from a gesture.
        if (Module.zvAudio) Module.zvAudio.resume();
        if (!e.isPrimary || active !== null) return;
        active = e.pointerId;
        try {
            canvas.setPointerCapture(e.pointerId);
        } catch (err) {
        }
        e.preventDefault();
        send(0, e);
    });
    canvas.addEventListener("pointermove", function(e) {
        if (e.pointerId === active) send(1, e);
    });
    function end(e) {
        if (e.pointerId !== active) return;
        active = null;
        send(2, e);
    }
    canvas.addEventListener("pointerup", end);
    canvas.addEventListener("pointercancel", end);
    // Escape (or Backspace) is the back key; arrows, space, enter, tab (shift+tab back), 1 to 4
    // and p play from the keyboard as in the desktop window. A repeat of a held key says so.
    var keys = {Escape: "back", Backspace: "back", ArrowLeft: "left", ArrowRight: "right",
                ArrowUp: "up", ArrowDown: "down", " ": "space", Enter: "enter", Tab: "tab",
                "1": "1", "2": "2", "3": "3", "4": "4", p: "p", P: "p"};
    window.addEventListener("keydown", function(e) {
        if (Module.zvAudio) Module.zvAudio.resume();
        var name = keys[e.key];
        if (!name || e.ctrlKey || e.altKey || e.metaKey) return;
        // A button of the page's own (a notice's) keeps its keys.
        if (e.target && e.target.tagName === "BUTTON") return;
        e.preventDefault();
        // Held arrows walk the cursor; every other key acts once per press, as in the window.
        var arrow = name === "left" || name === "right" || name === "up" || name === "down";
        if (e.repeat && !arrow) return;
        if (name === "tab" && e.shiftKey) name = "shift+tab";
        var at = allocateUTF8(name);
        _zv_web_key(at, e.repeat ? 1 : 0);
        _free(at);
    });
    document.addEventListener("visibilitychange", function() {
        _zv_web_visible(document.visibilityState === "visible" ? 1 : 0);
    });
    // Leaving the page writes back what is not yet in IndexedDB, as far as the browser lets it.
    window.addEventListener("pagehide", function() {
        if (Module.zvStore) Module.zvStore.sync();
    });
    // Another tab takes the game: this one saves and stops for good.
    if (Module.zvStore) Module.zvStore.stopGame = function() { _zv_web_stop(); };
});
// The page's loop: each wake-up runs the frames due and says when to wake next (at the next
// refresh, after a while, or when woken). Input and a page shown again wake it at once.
EM_JS(void, zv_page_run, (), {
    var timer = 0, frame = 0;
    function wake(now) {
        timer = 0;
        frame = 0;
        var wait = _zv_web_tick(now);
        if (wait === 0)
            frame = requestAnimationFrame(wake);
        else if (wait > 0)
            timer = setTimeout(function() { wake(performance.now()); }, wait);
    }
    Module.zvWake = function() {
        if (frame) return;
        if (timer) clearTimeout(timer);
        timer = 0;
        frame = requestAnimationFrame(wake);
    };
    Module.zvWake();
});
// clang-format on

namespace {
std::string option(const char* name) {
    char* v = zv_page_option(name);
    if (!v) return "";
    std::string s(v);
    std::free(v);
    return s;
}

WebGame::Options pageOptions() {
    WebGame::Options o;
    std::string clock = option("clock");
    if (!clock.empty()) {
        char* end = nullptr;
        long long v = std::strtoll(clock.c_str(), &end, 10);
        if (*end == 0 && v >= 0) {
            o.fixedClock = true;
            o.clockStart = v;
        }
    }
    std::string size = option("size");
    int w = 0, h = 0;
    if (std::sscanf(size.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 4096 &&
        h <= 4096) {
        o.width = w;
        o.height = h;
    } else {
        // The game's shape in the viewport, at the device's pixels: sharp on a phone, the
        // centred design on a wide desktop.
        zv::ScreenFit::Limits limits;
        limits.widestAspect = AppDelegate::kDesignWidth / AppDelegate::kDesignHeight;
        const zv::ScreenFit::Result fit = zv::ScreenFit::fit(
            {zv_page_view_width(), zv_page_view_height(), zv_page_pixel_ratio()}, limits);
        o.width = fit.pixelsWide;
        o.height = fit.pixelsHigh;
    }
    o.video = option("video") != "0";
    o.paused = option("paused") == "1";
    o.reduceMotion = option("motion") == "reduce" || zv_page_prefers_reduced_motion();
    // Stored values to start from, one assignment a line (a replay's).
    std::string store = option("store");
    for (size_t at = 0; at < store.size();) {
        size_t end = store.find('\n', at);
        if (end == std::string::npos) end = store.size();
        std::string value = store.substr(at, end - at), error;
        if (StoreSeed::check(value, &error))
            o.store.push_back(value);
        else if (!value.empty())
            zv::logf("page: the stored value \"%s\" is left out: %s", value.c_str(), error.c_str());
        at = end + 1;
    }
    return o;
}
}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE double zv_web_tick(double nowMs) {
    return game() && !stopped() ? game()->tick(nowMs) : -1;
}
EMSCRIPTEN_KEEPALIVE void zv_web_pointer(int phase, double fx, double fy) {
    if (game() && !stopped()) game()->pointer(phase, fx, fy);
    EM_ASM(if (Module.zvWake) Module.zvWake(););
}
EMSCRIPTEN_KEEPALIVE void zv_web_key(const char* name, int held) {
    if (game() && !stopped()) game()->pageKey(name, held != 0);
    EM_ASM(if (Module.zvWake) Module.zvWake(););
}
// The game moved to another tab: the host's background call saves it and stops its sound, and
// no frame or input follows (the page's loop ends at its next wake-up).
EMSCRIPTEN_KEEPALIVE void zv_web_stop() {
    if (stopped()) return;
    stopped() = true;
    if (game()) game()->background();
}
EMSCRIPTEN_KEEPALIVE void zv_web_visible(int visible) {
    if (!game() || stopped()) return;
    if (visible) {
        game()->foreground();
        EM_ASM(if (Module.zvWake) Module.zvWake(););
    } else {
        game()->background();
    }
}
EMSCRIPTEN_KEEPALIVE const char* zv_web_dump() {
    return answer(game() ? game()->dump() : "{}");
}
EMSCRIPTEN_KEEPALIVE const char* zv_web_script(const char* text) {
    scriptError().clear();
    if (!game()) {
        scriptError() = "the game has not started";
        return answer("");
    }
    return answer(game()->script(text, &scriptError()));
}
EMSCRIPTEN_KEEPALIVE const char* zv_web_script_error() {
    return scriptError().c_str();
}
EMSCRIPTEN_KEEPALIVE const char* zv_web_frame_stats() {
    return answer(game() ? game()->frameStats() : "{}");
}
EMSCRIPTEN_KEEPALIVE const char* zv_web_render_stats() {
    return answer(game() ? game()->renderStats() : "{}");
}
EMSCRIPTEN_KEEPALIVE double zv_web_design_width() {
    return zv::Director::getInstance()->getWinSize().width;
}
EMSCRIPTEN_KEEPALIVE double zv_web_design_height() {
    return zv::Director::getInstance()->getWinSize().height;
}
EMSCRIPTEN_KEEPALIVE void zv_web_video_closed() {
    if (game()) RewardCard::reportWatched();
}
}

int main() {
    WebGame::Options options = pageOptions();
    zv_page_connect();
    zv::WebStore::mount(WebGame::kDataDir, [options] {
        game() = std::make_unique<WebGame>(options);
        if (!game()->start()) return;
        EM_ASM(window.zelvora.started = true;);
        zv_page_run();
    });
    return 0;
}
