// The page's side of the game: sets the platform up in the browser, paces frames, answers the
// page's pointer and keys, and runs runner scripts for `window.zelvora`.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KeyboardPlay.h"
#include "ScriptRunner.h"
#include "front/AppDelegate.h"
#include "platform/backend/web/WebHost.h"

namespace zv {
class WebRenderer;
}

class WebGame : public ScriptHost {
public:
    struct Options {
        int width = 720;
        int height = 1280;
        bool fixedClock = false;
        int64_t clockStart = 0;
        bool video = false;
        // Frames run only when a script asks for them (tests that compare exact frames).
        bool paused = false;
        // A recorded run's start (a replay): stored values written before the game starts
        // (StoreSeed assignments).
        std::vector<std::string> store;
        // Less motion for this visit (the browser's reduced-motion preference, or a replay's).
        bool reduceMotion = false;
    };
    // Where the page's files are: the preloaded resources and the IndexedDB-backed saves.
    static constexpr const char* kResourceDir = "/resources";
    static constexpr const char* kDataDir = "/data";

    explicit WebGame(const Options& options);
    ~WebGame() override;
    // Sets up the platform and launches the game; false with a log line when it cannot.
    bool start();
    // One wake-up of the page's loop: runs the frames due since the last one (60 a second of
    // game time, not chased after a stall) and says when to wake next: 0 at the display's next
    // refresh, a number of milliseconds, or -1 not until woken (paused, ended, hidden).
    //
    // The page wakes at the display's rate while an animation runs (a change other than
    // ambient motion wake after wake) and right after input; otherwise, while anything shows
    // (ambient motion, a blink), 20 times a second, each batch of frames reaching the canvas
    // once; while nothing is shown, 10 times a second. Game time runs the same whatever the
    // wakes: only when frames are seen changes.
    double tick(double nowMs);

    // The page's single touch, at a point given as fractions of the canvas from its top left.
    // Input that comes before the rest of the game's files (what the first menu frame does not
    // show) waits for them, in its order, while the page shows their progress: it may open a
    // screen whose pictures are not there yet.
    void pointer(int phase, double fx, double fy);
    // A key the player pressed on the page (a script's keys go to key() at once).
    void pageKey(const std::string& name, bool held);
    // Runs runner commands; returns what they printed, and sets `error` to the
    // "line N: ..." message when one failed.
    std::string script(const std::string& text, std::string* error);
    // Milliseconds each recent frame took to update and draw, by scene ("menu", "game", ...).
    std::string frameStats() const;
    // What the renderer has shown: frames presented, rectangles put on the canvas, screen
    // pixels redrawn, and the screen's size.
    std::string renderStats() const;

    void runFrames(int n) override;
    void settle() override;
    void touchDown(float x, float y) override;
    void touchMove(float x, float y) override;
    void touchUp(float x, float y) override;
    // A key by its script name (ScriptRunner::kKeyNames): the back key, or keyboard play.
    void key(const std::string& name, bool held) override;
    void background() override;
    void foreground() override;
    void advanceClock(double seconds) override;
    std::string dump() override;
    bool command(const std::string& name, const std::vector<std::string>& args, std::ostream& out,
                 std::string* error) override;
    bool finished() const override { return quit_; }

private:
    bool makeView();
    void backKey();
    void deliverTouch(int phase, float x, float y);
    void runFrame();
    // True while input waits for the rest of the files; lets it go once they are there.
    bool holdsInput();
    void releaseInput();

    Options options_;
    std::unique_ptr<zv::WebRenderer> renderer_;
    AppDelegate app_;
    zv::WebHost host_;
    std::unique_ptr<KeyboardPlay> keyboard_;
    bool quit_ = false;
    bool readyTold_ = false;
    bool touching_ = false;
    double lastTickMs_ = -1;
    double due_ = 0;
    // When the player last did something and a frame last reached the canvas (page clock,
    // ms); wake-ups in a row that showed a change other than ambient motion; the last wait.
    double lastInputMs_ = -1e9;
    double lastShownMs_ = -1e9;
    int changeStreak_ = 0;
    double lastWait_ = 0;
    // Input held until the rest of the files is there, oldest first: a touch (phase 0 to 2,
    // at fractions of the canvas) or a key.
    struct HeldInput {
        int phase = -1;  // -1: the key `key`
        double fx = 0, fy = 0;
        std::string key;
        bool keyHeld = false;
    };
    std::vector<HeldInput> held_;
    bool restThere_ = false;
    // The last frames' durations by scene, oldest first, at most kKept each.
    static constexpr size_t kKept = 600;
    std::map<std::string, std::vector<double>> frameMs_;
};
