// The sound backend on SDL_mixer: one music stream and a pool of effect channels.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <string>

#include "platform/audio/SoundDevice.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace zv {

// SDL_mixer hands a finished channel to the next effect, so channel numbers are never shown to
// the player: each channel remembers the handle of the effect started on it last, and that
// handle is live only while the channel has started more plays than it has finished. The
// mixer reports every end of a play (natural end or halt) exactly once through its
// channel-finished callback, which may run on the audio thread; that thread touches nothing
// but the per-channel finish counter. A channel is given a new effect only when its counts
// agree, so a late callback for an earlier play can never end a newer one.
//
// Effects are decoded when first played (a small one in about a millisecond, so it still sounds
// at once) and kept while they are among the last played: past kKeptBytes of samples the ones
// played longest ago are freed, unless they are sounding. Long MP3 tracks are not decoded but
// streamed from their file each time they play (SdlEffectStream). A file that cannot be decoded
// is logged once and remembered, so it is not tried again.
//
// At most one device is open at a time, since the mixer is process-wide.
class SdlMixerDevice : public SoundDevice {
public:
    // Effects that can sound at once; one more waits for a channel to finish and is dropped
    // with a log line until then.
    static constexpr int kChannels = 128;
    // Decoded samples kept for effects that are not sounding: enough for the sounds of a board
    // (taps, bursts, combos), a small part of all of them.
    static constexpr size_t kKeptBytes = size_t{1} << 20;

    // Opens the default sound output (the driver follows SDL_AUDIODRIVER). Null, with the
    // reason, when no output can be opened or another device is open.
    static std::unique_ptr<SdlMixerDevice> open(std::string* reason);
    ~SdlMixerDevice() override;
    SdlMixerDevice(const SdlMixerDevice&) = delete;
    SdlMixerDevice& operator=(const SdlMixerDevice&) = delete;

    const char* name() const override { return "sdl_mixer"; }
    bool isSilent() const override { return false; }

    bool preloadMusic(const std::string& path) override { return music(path) != nullptr; }
    bool playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    SoundState musicState() const override;
    void setMusicVolume(float volume) override;

    // Decodes nothing ahead (see above); false only for a file already found undecodable.
    bool preloadEffect(const std::string& path) override;
    bool playEffect(SoundHandle handle, const std::string& path, bool loop) override;
    void stopEffect(SoundHandle handle) override;
    void pauseEffect(SoundHandle handle) override;
    void resumeEffect(SoundHandle handle) override;
    SoundState effectState(SoundHandle handle) const override;
    std::vector<SoundHandle> activeEffects() const override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;

    // Bytes of decoded samples held now, sounding effects included.
    size_t keptBytes() const { return keptBytes_; }

private:
    struct Channel {
        // The effect started here last, and how many plays were started (main thread only).
        SoundHandle handle = kNoSound;
        uint32_t started = 0;
        // The decoded effect it plays (nullptr for a stream); main thread only.
        Mix_Chunk* chunk = nullptr;
        // How many plays have ended; written by the mixer's callback.
        std::atomic<uint32_t> finished{0};

        bool busy() const { return started != finished.load(std::memory_order_acquire); }
    };

    SdlMixerDevice() = default;
    static void onChannelFinished(int channel);
    // The channel on which `handle` still sounds, or -1.
    int channelOf(SoundHandle handle) const;
    int freeChannel() const;
    Mix_Chunk* chunk(const std::string& path);
    _Mix_Music* music(const std::string& path);

    // Frees the decoded effects played longest ago, none of them sounding, until what is kept
    // fits in kKeptBytes.
    void trimKept();

    std::unique_ptr<Channel[]> channels_;
    int channelCount_ = 0;
    // A small effect played at least once: decoded now, let go since, or undecodable.
    struct Kept {
        Mix_Chunk* chunk = nullptr;
        bool failed = false;  // the file cannot be decoded (already logged)
        uint64_t lastPlay = 0;
    };
    std::map<std::string, Kept> chunks_;
    size_t keptBytes_ = 0;
    uint64_t plays_ = 0;
    std::map<std::string, _Mix_Music*> music_;
    std::set<std::string> streamed_;  // long tracks, played from their files
    // Whether the current run of "all channels busy" was logged.
    bool reportedFull_ = false;

    // The open device, for the mixer's callback, which carries no user data.
    static std::atomic<SdlMixerDevice*> s_open;
};

}  // namespace zv
