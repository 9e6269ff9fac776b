/*
 * Plays music and effects through SDL_mixer for the sound player. playEffect() opens a stream for
 * a long MP3 or takes a decoded chunk from the cache, claims a channel whose started and finished
 * counts agree, and starts the mixer on it. The mixer reports the end of a play to
 * onChannelFinished(), which finds the device through s_open and advances only the finished count.
 * channelOf() turns handles back into channels, so a call with the handle of an ended effect does
 * nothing.
 */
#include "platform/backend/sdl/SdlMixerDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "platform/audio/SoundPlayer.h"
#include "platform/backend/sdl/SdlEffectStream.h"
#include "platform/base/Log.h"

namespace zv {
namespace {
constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
// About 23 ms at 44.1 kHz: short enough that a tap and its sound feel simultaneous.
constexpr int kChunkFrames = 1024;

// Long MP3 tracks (the menu's and the game-over screen's looping tunes, the wheel's jingle)
// are streamed from their files: decoded whole they would hold megabytes each.
bool streams(const std::string& path) {
    // The suffix match is case-sensitive and needs a name before it, so "tune.MP3" and a bare
    // ".mp3" are decoded whole. The limit of 98,304 bytes is inclusive. A file that stat() cannot
    // find answers false and goes on to chunk(), which logs the failure.
    struct stat st {};
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".mp3") == 0 &&
           ::stat(path.c_str(), &st) == 0 && st.st_size >= SdlEffectStream::kStreamFromBytes;
}

// Clamps first, then rounds to the nearest of the mixer's steps from 0 to 128: 0.3 gives 38.4 +
// 0.5, cut to 38, and 1.7 gives 128.
int mixerVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}
}  // namespace

std::atomic<SdlMixerDevice*> SdlMixerDevice::s_open{nullptr};

std::unique_ptr<SdlMixerDevice> SdlMixerDevice::open(std::string* reason) {
    if (s_open.load()) {
        *reason = "a sound device is already open";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *reason = SDL_GetError();
        return nullptr;
    }
    // Without an MP3 decoder WAV still plays; each MP3 then logs once when it fails to load.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        logf("sound: no MP3 decoder: %s", Mix_GetError());
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkFrames) != 0) {
        *reason = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlMixerDevice> device(new SdlMixerDevice());
    // The mixer may grant fewer channels than asked, so its answer sizes the array and bounds the
    // later loops over channels.
    device->channelCount_ = Mix_AllocateChannels(kChannels);
    device->channels_ = std::make_unique<Channel[]>(static_cast<size_t>(device->channelCount_));
    // Published only once channels_ exists, since the callback registered next indexes that array
    // through this pointer.
    s_open.store(device.get());
    Mix_ChannelFinished(&SdlMixerDevice::onChannelFinished);
    return device;
}

// Playback is halted before the chunks and tracks are freed, because the mixer would otherwise
// still read them. Halting also ends the streams, whose done hook deletes them. s_open is cleared
// last, so another open() is refused until the mixer is closed.
SdlMixerDevice::~SdlMixerDevice() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_ChannelFinished(nullptr);
    for (auto& entry : chunks_)
        if (entry.second.chunk) Mix_FreeChunk(entry.second.chunk);
    for (auto& entry : music_)
        if (entry.second) Mix_FreeMusic(entry.second);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s_open.store(nullptr);
}

// Runs on whichever thread ends the play. The increment's release pairs with the acquire in
// busy(), and a halted effect is counted here just like one that ran out.
void SdlMixerDevice::onChannelFinished(int channel) {
    SdlMixerDevice* device = s_open.load();
    if (!device || channel < 0 || channel >= device->channelCount_) return;
    device->channels_[channel].finished.fetch_add(1, std::memory_order_acq_rel);
}

bool SdlMixerDevice::preloadEffect(const std::string& path) {
    auto it = chunks_.find(path);
    return it == chunks_.end() || !it->second.failed;
}

Mix_Chunk* SdlMixerDevice::chunk(const std::string& path) {
    // operator[] adds the entry on first use, and an entry here also tells playEffect() not to
    // stream this path. A chunk freed by trimKept() still has failed false, so it is loaded again;
    // a file marked failed is not.
    Kept& kept = chunks_[path];
    if (!kept.chunk && !kept.failed) {
        kept.chunk = Mix_LoadWAV(path.c_str());
        kept.failed = !kept.chunk;
        if (kept.failed)
            logf("sound: cannot decode \"%s\": %s", path.c_str(), Mix_GetError());
        else
            keptBytes_ += kept.chunk->alen;
    }
    kept.lastPlay = ++plays_;
    return kept.chunk;
}

void SdlMixerDevice::trimKept() {
    // A second of 16-bit stereo at 44.1 kHz takes 176,400 bytes, so five such effects fit in the
    // 1,048,576 allowed and a sixth makes the oldest idle one go. Each round scans the entries and
    // frees one.
    while (keptBytes_ > kKeptBytes) {
        auto oldest = chunks_.end();
        for (auto it = chunks_.begin(); it != chunks_.end(); ++it) {
            if (!it->second.chunk) continue;
            bool sounding = false;
            for (int i = 0; i < channelCount_ && !sounding; ++i)
                sounding = channels_[i].chunk == it->second.chunk && channels_[i].busy();
            if (!sounding &&
                (oldest == chunks_.end() || it->second.lastPlay < oldest->second.lastPlay))
                oldest = it;
        }
        if (oldest == chunks_.end()) return;  // all of it is sounding
        keptBytes_ -= oldest->second.chunk->alen;
        Mix_FreeChunk(oldest->second.chunk);
        // The entry stays: the file is known to decode, and not to be one that streams.
        oldest->second.chunk = nullptr;
    }
}

_Mix_Music* SdlMixerDevice::music(const std::string& path) {
    // A track that failed is kept as null, so later calls return at once without loading or
    // logging again. Loaded tracks stay until the device is destroyed.
    auto it = music_.find(path);
    if (it != music_.end()) return it->second;
    Mix_Music* loaded = Mix_LoadMUS(path.c_str());
    if (!loaded) logf("sound: cannot decode \"%s\": %s", path.c_str(), Mix_GetError());
    music_[path] = loaded;
    return loaded;
}

bool SdlMixerDevice::playMusic(const std::string& path, bool loop) {
    Mix_Music* track = music(path);
    if (!track) {
        Mix_HaltMusic();
        return false;
    }
    if (Mix_PlayMusic(track, loop ? -1 : 0) != 0) {
        logf("sound: cannot play \"%s\": %s", path.c_str(), Mix_GetError());
        return false;
    }
    return true;
}

void SdlMixerDevice::stopMusic() {
    Mix_HaltMusic();
}

void SdlMixerDevice::pauseMusic() {
    if (Mix_PlayingMusic()) Mix_PauseMusic();
}

void SdlMixerDevice::resumeMusic() {
    if (Mix_PlayingMusic()) Mix_ResumeMusic();
}

SoundState SdlMixerDevice::musicState() const {
    // SDL_mixer counts paused music as playing, so the pause is asked about second.
    if (!Mix_PlayingMusic()) return SoundState::Stopped;
    return Mix_PausedMusic() ? SoundState::Paused : SoundState::Playing;
}

void SdlMixerDevice::setMusicVolume(float volume) {
    Mix_VolumeMusic(mixerVolume(volume));
}

int SdlMixerDevice::channelOf(SoundHandle handle) const {
    if (handle == kNoSound) return -1;
    for (int i = 0; i < channelCount_; ++i)
        if (channels_[i].handle == handle && channels_[i].busy()) return i;
    return -1;
}

int SdlMixerDevice::freeChannel() const {
    for (int i = 0; i < channelCount_; ++i)
        if (!channels_[i].busy()) return i;
    return -1;
}

bool SdlMixerDevice::playEffect(SoundHandle handle, const std::string& path, bool loop) {
    std::unique_ptr<SdlEffectStream> stream;
    Mix_Chunk* sound = nullptr;
    // The first play of a path decides between decoding and streaming; the two containers remember
    // the choice, so the file is not measured again.
    if (!chunks_.count(path) && (streamed_.count(path) || streams(path))) {
        streamed_.insert(path);
        int rate = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        std::string error = "the output is not 16-bit";
        if (format == AUDIO_S16SYS) stream = SdlEffectStream::open(path, rate, channels, &error);
        if (!stream) {
            logf("sound: cannot decode \"%s\": %s", path.c_str(), error.c_str());
            // Moved from the streamed paths to the failed chunks: the next play goes to chunk(),
            // which returns null without logging.
            streamed_.erase(path);
            chunks_[path].failed = true;
            return false;
        }
    } else {
        sound = chunk(path);
        if (!sound) return false;
    }
    int index = freeChannel();
    if (index < 0) {
        if (!reportedFull_)
            logf("sound: all %d effect channels are busy; \"%s\" is dropped", channelCount_,
                 path.c_str());
        reportedFull_ = true;
        return false;
    }
    reportedFull_ = false;
    // Counted as started before the mixer can finish it, so an effect shorter than the time
    // this call takes still ends cleanly.
    Channel& channel = channels_[index];
    channel.handle = handle;
    channel.chunk = sound;
    ++channel.started;
    bool playing = stream ? SdlEffectStream::play(std::move(stream), index, loop)
                          : Mix_PlayChannel(index, sound, loop ? -1 : 0) >= 0;
    if (!playing) {
        --channel.started;
        channel.handle = kNoSound;
        channel.chunk = nullptr;
        logf("sound: cannot play \"%s\": %s", path.c_str(), Mix_GetError());
        return false;
    }
    // Trimmed after the start, so that the new effect's chunk counts as sounding while it plays
    // and is spared.
    if (sound) trimKept();
    return true;
}

void SdlMixerDevice::stopEffect(SoundHandle handle) {
    int index = channelOf(handle);
    if (index >= 0) Mix_HaltChannel(index);
}

void SdlMixerDevice::pauseEffect(SoundHandle handle) {
    int index = channelOf(handle);
    if (index >= 0) Mix_Pause(index);
}

void SdlMixerDevice::resumeEffect(SoundHandle handle) {
    int index = channelOf(handle);
    if (index >= 0) Mix_Resume(index);
}

SoundState SdlMixerDevice::effectState(SoundHandle handle) const {
    int index = channelOf(handle);
    if (index < 0) return SoundState::Stopped;
    return Mix_Paused(index) ? SoundState::Paused : SoundState::Playing;
}

std::vector<SoundHandle> SdlMixerDevice::activeEffects() const {
    std::vector<SoundHandle> handles;
    for (int i = 0; i < channelCount_; ++i)
        if (channels_[i].busy()) handles.push_back(channels_[i].handle);
    std::sort(handles.begin(), handles.end());
    return handles;
}

void SdlMixerDevice::stopAllEffects() {
    Mix_HaltChannel(-1);
}

void SdlMixerDevice::setEffectsVolume(float volume) {
    // Channel -1 addresses all channels, idle ones included, so effects started later play at this
    // volume too.
    Mix_Volume(-1, mixerVolume(volume));
}

// On the desktop the sound player hears through SDL_mixer.
std::unique_ptr<SoundDevice> SoundPlayer::openOutput(std::string* reason) {
    return SdlMixerDevice::open(reason);
}

}  // namespace zv
