// The sound backend that opens no device: headless runs, and windows without a sound card.
#pragma once

#include <map>
#include <string>

#include "platform/audio/SoundDevice.h"

namespace zv {

// Nothing is decoded or heard. Sounds take no time: a one-shot effect or unlooped music has
// finished as soon as it started, while a looping one plays (or stays paused) until it is
// stopped, so the state the game can observe is the state it would have with a device.
class SilentDevice : public SoundDevice {
public:
    const char* name() const override { return "silent"; }
    bool isSilent() const override { return true; }

    bool preloadMusic(const std::string& path) override { return true; }
    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic() override { musicState_ = SoundState::Stopped; }
    void pauseMusic() override;
    void resumeMusic() override;
    SoundState musicState() const override { return musicState_; }
    void setMusicVolume(float volume) override {}

    bool preloadEffect(const std::string& path) override { return true; }
    bool playEffect(SoundHandle handle, const std::string& path, bool loop) override;
    void stopEffect(SoundHandle handle) override { loops_.erase(handle); }
    void pauseEffect(SoundHandle handle) override;
    void resumeEffect(SoundHandle handle) override;
    SoundState effectState(SoundHandle handle) const override;
    std::vector<SoundHandle> activeEffects() const override;
    void stopAllEffects() override { loops_.clear(); }
    void setEffectsVolume(float volume) override {}

private:
    SoundState musicState_ = SoundState::Stopped;
    // The looping effects still running, by handle; only loops outlast their start.
    std::map<SoundHandle, SoundState> loops_;
};

}  // namespace zv
