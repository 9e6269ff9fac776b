// The sound files of the game, by the names the resource search folders find them under.
#pragma once

// Gives each sound file one constant, so that the code naming a sound shares a single spelling of
// it. They are plain char pointers: == between two of them compares addresses, not text. The names
// hold a dot, which DumpExpectation's path lookup allows for.
inline constexpr const char* s_music_music_bg = "music.mp3";
inline constexpr const char* s_music_home = "home.mp3";
// The capital B counts on a file system that tells case apart.
inline constexpr const char* s_music_overlayer = "winBg.mp3";
inline constexpr const char* s_music_effect_lucky = "lucky.mp3";
inline constexpr const char* s_music_effect_click = "click.mp3";
inline constexpr const char* s_music_effect_buy = "buy.mp3";
inline constexpr const char* s_music_effect_bomb = "bomb.mp3";
inline constexpr const char* s_music_effect_bomb_create = "bomb_create.mp3";
inline constexpr const char* s_music_effect_missile = "missile.mp3";
// The file name has an underscore that the constant lacks.
inline constexpr const char* s_music_effect_icebomb = "ice_bomb.mp3";
inline constexpr const char* s_music_effect_shatter = "shatter.mp3";
inline constexpr const char* s_music_effect_fly = "fly.mp3";
// The number is part of a fixed name, so a further combo sound needs its own constant.
inline constexpr const char* s_music_effect_combo1 = "combo_1.mp3";
inline constexpr const char* s_music_effect_combo2 = "combo_2.mp3";
inline constexpr const char* s_music_effect_combo3 = "combo_3.mp3";
// These numbers are padded to two digits, unlike those of the combo files.
inline constexpr const char* s_music_firework1 = "fireworks_01.mp3";
inline constexpr const char* s_music_firework2 = "fireworks_02.mp3";
inline constexpr const char* s_music_firework3 = "fireworks_03.mp3";
inline constexpr const char* s_music_effect_boss_bomb = "boss_bomb.mp3";
inline constexpr const char* s_music_effect_boss_hurt = "boss_hurt.mp3";
inline constexpr const char* s_music_effect_boss_show = "boss_show.mp3";
inline constexpr const char* s_music_effect_almostlevel = "almostlevel.mp3";
inline constexpr const char* s_music_effect_relivenow = "relivenow.mp3";
inline constexpr const char* s_music_effect_firstRecord = "firstRecord.mp3";
inline constexpr const char* s_music_effect_newRecord = "newRecord.mp3";
// Preloaded only: no operation plays these.
inline constexpr const char* s_music_effect_crush = "crush.mp3";
// The constant says land, the file landing.
inline constexpr const char* s_music_effect_land = "landing.mp3";
inline constexpr const char* s_music_effect_level = "level.mp3";
inline constexpr const char* s_music_effect_bullet = "bullet.mp3";
