// The sound backend on SDL_mixer: one music stream and a pool of effect channels.
#pragma once

#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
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
// Decoded files are kept until the device closes; long MP3 tracks are not decoded ahead but
// streamed from their file each time they play (SdlEffectStream). A file that cannot be
// decoded is logged once and remembered, so it is not tried again.
//
// At most one device is open at a time, since the mixer is process-wide.
class SdlMixerDevice : public SoundDevice {
public:
    // Effects that can sound at once; one more waits for a channel to finish and is dropped
    // with a log line until then.
    static constexpr int kChannels = 128;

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

    // Decodes on a worker thread, so that preloading every effect at start-up does not hold
    // up the first frames; a play of a file still being decoded waits for it. True when the
    // file is decoded or queued.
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
    struct Channel {
        // The effect started here last, and how many plays were started (main thread only).
        SoundHandle handle = kNoSound;
        uint32_t started = 0;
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

    // Preloads decoded off the main thread. Only the worker touches `queue_` entries after
    // they are queued, only the main thread moves results from `decoded_` into `chunks_`.
    void decodeLoop();
    void stopDecoding();
    std::mutex decodeMutex_;
    std::condition_variable decodeChanged_;
    std::deque<std::string> queue_;
    std::set<std::string> pending_;  // queued or being decoded; main thread only
    std::map<std::string, std::pair<Mix_Chunk*, std::string>> decoded_;  // chunk, error
    std::thread decoder_;
    bool stopping_ = false;

    std::unique_ptr<Channel[]> channels_;
    int channelCount_ = 0;
    // nullptr marks a file that failed to decode (already logged).
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, _Mix_Music*> music_;
    std::set<std::string> streamed_;  // long tracks, played from their files
    // Whether the current run of "all channels busy" was logged.
    bool reportedFull_ = false;

    // The open device, for the mixer's callback, which carries no user data.
    static std::atomic<SdlMixerDevice*> s_open;
};

}  // namespace zv
