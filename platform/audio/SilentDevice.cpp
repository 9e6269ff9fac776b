/*
 * Tracks the state sounds would have without playing them. Music is a single state value, and
 * looping effects sit in a map by handle. A handle absent from the map reads as stopped, so
 * finished one-shots and stopped loops look alike.
 */
#include "platform/audio/SilentDevice.h"

namespace zv {

bool SilentDevice::playMusic(const std::string& path, bool loop) {
    // Unlooped music also ends a looping track that was playing, since it replaces it and is over
    // at once.
    musicState_ = loop ? SoundState::Playing : SoundState::Stopped;
    return true;
}

void SilentDevice::pauseMusic() {
    // Only playing music can become paused, so a pause and resume cannot revive a stopped track.
    if (musicState_ == SoundState::Playing) musicState_ = SoundState::Paused;
}

void SilentDevice::resumeMusic() {
    if (musicState_ == SoundState::Paused) musicState_ = SoundState::Playing;
}

bool SilentDevice::playEffect(SoundHandle handle, const std::string& path, bool loop) {
    if (loop) loops_[handle] = SoundState::Playing;
    return true;
}

void SilentDevice::pauseEffect(SoundHandle handle) {
    auto it = loops_.find(handle);
    if (it != loops_.end()) it->second = SoundState::Paused;
}

void SilentDevice::resumeEffect(SoundHandle handle) {
    auto it = loops_.find(handle);
    if (it != loops_.end()) it->second = SoundState::Playing;
}

SoundState SilentDevice::effectState(SoundHandle handle) const {
    auto it = loops_.find(handle);
    return it == loops_.end() ? SoundState::Stopped : it->second;
}

std::vector<SoundHandle> SilentDevice::activeEffects() const {
    std::vector<SoundHandle> handles;
    handles.reserve(loops_.size());
    // The map iterates by ascending key, which gives the increasing order the interface promises.
    for (const auto& entry : loops_) handles.push_back(entry.first);
    return handles;
}

}  // namespace zv
