/*
 * Gives each saved value a typed getter and setter over the process-wide zv::SettingsStore. Calls
 * go through small helpers, one pair per type, that add the key's default on reads; no value is
 * cached here, so the store is the single source. The same keys are gathered in tables from which
 * fields() builds a list of names, types and defaults, and forEachKey walks that list to read the
 * current values. A new setting therefore needs its key, its accessors and an entry in the
 * matching table, or the walk passes it by.
 */
#include "data/UserData.h"

#include "platform/base/Log.h"

namespace {

using Type = zv::SettingsStore::Type;

// Flags carry their own default because it differs from key to key; integers and strings share one
// default per type.
struct BoolKey {
    const char* key;
    bool defaultValue;
};

// The key text is what finds a value saved earlier, so it must stay exactly as spelled, here and
// in the lists below. A changed key no longer reaches what was stored under the old one.
constexpr BoolKey kFirstFlag{"user_data_game_firstflag", true};
// Not to be confused with kInGame on the next line: isInGame and setAdInGame use this key,
// getInGame and setInGame the other, and their defaults are opposite.
constexpr BoolKey kAdInGame{"user_data_game_ingame", false};
constexpr BoolKey kInGame{"user_data_ingame", true};
constexpr BoolKey kFirstOver{"user_data_firat_over", true};
constexpr BoolKey kNewRecord{"user_data_new_record", false};
constexpr BoolKey kLuckyVideo{"user_data_lucky_video", false};
constexpr BoolKey kFirstUsed{"user_data_first_used", true};
constexpr BoolKey kGiftBag{"user_data_giftbag_flag", false};
constexpr BoolKey kAutoGiftBag{"user_data_autogiftbag_flag", false};
constexpr BoolKey kSoundSwitch{"user_data_sound_switch", true};
constexpr BoolKey kGameOver{"user_data_game_over", true};
constexpr BoolKey kReduceMotion{"user_data_reduce_motion", false};

// Sizes the key array and bounds the range check together. Raising it without adding keys would
// compile but leave null pointers at the end of the array.
constexpr int kGiftDays = 7;
// Day index d uses the key numbered d + 1.
constexpr const char* kGiftDayKeys[kGiftDays] = {
    "user_data_day1_gift", "user_data_day2_gift", "user_data_day3_gift", "user_data_day4_gift",
    "user_data_day5_gift", "user_data_day6_gift", "user_data_day7_gift"};
constexpr bool kGiftDayDefault = false;

constexpr int32_t kIntDefault = 0;
constexpr const char* kBestScore = "user_data_best_score";
constexpr const char* kScore = "user_data_game_score";
constexpr const char* kLevel = "user_data_game_lev";
constexpr const char* kGold = "user_data_gold";
constexpr const char* kDiamond = "user_data_diamond";
constexpr const char* kBomb = "user_data_tool_bomb";
constexpr const char* kMissile = "user_data_tool_missile";
constexpr const char* kCross = "user_data_tool_cross";
constexpr const char* kSameColor = "user_data_tool_samecolor";
constexpr const char* kLoginDays = "user_data_login_day";
constexpr const char* kBossDamage = "user_data_boss_damage";

// An unset string is the digit 0, not an empty text, so testing for empty does not tell whether a
// value was ever saved.
constexpr const char* kStringDefault = "0";
constexpr const char* kLoginTime = "user_data_login_time";
constexpr const char* kLuckyTime = "user_data_lucky_time";

// Blobs have no default constant: getBlob asks the store without one.
constexpr const char* kData = "user_data_game_data";
constexpr const char* kIce = "user_data_ice";
constexpr const char* kLevelIce = "user_data_level_ice";
constexpr const char* kLevelIceColor = "user_data_level_ice_color";

// These tables serve only fields(); the accessors use the constants directly. A key left out here
// still loads and saves but is missing from the list. Gift days are absent because they have their
// own array.
const BoolKey kBoolKeys[] = {kFirstFlag,   kAdInGame,    kInGame,    kFirstOver,
                             kNewRecord,   kLuckyVideo,  kFirstUsed, kGiftBag,
                             kAutoGiftBag, kSoundSwitch, kGameOver,  kReduceMotion};
const char* const kIntKeys[] = {kBestScore, kScore, kLevel,     kGold,      kDiamond,   kBomb,
                                kMissile,   kCross, kSameColor, kLoginDays, kBossDamage};
const char* const kStringKeys[] = {kLoginTime, kLuckyTime};
const char* const kBlobKeys[] = {kData, kIce, kLevelIce, kLevelIceColor};

zv::SettingsStore& store() {
    return zv::SettingsStore::getInstance();
}

bool getBool(const BoolKey& k) {
    return store().getBool(k.key, k.defaultValue);
}
void setBool(const BoolKey& k, bool value) {
    store().setBool(k.key, value);
}
int32_t getInt(const char* key) {
    return store().getInt(key, kIntDefault);
}
void setInt(const char* key, int32_t value) {
    store().setInt(key, value);
}
std::string getString(const char* key) {
    return store().getString(key, kStringDefault);
}
void setString(const char* key, const std::string& value) {
    store().setString(key, value);
}
UserData::Blob getBlob(const char* key) {
    return store().getBlob(key);
}
void setBlob(const char* key, const UserData::Blob& value) {
    store().setBlob(key, value);
}

// Day indexes outside the cycle are refused; only a negative one is reported.
bool giftDayInRange(int day) {
    if (day < 0) {
        zv::log("day err");
        return false;
    }
    // Day 6 passes and selects the key numbered 7; day 7 is refused silently, while day -1 is
    // refused with a log line.
    return day < kGiftDays;
}

UserData::Value boolValue(bool v) {
    UserData::Value value;
    value.type = Type::Bool;
    value.boolValue = v;
    return value;
}

// Meant for the types with one shared default; flags go through boolValue instead. A blob keeps
// the content that a new Value starts with.
UserData::Value typedValue(Type type) {
    UserData::Value value;
    value.type = type;
    if (type == Type::Int) value.intValue = kIntDefault;
    if (type == Type::String) value.stringValue = kStringDefault;
    return value;
}

}  // namespace

bool UserData::isFirstFlag() {
    return getBool(kFirstFlag);
}
void UserData::setFirstFlag(bool value) {
    setBool(kFirstFlag, value);
}
// Reads kAdInGame, so its partner is setAdInGame, not setInGame.
bool UserData::isInGame() {
    return getBool(kAdInGame);
}
void UserData::setAdInGame(bool value) {
    setBool(kAdInGame, value);
}
bool UserData::getInGame() {
    return getBool(kInGame);
}
void UserData::setInGame(bool value) {
    setBool(kInGame, value);
}
bool UserData::IsFirstInOver() {
    return getBool(kFirstOver);
}
void UserData::setFirstOver(bool value) {
    setBool(kFirstOver, value);
}
bool UserData::IsNewRecord() {
    return getBool(kNewRecord);
}
void UserData::setNewRecord(bool value) {
    setBool(kNewRecord, value);
}
bool UserData::getLuckyVideo() {
    return getBool(kLuckyVideo);
}
void UserData::setLuckyVideo(bool value) {
    setBool(kLuckyVideo, value);
}
bool UserData::getFirstUsedFlag() {
    return getBool(kFirstUsed);
}
void UserData::setFirstUsedFlag(bool value) {
    setBool(kFirstUsed, value);
}
bool UserData::getGiftBagFlag() {
    return getBool(kGiftBag);
}
void UserData::setGiftBagFlag(bool value) {
    setBool(kGiftBag, value);
}
bool UserData::getAutoGiftBagFlag() {
    return getBool(kAutoGiftBag);
}
void UserData::setAutoGiftBagFlag(bool value) {
    setBool(kAutoGiftBag, value);
}
bool UserData::getSoundSwitch() {
    return getBool(kSoundSwitch);
}
void UserData::setSoundSwitch(bool value) {
    setBool(kSoundSwitch, value);
}
bool UserData::getGameOverFlag() {
    return getBool(kGameOver);
}
void UserData::setGameOverFlag(bool value) {
    setBool(kGameOver, value);
}
bool UserData::getReduceMotion() {
    return getBool(kReduceMotion);
}
void UserData::setReduceMotion(bool value) {
    setBool(kReduceMotion, value);
}

bool UserData::getGiftDay(int day) {
    // A refused day answers false, the same as a gift not yet taken, so the result alone does not
    // show that the index was out of range.
    if (!giftDayInRange(day)) return false;
    return store().getBool(kGiftDayKeys[day], kGiftDayDefault);
}

void UserData::setGiftDay(int day, bool taken) {
    // The check must come before the array access; a refused day writes nothing.
    if (!giftDayInRange(day)) return;
    store().setBool(kGiftDayKeys[day], taken);
}

// The integer accessors from here on neither clamp nor compare. setBestScore with a lower number
// replaces a higher one, and a negative amount is passed on as given, so callers must apply such
// rules first.
int32_t UserData::getBestScore() {
    return getInt(kBestScore);
}
void UserData::setBestScore(int32_t value) {
    setInt(kBestScore, value);
}
int32_t UserData::getScore() {
    return getInt(kScore);
}
void UserData::setScore(int32_t value) {
    setInt(kScore, value);
}
int32_t UserData::getLevel() {
    return getInt(kLevel);
}
void UserData::setLevel(int32_t value) {
    setInt(kLevel, value);
}
int32_t UserData::getGold() {
    return getInt(kGold);
}
void UserData::setGold(int32_t value) {
    setInt(kGold, value);
}
int32_t UserData::getDiamond() {
    return getInt(kDiamond);
}
void UserData::setDiamond(int32_t value) {
    setInt(kDiamond, value);
}
int32_t UserData::getBomb() {
    return getInt(kBomb);
}
void UserData::setBomb(int32_t value) {
    setInt(kBomb, value);
}
int32_t UserData::getMissile() {
    return getInt(kMissile);
}
void UserData::setMissile(int32_t value) {
    setInt(kMissile, value);
}
int32_t UserData::getCross() {
    return getInt(kCross);
}
void UserData::setCross(int32_t value) {
    setInt(kCross, value);
}
int32_t UserData::getSameColor() {
    return getInt(kSameColor);
}
void UserData::setSameColor(int32_t value) {
    setInt(kSameColor, value);
}
int32_t UserData::getLoginDays() {
    return getInt(kLoginDays);
}
void UserData::setLoginDays(int32_t value) {
    setInt(kLoginDays, value);
}
int32_t UserData::getBossDamage() {
    return getInt(kBossDamage);
}
void UserData::setBossDamage(int32_t value) {
    setInt(kBossDamage, value);
}

// Both times are handled as plain text; their format is left to the callers and is not checked
// here.
std::string UserData::getLoginTime() {
    return getString(kLoginTime);
}
void UserData::setLoginTime(const std::string& value) {
    setString(kLoginTime, value);
}
std::string UserData::getLuckyTime() {
    return getString(kLuckyTime);
}
void UserData::setLuckyTime(const std::string& value) {
    setString(kLuckyTime, value);
}

// Blobs pass through uninterpreted, and each getter returns its own copy, so changing the result
// has no effect until it is handed to the setter.
UserData::Blob UserData::getData() {
    return getBlob(kData);
}
void UserData::setData(const Blob& value) {
    setBlob(kData, value);
}
UserData::Blob UserData::getIceData() {
    return getBlob(kIce);
}
void UserData::setIceData(const Blob& value) {
    setBlob(kIce, value);
}
UserData::Blob UserData::getLevelIceData() {
    return getBlob(kLevelIce);
}
void UserData::setLevelIceData(const Blob& value) {
    setBlob(kLevelIce, value);
}
UserData::Blob UserData::getLevelIceColorData() {
    return getBlob(kLevelIceColor);
}
void UserData::setLevelIceColorData(const Blob& value) {
    setBlob(kLevelIceColor, value);
}

void UserData::checkpoint() {
    store().checkpoint();
}

const zv::SettingsStore::Health& UserData::storeHealth() {
    return store().health();
}

const std::vector<UserData::Field>& UserData::fields() {
    // Built on the first call and then kept for the whole process. It holds 36 entries: 12 flags,
    // 7 gift days, 11 integers, 2 strings and 4 blobs, in that order, which is also the order in
    // which forEachKey visits them.
    static const std::vector<Field> all = [] {
        std::vector<Field> list;
        for (const BoolKey& k : kBoolKeys) list.push_back({k.key, boolValue(k.defaultValue)});
        for (const char* key : kGiftDayKeys) list.push_back({key, boolValue(kGiftDayDefault)});
        for (const char* key : kIntKeys) list.push_back({key, typedValue(Type::Int)});
        for (const char* key : kStringKeys) list.push_back({key, typedValue(Type::String)});
        for (const char* key : kBlobKeys) list.push_back({key, typedValue(Type::Blob)});
        return list;
    }();
    return all;
}

void UserData::forEachKey(const std::function<void(const char* key, const Value& value)>& visit) {
    for (const Field& field : fields()) {
        // Starting from a copy of the default sets the type tag, so each case below has to replace
        // only the one member that belongs to that type.
        Value value = field.defaultValue;
        const Value& d = field.defaultValue;
        // There is no default branch: a type added to the store without a case here would reach
        // the visitor with its default instead of the saved value.
        switch (d.type) {
            case Type::Bool:
                value.boolValue = store().getBool(field.key, d.boolValue);
                break;
            case Type::Int:
                value.intValue = store().getInt(field.key, d.intValue);
                break;
            case Type::String:
                value.stringValue = store().getString(field.key, d.stringValue);
                break;
            case Type::Blob:
                value.blobValue = store().getBlob(field.key, d.blobValue);
                break;
        }
        // The value lives only for this turn of the loop, so a visitor that keeps it must copy it.
        // The walk follows the fixed field list, so a visitor may call setters; keys still to come
        // are read after that change.
        visit(field.key, value);
    }
}
