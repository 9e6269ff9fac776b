/*
 * Each start the game asks for is counted by name, turned into a full path, looked over for damage
 * if it is an MP3, and then handed to the current device, which does the playing. Pausing,
 * stopping and state queries go straight to that device. The volumes, the counts and the last
 * handle live here rather than in the device, so they outlast a change of backend. Every change of
 * backend goes through one function, which passes the kept volumes on and drops what the host had
 * paused.
 */
#include "platform/audio/SoundPlayer.h"

#include <algorithm>

#include "platform/audio/Mp3Check.h"
#include "platform/audio/SilentDevice.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"

namespace zv {

SoundPlayer& SoundPlayer::getInstance() {
    static SoundPlayer instance;
    return instance;
}

SoundPlayer::SoundPlayer() : device_(std::make_unique<SilentDevice>()) {}

SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::init(bool headless) {
    // The old backend closes first: the mixer allows one open output per process.
    useDevice(std::make_unique<SilentDevice>());
    // Returning here, or below when no output opens, leaves the silent device from the line above
    // in place, so later calls still have a device to work on.
    if (headless) return;
    std::string reason;
    std::unique_ptr<SoundDevice> output = openOutput(&reason);
    if (!output) {
        logf("sound: no sound output (%s); sounds are counted, not heard", reason.c_str());
        return;
    }
    useDevice(std::move(output));
}

void SoundPlayer::init(std::unique_ptr<SoundDevice> device) {
    useDevice(device ? std::move(device) : std::make_unique<SilentDevice>());
}

// Expects a device that is not null, since it is used at once; the overload of init() that takes a
// device puts a silent one in for null. A new device knows nothing of the volumes set earlier, so
// they are passed on here. The record of what the host paused is cleared because those sounds
// ended with the old device.
void SoundPlayer::useDevice(std::unique_ptr<SoundDevice> device) {
    device_.reset();
    device_ = std::move(device);
    device_->setMusicVolume(musicVolume_);
    device_->setEffectsVolume(effectsVolume_);
    hostPaused_ = false;
    hostPausedMusic_ = false;
    hostPausedEffects_.clear();
}

void SoundPlayer::reset() {
    // Set before useDevice(), which hands these values to the new device.
    musicVolume_ = 1.0f;
    effectsVolume_ = 1.0f;
    useDevice(std::make_unique<SilentDevice>());
    counts_.clear();
    reportedMissing_.clear();
    checked_.clear();
}

bool SoundPlayer::isSilent() const {
    return device_->isSilent();
}

const char* SoundPlayer::backendName() const {
    return device_->name();
}

std::string SoundPlayer::find(const std::string& file) {
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) {
        // insert() reports true only for a name not yet in the set, which limits the log to one
        // line per name. The search itself runs again on each call.
        if (reportedMissing_.insert(file).second) logf("sound: cannot find \"%s\"", file.c_str());
        return path;
    }
    return usable(path) ? path : std::string();
}

bool SoundPlayer::usable(const std::string& path) {
    auto known = checked_.find(path);
    // The verdict holds until reset(), so a file that changes on disk in between is not read
    // again.
    if (known != checked_.end()) return known->second;
    // Looked over once its bytes are there; the device waits for them.
    if (device_->isArriving(path)) return true;
    // Decoders pass over damage without a word (or with one that names no file), and the
    // silent device reads no file at all: every MP3 is looked over once, wherever it plays.
    bool ok = true;
    // The length test keeps size() - 4 from wrapping below zero on short paths. A path with any
    // other ending is accepted unread, and the device decides whether it can play it.
    const bool mp3 = path.size() > 4 && (path.compare(path.size() - 4, 4, ".mp3") == 0 ||
                                         path.compare(path.size() - 4, 4, ".MP3") == 0);
    std::string bytes;
    if (mp3 && !FileUtils::readFile(path, &bytes)) {
        logf("sound: cannot read \"%s\"; it plays nothing", path.c_str());
        ok = false;
    } else if (mp3) {
        const Mp3Check::Result r = Mp3Check::check(bytes);
        if (!r.audio) {
            logf("sound: cannot decode \"%s\": %s; it plays nothing", path.c_str(),
                 r.problem.c_str());
            ok = false;
        } else if (!r.problem.empty()) {
            logf("sound: \"%s\" is damaged: %s; what decodes of it plays", path.c_str(),
                 r.problem.c_str());
        }
    }
    checked_.emplace(path, ok);
    return ok;
}

// Preloading counts as no start. It also settles the damage check early, so a later play finds the
// verdict stored.
void SoundPlayer::preloadBackgroundMusic(const std::string& file) {
    std::string path = find(file);
    if (!path.empty()) device_->preloadMusic(path);
}

void SoundPlayer::playBackgroundMusic(const std::string& file, bool loop) {
    ++counts_[file];
    std::string path = find(file);
    // The channel follows the request even when the new track cannot play.
    if (path.empty()) {
        device_->stopMusic();
        return;
    }
    device_->playMusic(path, loop);
}

void SoundPlayer::stopBackgroundMusic() {
    device_->stopMusic();
}

void SoundPlayer::pauseBackgroundMusic() {
    device_->pauseMusic();
}

void SoundPlayer::resumeBackgroundMusic() {
    device_->resumeMusic();
}

SoundState SoundPlayer::getBackgroundMusicState() const {
    return device_->musicState();
}

void SoundPlayer::setBackgroundMusicVolume(float volume) {
    // The clamped value is what is kept: 1.5 is stored as 1 and -0.2 as 0.
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    device_->setMusicVolume(musicVolume_);
}

void SoundPlayer::preloadEffect(const std::string& file) {
    std::string path = find(file);
    if (!path.empty()) device_->preloadEffect(path);
}

SoundHandle SoundPlayer::playEffect(const std::string& file, bool loop) {
    ++counts_[file];
    std::string path = find(file);
    if (path.empty()) return kNoSound;
    // A handle is used up even if the device refuses the sound: after handle 4, a refused start
    // takes 5 and returns kNoSound, and the next start gets 6. A file that find() rejects uses
    // none.
    SoundHandle handle = ++lastHandle_;
    return device_->playEffect(handle, path, loop) ? handle : kNoSound;
}

void SoundPlayer::stopEffect(SoundHandle handle) {
    device_->stopEffect(handle);
}

void SoundPlayer::pauseEffect(SoundHandle handle) {
    device_->pauseEffect(handle);
}

void SoundPlayer::resumeEffect(SoundHandle handle) {
    device_->resumeEffect(handle);
}

SoundState SoundPlayer::getEffectState(SoundHandle handle) const {
    return device_->effectState(handle);
}

std::vector<SoundHandle> SoundPlayer::getActiveEffects() const {
    return device_->activeEffects();
}

void SoundPlayer::stopAllEffects() {
    device_->stopAllEffects();
}

void SoundPlayer::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    device_->setEffectsVolume(effectsVolume_);
}

void SoundPlayer::pauseAll() {
    // Without this, a second call would also pause sounds started since the first.
    if (hostPaused_) return;
    hostPaused_ = true;
    if (device_->musicState() == SoundState::Playing) {
        device_->pauseMusic();
        hostPausedMusic_ = true;
    }
    for (SoundHandle handle : device_->activeEffects()) {
        // The active list includes paused effects. With 3 playing and 5 paused by the game, only 3
        // is recorded, so resumeAll() leaves 5 paused.
        if (device_->effectState(handle) != SoundState::Playing) continue;
        device_->pauseEffect(handle);
        hostPausedEffects_.push_back(handle);
    }
}

void SoundPlayer::resumeAll() {
    if (!hostPaused_) return;
    if (hostPausedMusic_) device_->resumeMusic();
    // A handle that ended meanwhile reads Stopped and resumes nothing.
    for (SoundHandle handle : hostPausedEffects_) device_->resumeEffect(handle);
    hostPaused_ = false;
    hostPausedMusic_ = false;
    hostPausedEffects_.clear();
}

}  // namespace zv
