// The page's sound backend: WebAudio, with our handles over its one-shot source nodes.
#pragma once

#include <set>

#include "platform/audio/SoundDevice.h"

namespace zv {

// Files are read from the page's file system and decoded by the browser (decodeAudioData),
// once per file; a file the browser cannot decode is logged once and plays nothing. Music
// plays through one gain node, effects through another, so both volumes apply at once.
//
// A WebAudio source plays once and cannot pause, so each sound is a voice kept by handle on
// the page: pausing stops its source and keeps the position, resuming starts a new source
// there, and a voice reads Stopped once its source ended by itself. A sound started before its
// file is decoded starts when the decoding ends (if it was not stopped meanwhile). The music
// comes in the page's second package, after the first frame: its files are there from the
// start but empty, and a sound of one waits for its bytes (Module.zvLate); music then starts,
// an effect that would now come late ends unheard.
//
// Browsers start an audio context suspended until the player first touches the page; the page
// resumes it on the first pointer or key event. Until then sounds keep their place: they start,
// silently, with the context's time standing still.
class WebAudioDevice : public SoundDevice {
public:
    // Null when the browser has no WebAudio.
    static std::unique_ptr<WebAudioDevice> open(std::string* reason);
    ~WebAudioDevice() override;

    const char* name() const override { return "webaudio"; }
    bool isSilent() const override { return false; }
    bool isArriving(const std::string& path) const override;

    bool preloadMusic(const std::string& path) override;
    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    SoundState musicState() const override;
    void setMusicVolume(float volume) override;

    bool preloadEffect(const std::string& path) override;
    bool playEffect(SoundHandle handle, const std::string& path, bool loop) override;
    void stopEffect(SoundHandle handle) override;
    void pauseEffect(SoundHandle handle) override;
    void resumeEffect(SoundHandle handle) override;
    SoundState effectState(SoundHandle handle) const override;
    std::vector<SoundHandle> activeEffects() const override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;

private:
    WebAudioDevice() = default;
    // Handles started and not yet seen stopped; pruned as they are read.
    mutable std::set<SoundHandle> started_;
};

}  // namespace zv
