// The runner's side of the game: sets the platform up, drives frames and answers scripts.
#pragma once

#include <string>

#include "RunnerOptions.h"
#include "front/AppDelegate.h"
#include "platform/host/DesktopHost.h"
#include "ScriptRunner.h"

class GameHost : public ScriptHost {
public:
    explicit GameHost(const RunnerOptions& options);
    ~GameHost() override;
    // Sets up the platform and launches the game; false with a log line when it cannot.
    bool start();
    // Ends the game and releases the platform.
    void shutdown();

    void runFrames(int n) override;
    void touchDown(float x, float y) override;
    void touchMove(float x, float y) override;
    void touchUp(float x, float y) override;
    void backKey() override;
    void background() override;
    void foreground() override;
    void advanceClock(double seconds) override;
    std::string dump() override;
    bool command(const std::string& name, const std::vector<std::string>& args,
                 std::ostream& out, std::string* error) override;

private:
    RunnerOptions options_;
    AppDelegate app_;
    zv::DesktopHost host_;
    bool started_ = false;
};
