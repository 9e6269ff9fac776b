// What a sound backend does for the sound player: one music channel and handle-addressed effects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zv {

// Our own effect handle: issued by the sound player, increasing, never reused. 0 is no sound.
using SoundHandle = uint32_t;
constexpr SoundHandle kNoSound = 0;

enum class SoundState { Stopped, Playing, Paused };

// Paths are full paths the player has already found. Main thread only; a backend whose
// library works on its own thread keeps that out of sight.
//
// A backend never lets a handle outlive its sound: once an effect has finished or was
// stopped its handle reads Stopped and every operation on it does nothing, whatever the
// backend reuses underneath.
class SoundDevice {
public:
    virtual ~SoundDevice() = default;

    // For log lines and tests ("silent", "sdl_mixer").
    virtual const char* name() const = 0;
    // True when nothing is heard; plays are only counted by the player.
    virtual bool isSilent() const = 0;
    // A file that is there but whose bytes are still on their way (the page fetches its music
    // after the first frame): the device plays it once they came, and it is not looked over
    // before.
    virtual bool isArriving(const std::string& path) const {
        (void)path;
        return false;
    }

    // Decodes ahead of time; false (logged once per file) when the file cannot be decoded.
    virtual bool preloadMusic(const std::string& path) = 0;
    // Replaces whatever the music channel held. False when nothing could be started.
    virtual bool playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual SoundState musicState() const = 0;
    // 0 (silent) to 1 (full).
    virtual void setMusicVolume(float volume) = 0;

    virtual bool preloadEffect(const std::string& path) = 0;
    // Starts `path` under the player's fresh `handle`. False when nothing could be started.
    virtual bool playEffect(SoundHandle handle, const std::string& path, bool loop) = 0;
    virtual void stopEffect(SoundHandle handle) = 0;
    virtual void pauseEffect(SoundHandle handle) = 0;
    virtual void resumeEffect(SoundHandle handle) = 0;
    virtual SoundState effectState(SoundHandle handle) const = 0;
    // Handles of the effects now playing or paused, in increasing order.
    virtual std::vector<SoundHandle> activeEffects() const = 0;
    virtual void stopAllEffects() = 0;
    // 0 to 1; applies to running effects and to those started later.
    virtual void setEffectsVolume(float volume) = 0;
};

}  // namespace zv
