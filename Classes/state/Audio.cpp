/*
 * Passes the game's sound requests to the platform's SoundPlayer. In-game music uses the player's
 * background channel; all other sounds are effects, and those that must be stoppable one by one
 * keep their handle in a member. The switch lives in m_soundOpened and in UserData, and
 * setSoundSwitch writes both. No play method looks at it, so callers have to ask first.
 */
#include "state/Audio.h"

#include "data/UserData.h"
#include "platform/audio/SoundPlayer.h"

namespace {
constexpr float kMusicVolume = 0.72f;
constexpr float kEffectsVolume = 0.8f;

// Switch types: where the switch was turned on from.
constexpr int kFromMainMenu = 1;
constexpr int kFromPauseMenu = 2;

// In the order of n, and as long as kFireworks: playFireWork1 checks n against that constant, not
// against this array.
const char* const kFireworkFiles[] = {s_music_firework1, s_music_firework2, s_music_firework3};

zv::SoundPlayer& player() {
    return zv::SoundPlayer::getInstance();
}
}  // namespace

Audio* Audio::m_instance = nullptr;

Audio* Audio::getInstance() {
    if (!m_instance) m_instance = new Audio();
    return m_instance;
}

void Audio::resetInstance() {
    delete m_instance;
    m_instance = nullptr;
}

Audio::Audio() : m_soundOpened(true) {
    // The store is read only here; later changes go through setSoundSwitch, which keeps the member
    // and the store equal.
    m_soundOpened = UserData::getSoundSwitch();
}

void Audio::preLoad() {
    // The one file loaded as background music, because playBGM plays it on that channel. The home
    // and game-over music are in the effects list below, since restartLoop plays them as effects.
    player().preloadBackgroundMusic(s_music_music_bg);
    for (const char* file : {s_music_effect_bomb,        s_music_effect_bomb_create,
                             s_music_effect_crush,       s_music_effect_click,
                             s_music_effect_land,        s_music_effect_fly,
                             s_music_effect_level,       s_music_effect_shatter,
                             s_music_effect_missile,     s_music_effect_buy,
                             s_music_effect_icebomb,     s_music_effect_combo1,
                             s_music_effect_combo2,      s_music_effect_combo3,
                             s_music_effect_lucky,       s_music_home,
                             s_music_overlayer,          s_music_firework1,
                             s_music_firework2,          s_music_firework3,
                             s_music_effect_boss_bomb,   s_music_effect_boss_hurt,
                             s_music_effect_boss_show,   s_music_effect_bullet,
                             s_music_effect_almostlevel, s_music_effect_firstRecord,
                             s_music_effect_newRecord,   s_music_effect_relivenow})
        player().preloadEffect(file);
    player().setBackgroundMusicVolume(kMusicVolume);
    player().setEffectsVolume(kEffectsVolume);
}

void Audio::setSoundSwitch(bool on, int type) {
    m_soundOpened = on;
    UserData::setSoundSwitch(on);
    if (on) {
        if (type == kFromMainMenu)
            playHomeMusic();
        else if (type == kFromPauseMenu)
            playBGM();
        return;
    }
    // Both calls are needed: stopBGM reaches only the background channel, while the home and
    // game-over loops are effects and end with stopAllEffects.
    stopBGM();
    player().stopAllEffects();
}

void Audio::playBGM() {
    player().playBackgroundMusic(s_music_music_bg, true);
}

void Audio::stopBGM() {
    player().stopBackgroundMusic();
}

void Audio::restartLoop(const char* file, zv::SoundHandle* kept) {
    // Stopping comes first because the next line overwrites the handle; the old loop would
    // otherwise play on with nothing left to stop it by. Before the first play the handle is
    // kNoSound.
    player().stopEffect(*kept);
    *kept = player().playEffect(file, true);
}

void Audio::playHomeMusic() {
    restartLoop(s_music_home, &m_homeMusicId);
}

void Audio::stopHomeMusic() {
    player().stopEffect(m_homeMusicId);
}

void Audio::playOverMusic() {
    restartLoop(s_music_overlayer, &m_overMusicId);
}

void Audio::stopOverMusic() {
    player().stopEffect(m_overMusicId);
}

void Audio::playLuckyMusic() {
    // Not looped and not stopped first: a second play overlaps the first, and stopLuckyMusic then
    // reaches only the newer one.
    m_luckyMusicId = player().playEffect(s_music_effect_lucky, false);
}

void Audio::stopLuckyMusic() {
    player().stopEffect(m_luckyMusicId);
}

void Audio::playFireWork1(int n) {
    if (n < 1 || n > kFireworks) return;
    // n counts from 1 and the arrays from 0: n = 2 plays kFireworkFiles[1] and keeps its handle in
    // slot 1. The check above keeps n = 0 or 4 from indexing outside them.
    m_fireworkIds[n - 1] = player().playEffect(kFireworkFiles[n - 1], false);
}

void Audio::stopFireWork1(int n) {
    if (n < 1 || n > kFireworks) return;
    player().stopEffect(m_fireworkIds[n - 1]);
}

// The handle is dropped, so such a sound runs to its end unless stopAllEffects cuts it off.
void Audio::playOnce(const char* file) {
    player().playEffect(file, false);
}

// The methods from here on each play one file through playOnce. Their files are all in preLoad's
// list, so a new sound needs an entry there as well to be preloaded.
void Audio::playClick() {
    playOnce(s_music_effect_click);
}
void Audio::playBuy() {
    playOnce(s_music_effect_buy);
}
void Audio::playBomb() {
    playOnce(s_music_effect_bomb);
}
void Audio::playMissile() {
    playOnce(s_music_effect_missile);
}
void Audio::playIceBomb() {
    playOnce(s_music_effect_icebomb);
}
void Audio::playShatter() {
    playOnce(s_music_effect_shatter);
}
void Audio::playFly() {
    playOnce(s_music_effect_fly);
}
void Audio::playCombo1() {
    playOnce(s_music_effect_combo1);
}
void Audio::playCombo2() {
    playOnce(s_music_effect_combo2);
}
void Audio::playCombo3() {
    playOnce(s_music_effect_combo3);
}
void Audio::playBossBomb() {
    playOnce(s_music_effect_boss_bomb);
}
void Audio::playBossHurt() {
    playOnce(s_music_effect_boss_hurt);
}
void Audio::playBossShow() {
    playOnce(s_music_effect_boss_show);
}
void Audio::playAlmostLevel() {
    playOnce(s_music_effect_almostlevel);
}
void Audio::playReliveNow() {
    playOnce(s_music_effect_relivenow);
}
void Audio::playFirstRecord() {
    playOnce(s_music_effect_firstRecord);
}
void Audio::playNewRecord() {
    playOnce(s_music_effect_newRecord);
}
