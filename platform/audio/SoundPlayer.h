// The sound player the game calls: preloading, one looping music channel, effects by handle.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/SoundDevice.h"

namespace zv {

// Sounds are named like every resource, by bare file names found through the search folders
// of FileUtils ("click.mp3"). Every start the game asks for is counted by that name, heard or
// not, found or not: playCounts() is what a headless run reports.
//
// Effect handles are ours, not the backend's: they increase from 1 and are never issued twice
// in the life of the process, so a handle kept after its sound ended (or after stopAllEffects)
// can be stopped, paused or resumed without touching whatever plays now. kNoSound (0) comes
// back when nothing could be started.
//
// A file that is not found, that holds no MP3 audio, or that the backend cannot decode, is
// logged once and plays nothing; one that is damaged in part is logged once and plays what
// decodes of it. The game goes on.
//
// Backends: a window plays through SDL_mixer; headless runs, and windows on machines where no
// sound output opens (one log line), use the silent device, which counts plays and keeps the
// state of looping sounds but makes no sound. Until init() the silent device is used.
//
// Main thread only.
class SoundPlayer {
public:
    static SoundPlayer& getInstance();

    // Chooses the backend; call once at start-up, before any sound. Calling it again closes the
    // previous backend (its sounds stop) and keeps the counts and volumes.
    void init(bool headless);
    // Uses the given backend (tests).
    void init(std::unique_ptr<SoundDevice> device);
    // Closes the backend and forgets the counts, the volumes and the files already reported:
    // the state of a fresh process, for tests and for a clean exit. Handles keep increasing.
    void reset();

    bool isSilent() const;
    const char* backendName() const;

    // Music channel: one track at a time; starting one replaces the current one.
    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    SoundState getBackgroundMusicState() const;
    // Sounding now: started, not finished, stopped or paused.
    bool isBackgroundMusicPlaying() const {
        return getBackgroundMusicState() == SoundState::Playing;
    }
    // 0 to 1, clamped.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    // Effects: any number at once, each under its own handle. A looping effect plays until it
    // is stopped by its handle or by stopAllEffects().
    void preloadEffect(const std::string& file);
    SoundHandle playEffect(const std::string& file, bool loop = false);
    void stopEffect(SoundHandle handle);
    void pauseEffect(SoundHandle handle);
    void resumeEffect(SoundHandle handle);
    SoundState getEffectState(SoundHandle handle) const;
    bool isEffectPlaying(SoundHandle handle) const {
        return getEffectState(handle) == SoundState::Playing;
    }
    // Handles of the effects now playing or paused, in increasing order.
    std::vector<SoundHandle> getActiveEffects() const;
    void stopAllEffects();
    // 0 to 1, clamped; also applies to effects already playing.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    // The host's background and foreground calls. pauseAll() pauses the music and every
    // effect that is sounding; resumeAll() resumes exactly those, so a sound the game had
    // paused itself stays paused. A second pauseAll() before resumeAll() changes nothing.
    void pauseAll();
    void resumeAll();

    // How many times each file was started (music and effects) since launch or reset().
    const std::map<std::string, int>& playCounts() const { return counts_; }
    // Starts of one file so far; 0 for a file never started.
    int playCount(const std::string& file) const {
        auto it = counts_.find(file);
        return it == counts_.end() ? 0 : it->second;
    }

private:
    SoundPlayer();
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    void useDevice(std::unique_ptr<SoundDevice> device);
    // The sound output of the platform this build is for, defined by its backend
    // (platform/backend/*); null with the reason when none opens.
    static std::unique_ptr<SoundDevice> openOutput(std::string* reason);
    // The full path of `file`, or "" (logged the first time) when no search folder holds it or
    // it holds nothing to play.
    std::string find(const std::string& file);
    // Whether the file at `path` has anything to play; an MP3 is looked over once (Mp3Check)
    // and one that is damaged, or holds no audio, is named in one line.
    bool usable(const std::string& path);

    // Never null: the silent device until init() picks another.
    std::unique_ptr<SoundDevice> device_;
    std::map<std::string, int> counts_;
    std::set<std::string> reportedMissing_;
    // Full path → whether it has anything to play.
    std::map<std::string, bool> checked_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    SoundHandle lastHandle_ = kNoSound;

    // What pauseAll() paused, for resumeAll().
    bool hostPaused_ = false;
    bool hostPausedMusic_ = false;
    std::vector<SoundHandle> hostPausedEffects_;
};

}  // namespace zv
