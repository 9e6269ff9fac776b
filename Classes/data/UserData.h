// The game's only gateway to persistent values: one getter and one setter per stored key.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/store/SettingsStore.h"

// Stateless: every getter reads the process-wide settings store and every setter writes it
// at once, durably. Absent keys read as their defaults. A failed write is logged by the store
// and the game goes on; nothing here reports an error.
class UserData {
public:
    // Board blobs, stored byte for byte.
    using Blob = std::vector<uint8_t>;

    // Makes the writes done while it lives (through any setter) one transaction: all of them
    // survive a crash or none does. Used where several values must agree, as in a saved board.
    // commit() tells whether they were stored.
    using Batch = zv::SettingsStore::Transaction;

    static bool isFirstFlag();
    static void setFirstFlag(bool value);
    static bool isInGame();
    static void setAdInGame(bool value);
    static bool getInGame();
    static void setInGame(bool value);
    static bool IsFirstInOver();
    static void setFirstOver(bool value);
    static bool IsNewRecord();
    static void setNewRecord(bool value);
    static bool getLuckyVideo();
    static void setLuckyVideo(bool value);
    static bool getFirstUsedFlag();
    static void setFirstUsedFlag(bool value);
    static bool getGiftBagFlag();
    static void setGiftBagFlag(bool value);
    static bool getAutoGiftBagFlag();
    static void setAutoGiftBagFlag(bool value);
    static bool getSoundSwitch();
    static void setSoundSwitch(bool value);
    static bool getGameOverFlag();
    static void setGameOverFlag(bool value);
    // The player's wish for less motion on screen (ReducedMotion); off by default.
    static bool getReduceMotion();
    static void setReduceMotion(bool value);

    // Whether the gift of day index `day` (0 to 6) of the sign-in cycle was taken. A negative
    // day logs "day err"; it and a day past 6 read false and write nothing.
    static bool getGiftDay(int day);
    static void setGiftDay(int day, bool taken);

    static int32_t getBestScore();
    static void setBestScore(int32_t value);
    static int32_t getScore();
    static void setScore(int32_t value);
    static int32_t getLevel();
    static void setLevel(int32_t value);
    static int32_t getGold();
    static void setGold(int32_t value);
    static int32_t getDiamond();
    static void setDiamond(int32_t value);
    static int32_t getBomb();
    static void setBomb(int32_t value);
    static int32_t getMissile();
    static void setMissile(int32_t value);
    static int32_t getCross();
    static void setCross(int32_t value);
    static int32_t getSameColor();
    static void setSameColor(int32_t value);
    static int32_t getLoginDays();
    static void setLoginDays(int32_t value);
    // The damage the boss of the saved board has taken: stored with that board, so that a
    // fight resumed goes on from the hit points it had. 0 (a full boss) when never written.
    static int32_t getBossDamage();
    static void setBossDamage(int32_t value);

    // Time stamps as the callers format them ("%ld" decimal digits); "0" when never written.
    static std::string getLoginTime();
    static void setLoginTime(const std::string& value);
    static std::string getLuckyTime();
    static void setLuckyTime(const std::string& value);

    // Empty when never written.
    static Blob getData();
    static void setData(const Blob& value);
    static Blob getIceData();
    static void setIceData(const Blob& value);
    static Blob getLevelIceData();
    static void setLevelIceData(const Blob& value);
    static Blob getLevelIceColorData();
    static void setLevelIceColorData(const Blob& value);

    // Folds what the game stored into the store file and refreshes its backup: at every level
    // end, on going to the background and at exit.
    static void checkpoint();
    // Whether what the game stores is kept (a failing or read-only store is shown to the
    // player).
    static const zv::SettingsStore::Health& storeHealth();

    // One value of a key; `type` tells which member holds it.
    struct Value {
        zv::SettingsStore::Type type = zv::SettingsStore::Type::Bool;
        bool boolValue = false;
        int32_t intValue = 0;
        std::string stringValue;
        Blob blobValue;
    };
    struct Field {
        const char* key;
        Value defaultValue;
    };
    // Every key the functions above use, with its type and default: booleans (the seven gift
    // days in day order after the others), integers, strings, blobs.
    static const std::vector<Field>& fields();
    // Visits every key of fields() in order with its stored value, or its default when never
    // written.
    static void forEachKey(const std::function<void(const char* key, const Value& value)>& visit);
};
