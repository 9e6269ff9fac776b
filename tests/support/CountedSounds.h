// The sound player in its counting form and a fresh sound gateway, for the tests of screens.
#pragma once

#include <string>

#include "platform/audio/SoundPlayer.h"
#include "state/Audio.h"

// Every fixture that plays the game's sounds starts and stops them here, so that no test hears
// the sounds or the settings of the one before.
class CountedSounds {
public:
    // Counting from nothing, with a fresh gateway (which reads the sound settings anew).
    static void start() {
        restart();
        Audio::resetInstance();
    }
    // Counting from nothing again, within one test (between the cases of a table).
    static void restart() {
        zv::SoundPlayer::getInstance().reset();
        zv::SoundPlayer::getInstance().init(true);
    }
    static void stop() {
        Audio::resetInstance();
        zv::SoundPlayer::getInstance().reset();
    }
    // Starts of `sound` since the last (re)start.
    static int plays(const std::string& sound) {
        return zv::SoundPlayer::getInstance().playCount(sound);
    }
};
