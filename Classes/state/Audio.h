// The game's single point of sound: one operation per sound, and the persistent music switch.
#pragma once

#include "platform/audio/SoundDevice.h"
#include "state/SoundNames.h"

// The switch gates music only, and only through the callers: the background, home and
// game-over music are started by screens that ask isSoundOpened() first. Effects, the wheel
// sound and the fireworks play whatever the switch says.
//
// The home and game-over music are looping effects, kept by handle so that they can be
// stopped; a second play of either replaces the one that sounds, so exactly one copy loops
// and its stop always reaches it.
//
// Created on first use and never destroyed; main thread only.
class Audio {
public:
    static Audio* getInstance();
    // Drops the instance so the next getInstance() builds a fresh one from the store (tests).
    static void resetInstance();

    // Preloads every sound and sets the volumes; once at start-up, after the search folders.
    void preLoad();

    bool isSoundOpened() const { return m_soundOpened; }
    // Sets and stores the switch. Switching on with type 1 (main menu) starts the home music,
    // with type 2 (pause menu) the in-game music, with any other type nothing; switching off
    // stops the in-game music and every effect that sounds.
    void setSoundSwitch(bool on, int type);

    void playBGM();
    void stopBGM();
    void playHomeMusic();
    void stopHomeMusic();
    void playOverMusic();
    void stopOverMusic();
    void playLuckyMusic();
    void stopLuckyMusic();
    // n = 1, 2 or 3 names the firework sound and the slot its handle is kept in; any other n
    // does nothing.
    void playFireWork1(int n);
    void stopFireWork1(int n);

    void playClick();
    void playBuy();
    void playBomb();
    void playMissile();
    void playIceBomb();
    void playShatter();
    void playFly();
    void playCombo1();
    void playCombo2();
    void playCombo3();
    void playBossBomb();
    void playBossHurt();
    void playBossShow();
    void playAlmostLevel();
    void playReliveNow();
    void playFirstRecord();
    void playNewRecord();

private:
    static constexpr int kFireworks = 3;

    Audio();
    // Plays a looping effect in place of the one `kept` holds, and keeps the new handle.
    void restartLoop(const char* file, zv::SoundHandle* kept);
    void playOnce(const char* file);

    static Audio* m_instance;

    bool m_soundOpened = true;
    zv::SoundHandle m_homeMusicId = zv::kNoSound;
    zv::SoundHandle m_overMusicId = zv::kNoSound;
    zv::SoundHandle m_fireworkIds[kFireworks] = {zv::kNoSound, zv::kNoSound, zv::kNoSound};
    zv::SoundHandle m_luckyMusicId = zv::kNoSound;
};
