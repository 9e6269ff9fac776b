// Helpers for sound tests: sound files under a temporary resource root, synthesised WAV data,
// and a device on which every sound lasts until it is stopped.
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/SoundDevice.h"
#include "platform/base/FileUtils.h"
#include "support/TempDir.h"

// Points the process-wide FileUtils at a fresh root searched through "Music" while it lives.
class SoundFolder {
public:
    SoundFolder() {
        zv::FileUtils& files = zv::FileUtils::getInstance();
        oldRoot_ = files.getResourceRoot();
        oldPaths_ = files.getSearchPaths();
        files.setResourceRoot(dir_.path());
        files.setSearchPaths({"Music"});
    }
    ~SoundFolder() {
        zv::FileUtils& files = zv::FileUtils::getInstance();
        files.setResourceRoot(oldRoot_);
        files.setSearchPaths(oldPaths_);
    }
    SoundFolder(const SoundFolder&) = delete;
    SoundFolder& operator=(const SoundFolder&) = delete;

    // Writes Music/<name> and returns its full path; an MP3 without contents given is a short
    // silent one (silentMp3), so that it reads as whole.
    std::string add(const std::string& name) const;
    std::string add(const std::string& name, const std::string& contents) const {
        return dir_.write("Music/" + name, contents);
    }

private:
    TempDir dir_;
    std::string oldRoot_;
    std::vector<std::string> oldPaths_;
};

// `frames` MPEG-1 layer III frames of silence (128 kbit/s, 44.1 kHz: 417 bytes each, about
// 26 ms), each a valid header over zeros.
inline std::string silentMp3(int frames) {
    std::string frame(417, '\0');
    frame[0] = static_cast<char>(0xFF);
    frame[1] = static_cast<char>(0xFB);
    frame[2] = static_cast<char>(0x90);
    frame[3] = static_cast<char>(0xC4);
    std::string out;
    for (int i = 0; i < frames; ++i) out += frame;
    return out;
}

inline std::string SoundFolder::add(const std::string& name) const {
    const bool mp3 = name.size() > 4 && name.compare(name.size() - 4, 4, ".mp3") == 0;
    return add(name, mp3 ? silentMp3(8) : std::string("sound"));
}

// A mono 16-bit PCM WAV file holding `ms` milliseconds of a quiet 440 Hz tone.
inline std::string toneWav(int ms) {
    const uint32_t rate = 22050;
    const uint32_t frames = rate * static_cast<uint32_t>(ms) / 1000;
    const uint32_t dataBytes = frames * 2;
    std::string out;
    auto u32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&out](uint16_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(dataBytes);
    for (uint32_t i = 0; i < frames; ++i)
        u16(static_cast<uint16_t>(
            static_cast<int16_t>(3000 * std::sin(2 * M_PI * 440.0 * i / rate))));
    return out;
}

// Every effect, one-shot or looping, sounds until it is stopped, so tests can see which
// handle a stop reached. Records what was preloaded, by full path, in order.
class HeldDevice : public zv::SoundDevice {
public:
    struct Effect {
        std::string path;
        zv::SoundState state;
    };

    std::vector<std::string> preloadedMusic;
    std::vector<std::string> preloadedEffects;
    std::map<zv::SoundHandle, Effect> effects;
    zv::SoundState music = zv::SoundState::Stopped;
    float musicVolume = -1;
    float effectsVolume = -1;

    const char* name() const override { return "held"; }
    bool isSilent() const override { return true; }
    bool preloadMusic(const std::string& path) override {
        preloadedMusic.push_back(path);
        return true;
    }
    bool playMusic(const std::string& path, bool loop) override {
        music = zv::SoundState::Playing;
        return true;
    }
    void stopMusic() override { music = zv::SoundState::Stopped; }
    void pauseMusic() override {
        if (music == zv::SoundState::Playing) music = zv::SoundState::Paused;
    }
    void resumeMusic() override {
        if (music == zv::SoundState::Paused) music = zv::SoundState::Playing;
    }
    zv::SoundState musicState() const override { return music; }
    void setMusicVolume(float volume) override { musicVolume = volume; }

    bool preloadEffect(const std::string& path) override {
        preloadedEffects.push_back(path);
        return true;
    }
    bool playEffect(zv::SoundHandle handle, const std::string& path, bool loop) override {
        effects[handle] = {path, zv::SoundState::Playing};
        return true;
    }
    void stopEffect(zv::SoundHandle handle) override { effects.erase(handle); }
    void pauseEffect(zv::SoundHandle handle) override {
        auto it = effects.find(handle);
        if (it != effects.end()) it->second.state = zv::SoundState::Paused;
    }
    void resumeEffect(zv::SoundHandle handle) override {
        auto it = effects.find(handle);
        if (it != effects.end()) it->second.state = zv::SoundState::Playing;
    }
    zv::SoundState effectState(zv::SoundHandle handle) const override {
        auto it = effects.find(handle);
        return it == effects.end() ? zv::SoundState::Stopped : it->second.state;
    }
    std::vector<zv::SoundHandle> activeEffects() const override {
        std::vector<zv::SoundHandle> handles;
        for (const auto& entry : effects) handles.push_back(entry.first);
        return handles;
    }
    void stopAllEffects() override { effects.clear(); }
    void setEffectsVolume(float volume) override { effectsVolume = volume; }

    // File names (without folders) of the effects now sounding, in start order.
    std::vector<std::string> sounding() const {
        std::vector<std::string> names;
        for (const auto& entry : effects)
            names.push_back(entry.second.path.substr(entry.second.path.rfind('/') + 1));
        return names;
    }
};
