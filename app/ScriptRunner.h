// Reads runner script commands one at a time and carries them out.
#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

// What a script acts on; the runner implements it over the real game.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual void runFrames(int n) = 0;
    // Runs the frames it takes the panels on their way out to go, which take every touch
    // meanwhile: a script's next touch or key then reaches what the player would see.
    virtual void settle() {}
    // Touch parts in design units, origin at the lower left.
    virtual void touchDown(float x, float y) = 0;
    virtual void touchMove(float x, float y) = 0;
    virtual void touchUp(float x, float y) = 0;
    // A key pressed and released, by its script name (ScriptRunner::kKeyNames); `held` for a
    // repeat of a key held down since its last press (the window's key repeat).
    virtual void key(const std::string& name, bool held) = 0;
    virtual void background() = 0;
    virtual void foreground() = 0;
    virtual void advanceClock(double seconds) = 0;
    // One line of JSON describing the state.
    virtual std::string dump() = 0;
    // Extra commands the host knows (press, cell, shot, ...); returns false when `name` is not
    // one of them, and sets `error` when it is but cannot be carried out.
    virtual bool command(const std::string& name, const std::vector<std::string>& args,
                         std::ostream& out, std::string* error) = 0;
    // True once the game has asked to end (the exit dialog's "ok"); the script stops there.
    virtual bool finished() const { return false; }
};

class ScriptRunner {
public:
    // The keys of `key NAME`: the back key (Escape), keyboard play, and full screen.
    static constexpr const char* kKeyNames =
        "back left right up down space enter tab shift+tab 1 2 3 4 p f11";
    static bool isKeyName(const std::string& name);

    ScriptRunner(ScriptHost& host, std::ostream& out) : host_(host), out_(out) {}
    // Runs every command of the stream (until the game ends); returns 0 at its end, or 2 after
    // writing
    // "line N: ..." to `err` for a command that is unknown, malformed or cannot be done.
    int run(std::istream& in, std::ostream& err);
    // Runs one line; false with a message on failure.
    bool runLine(const std::string& line, std::string* error);

private:
    ScriptHost& host_;
    std::ostream& out_;
};
