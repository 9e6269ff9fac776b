// The runner's side of the game: sets the platform up, drives frames and answers scripts.
#pragma once

#include <memory>
#include <string>

#include "InputRecorder.h"
#include "KeyboardPlay.h"
#include "GlProbe.h"
#include "RendererChoice.h"
#include "RunnerOptions.h"
#include "WindowPlacement.h"
#include "front/AppDelegate.h"
#include "platform/host/DesktopHost.h"

struct SDL_KeyboardEvent;
#include "platform/backend/sdl/SdlRenderer.h"
#include "ScriptRunner.h"

class GameHost : public ScriptHost {
public:
    explicit GameHost(const RunnerOptions& options);
    ~GameHost() override;
    // Sets up the platform and launches the game; false with a log line when it cannot.
    bool start();
    // Ends the game and releases the platform.
    void shutdown();
    // Plays in the window until it is closed (the mouse is the finger, Escape and Backspace
    // the back key, the keys of KeyboardPlay play): a frame every 1/60 s of the clock, and in
    // between the loop sleeps until the next frame is due or an event comes.
    void playInWindow();
    // Delivers the window's pending input; false once the window was closed.
    bool pumpWindowEvents();

    void runFrames(int n) override;
    void settle() override;
    void touchDown(float x, float y) override;
    void touchMove(float x, float y) override;
    void touchUp(float x, float y) override;
    void key(const std::string& name, bool held) override;
    void background() override;
    void foreground() override;
    void advanceClock(double seconds) override;
    std::string dump() override;
    bool command(const std::string& name, const std::vector<std::string>& args, std::ostream& out,
                 std::string* error) override;

private:
    bool makeView(const std::string& title);
    // Input reaching the game; the public touch and key calls record it first.
    void deliverTouch(int phase, float x, float y);
    void deliverBack();
    void record(const std::string& command);
    // A key of the window by its script name, or "" for a key the game does not use.
    static std::string keyName(const SDL_KeyboardEvent& key);
    // A recorded run in a window keeps its fixed clock within a second of the real one.
    void followRealClock();
    // F11: the window fills the screen (the frames letterboxed in it), or goes back.
    void toggleFullscreen();
    // Notes the window's place and size while it is an ordinary window.
    void rememberPlacement();
    // Whether a window at (x, y) of w x h would show enough of itself on some display.
    static bool onSomeDisplay(int x, int y, int w, int h);
    // One frame of the director.
    void stepFrame();
    // Lets go of the pixels of big pictures that nothing on screen draws now (a closed panel's);
    // the window does it every kUndrawnCheckFrames frames.
    void releaseUndrawnPixels();
    static constexpr uint64_t kUndrawnCheckFrames = 300;
    // The window's renderer as far as the options and the GL driver's name (if it has come)
    // decide it now; software while an auto choice still waits.
    zv::SdlRenderer::Backend chooseBackend();
    // Once a waiting auto choice is made: a window that should draw on the GPU moves there.
    void settleRenderer();
    // Replaces the software window by a GPU one at the same place and size; false (the
    // software window kept) when the GPU renderer cannot draw here.
    bool moveToGpu();
    // Window pixels to design units.
    void windowToDesign(int x, int y, float* dx, float* dy) const;

    RunnerOptions options_;
    InputRecorder recorder_;
    WindowPlacement placement_;
    bool hidden_ = false;   // the game was sent to the background by the window
    bool exposed_ = false;  // the window has been drawn on screen once
    std::unique_ptr<KeyboardPlay> keyboard_;
    uint64_t realStartMs_ = 0;
    GlProbe glProbe_;
    RendererChoice rendererChoice_;
    int64_t probeStartMs_ = 0;
    std::string viewTitle_;
    std::unique_ptr<zv::SdlRenderer> renderer_;
    int windowWidth_ = 0, windowHeight_ = 0;
    bool mouseDown_ = false;
    bool mappedTraced_ = false;
    bool menuTraced_ = false;
    bool quit_ = false;
    AppDelegate app_;
    zv::DesktopHost host_;
    bool started_ = false;
};
