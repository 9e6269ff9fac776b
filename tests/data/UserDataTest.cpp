/*
 * Checks that each UserData getter and setter pair works on its own key in the process-wide
 * SettingsStore. Tables hold the key, getter and setter of each setting by type, and the tests
 * loop over them, comparing what UserData returns with what the store holds under the literal key.
 * The fixture opens the store on a temporary folder and closes it afterwards; reopening it on the
 * same folder within a test shows what was really saved. The table order matters, since the key
 * list test compares position by position.
 */
#include "data/UserData.h"

#include <gtest/gtest.h>

#include <set>

#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using zv::SettingsStore;

// Each test gets a fresh store of its own as the process-wide one.
class UserDataTest : public ::testing::Test {
protected:
    // If the store does not open, the fatal failure makes the framework skip the test body, so no
    // test writes to a store that is not its own.
    void SetUp() override { ASSERT_TRUE(store().open(dir_.path())); }
    void TearDown() override { store().close(); }
    static SettingsStore& store() { return SettingsStore::getInstance(); }

    TempDir dir_;
};

// Only this table carries a default per row, as switches differ; integers, strings and blobs each
// share one default across their type.
struct BoolRow {
    const char* key;
    bool (*get)();
    void (*set)(bool);
    bool defaultValue;
};
// Keys are written out as stored, so a changed spelling in UserData fails here instead of silently
// losing saved values. Mind the similar pairs: isInGame goes with setAdInGame, while getInGame
// goes with setInGame, under a different key.
const BoolRow kBools[] = {
    {"user_data_game_firstflag", UserData::isFirstFlag, UserData::setFirstFlag, true},
    {"user_data_game_ingame", UserData::isInGame, UserData::setAdInGame, false},
    {"user_data_ingame", UserData::getInGame, UserData::setInGame, true},
    {"user_data_firat_over", UserData::IsFirstInOver, UserData::setFirstOver, true},
    {"user_data_new_record", UserData::IsNewRecord, UserData::setNewRecord, false},
    {"user_data_lucky_video", UserData::getLuckyVideo, UserData::setLuckyVideo, false},
    {"user_data_first_used", UserData::getFirstUsedFlag, UserData::setFirstUsedFlag, true},
    {"user_data_giftbag_flag", UserData::getGiftBagFlag, UserData::setGiftBagFlag, false},
    {"user_data_autogiftbag_flag", UserData::getAutoGiftBagFlag, UserData::setAutoGiftBagFlag,
     false},
    {"user_data_sound_switch", UserData::getSoundSwitch, UserData::setSoundSwitch, true},
    {"user_data_game_over", UserData::getGameOverFlag, UserData::setGameOverFlag, true},
    {"user_data_reduce_motion", UserData::getReduceMotion, UserData::setReduceMotion, false},
};

struct IntRow {
    const char* key;
    int32_t (*get)();
    void (*set)(int32_t);
};
const IntRow kInts[] = {
    {"user_data_best_score", UserData::getBestScore, UserData::setBestScore},
    {"user_data_game_score", UserData::getScore, UserData::setScore},
    {"user_data_game_lev", UserData::getLevel, UserData::setLevel},
    {"user_data_gold", UserData::getGold, UserData::setGold},
    {"user_data_diamond", UserData::getDiamond, UserData::setDiamond},
    {"user_data_tool_bomb", UserData::getBomb, UserData::setBomb},
    {"user_data_tool_missile", UserData::getMissile, UserData::setMissile},
    {"user_data_tool_cross", UserData::getCross, UserData::setCross},
    {"user_data_tool_samecolor", UserData::getSameColor, UserData::setSameColor},
    {"user_data_login_day", UserData::getLoginDays, UserData::setLoginDays},
    {"user_data_boss_damage", UserData::getBossDamage, UserData::setBossDamage},
};

// An unset string reads as "0", not as an empty string.
struct StringRow {
    const char* key;
    std::string (*get)();
    void (*set)(const std::string&);
};
const StringRow kStrings[] = {
    {"user_data_login_time", UserData::getLoginTime, UserData::setLoginTime},
    {"user_data_lucky_time", UserData::getLuckyTime, UserData::setLuckyTime},
};

struct BlobRow {
    const char* key;
    UserData::Blob (*get)();
    void (*set)(const UserData::Blob&);
};
const BlobRow kBlobs[] = {
    {"user_data_game_data", UserData::getData, UserData::setData},
    {"user_data_ice", UserData::getIceData, UserData::setIceData},
    {"user_data_level_ice", UserData::getLevelIceData, UserData::setLevelIceData},
    {"user_data_level_ice_color", UserData::getLevelIceColorData, UserData::setLevelIceColorData},
};

// Days count from 0 in the code but from 1 in the key: day 2 is stored as "user_data_day3_gift",
// and day 6 as day7.
std::string giftKey(int day) {
    return "user_data_day" + std::to_string(day + 1) + "_gift";
}

// Makes 100 bytes that differ by seed and wrap at 256: with seed 121, byte 45 is 121 + 135 = 256,
// stored as 0. The first two bytes are fixed at 255 and 0, so a blob handled as signed or
// zero-terminated text would not come back whole.
UserData::Blob boardBytes(uint8_t seed) {
    UserData::Blob b(100);
    for (size_t k = 0; k < b.size(); ++k) b[k] = static_cast<uint8_t>(seed + k * 3);
    b[0] = 255;
    b[1] = 0;
    return b;
}

TEST_F(UserDataTest, AFreshStoreReadsEveryDefault) {
    for (const BoolRow& r : kBools) EXPECT_EQ(r.get(), r.defaultValue) << r.key;
    for (int day = 0; day < 7; ++day) EXPECT_FALSE(UserData::getGiftDay(day)) << day;
    for (const IntRow& r : kInts) EXPECT_EQ(r.get(), 0) << r.key;
    for (const StringRow& r : kStrings) EXPECT_EQ(r.get(), "0") << r.key;
    for (const BlobRow& r : kBlobs) EXPECT_TRUE(r.get().empty()) << r.key;
    // Getters must return a default without storing it; otherwise merely reading would fill the
    // store.
    EXPECT_TRUE(store().keys().empty()) << "reading wrote something";
}

TEST_F(UserDataTest, EverySetterWritesItsOwnKeyAndTheGetterReadsItBack) {
    std::set<std::string> written;
    // Compares the whole key set after each write, so a setter that touches a second key, or the
    // wrong one, fails at its own row. Sets are used because the order of keys() does not matter
    // here.
    auto expectOnly = [&](const std::string& key) {
        written.insert(key);
        std::vector<std::string> keys = store().keys();
        EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), written) << key;
    };
    for (const BoolRow& r : kBools) {
        // The opposite of the default is written, because a default read back would look the same
        // as a value never stored.
        r.set(!r.defaultValue);
        EXPECT_EQ(r.get(), !r.defaultValue) << r.key;
        // The default is passed as the fallback, so a value saved under another key reads as the
        // default and fails.
        EXPECT_EQ(store().getBool(r.key, r.defaultValue), !r.defaultValue) << r.key;
        expectOnly(r.key);
    }
    // The lowest 32-bit value, written as a subtraction because 2147483648 does not fit in an int
    // before the minus sign is applied.
    int32_t value = -2147483647 - 1;
    for (const IntRow& r : kInts) {
        r.set(value);
        EXPECT_EQ(r.get(), value) << r.key;
        EXPECT_EQ(store().getInt(r.key, 0), value) << r.key;
        expectOnly(r.key);
        // Gives each row a different value, so mixed-up settings show: -2147483648 / 3 + 12345 is
        // -715815537, and the next is -238592834.
        value = value / 3 + 12345;
    }
    for (const StringRow& r : kStrings) {
        r.set("1718064000");
        EXPECT_EQ(r.get(), "1718064000") << r.key;
        EXPECT_EQ(store().getString(r.key, ""), "1718064000") << r.key;
        expectOnly(r.key);
    }
    uint8_t seed = 1;
    for (const BlobRow& r : kBlobs) {
        r.set(boardBytes(seed));
        EXPECT_EQ(r.get(), boardBytes(seed)) << r.key;
        EXPECT_EQ(store().getBlob(r.key), boardBytes(seed)) << r.key;
        expectOnly(r.key);
        // The four rows get seeds 1, 41, 81 and 121; the last is the one expected after the
        // reopening below.
        seed += 40;
    }
    // Values survive a restart of the store.
    ASSERT_TRUE(store().open(dir_.path()));
    for (const BoolRow& r : kBools) EXPECT_EQ(r.get(), !r.defaultValue) << r.key;
    EXPECT_EQ(UserData::getLuckyTime(), "1718064000");
    EXPECT_EQ(UserData::getLevelIceColorData(), boardBytes(121));
}

TEST_F(UserDataTest, GiftDaysUseOneKeyEachAndRefuseDaysOutsideTheCycle) {
    UserData::setGiftDay(2, true);
    EXPECT_TRUE(UserData::getGiftDay(2));
    EXPECT_EQ(store().keys(), std::vector<std::string>{"user_data_day3_gift"});
    for (int day = 0; day < 7; ++day) EXPECT_EQ(UserData::getGiftDay(day), day == 2) << day;

    // Days outside 0 to 6 are all refused, but only negative ones are logged, with one "day err"
    // per call.
    struct Refused {
        int day;
        int dayErrLines;
    };
    for (Refused r : {Refused{7, 0}, Refused{8, 0}, Refused{-1, 1}, Refused{-100, 1}}) {
        SCOPED_TRACE(r.day);
        LogCapture log;
        EXPECT_FALSE(UserData::getGiftDay(r.day));
        // The vector holds dayErrLines copies of the text, so a count of 0 also demands that
        // nothing at all was logged.
        EXPECT_EQ(log.lines(), std::vector<std::string>(r.dayErrLines, "day err"));
        log.clear();
        UserData::setGiftDay(r.day, true);
        EXPECT_EQ(log.lines(), std::vector<std::string>(r.dayErrLines, "day err"));
        // A refused write leaves no key behind; only day 2 from above is still stored.
        EXPECT_EQ(store().keys(), std::vector<std::string>{"user_data_day3_gift"});
    }

    for (int day = 0; day < 7; ++day) UserData::setGiftDay(day, true);
    UserData::setGiftDay(6, false);
    for (int day = 0; day < 7; ++day) {
        EXPECT_EQ(UserData::getGiftDay(day), day != 6) << day;
        EXPECT_EQ(store().getBool(giftKey(day), false), day != 6) << day;
    }
}

TEST_F(UserDataTest, TheKeyListNamesEveryKeyWithItsTypeDefaultAndCurrentValue) {
    std::vector<std::pair<std::string, UserData::Value>> expected;
    // The returned pointer is good only until the next add(), since growing the vector may move
    // its elements. Each caller uses it at once.
    auto add = [&](const std::string& key, SettingsStore::Type type) {
        UserData::Value v;
        v.type = type;
        expected.emplace_back(key, v);
        return &expected.back().second;
    };
    for (const BoolRow& r : kBools)
        add(r.key, SettingsStore::Type::Bool)->boolValue = r.defaultValue;
    for (int day = 0; day < 7; ++day) add(giftKey(day), SettingsStore::Type::Bool);
    for (const IntRow& r : kInts) add(r.key, SettingsStore::Type::Int);
    for (const StringRow& r : kStrings) add(r.key, SettingsStore::Type::String)->stringValue = "0";
    for (const BlobRow& r : kBlobs) add(r.key, SettingsStore::Type::Blob);

    // All members are compared, not just the one that matches the type, so a stray value in an
    // unused member also counts as a difference.
    auto same = [](const UserData::Value& a, const UserData::Value& b) {
        return a.type == b.type && a.boolValue == b.boolValue && a.intValue == b.intValue &&
               a.stringValue == b.stringValue && a.blobValue == b.blobValue;
    };
    const std::vector<UserData::Field>& fields = UserData::fields();
    // The sizes must match before the loop below indexes both lists.
    ASSERT_EQ(fields.size(), expected.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].key, expected[i].first);
        EXPECT_TRUE(same(fields[i].defaultValue, expected[i].second)) << expected[i].first;
    }

    // What the listing shows follows the store.
    UserData::setGold(250);
    UserData::setSoundSwitch(false);
    UserData::setIceData(boardBytes(9));
    for (auto& e : expected) {
        if (e.first == "user_data_gold") e.second.intValue = 250;
        if (e.first == "user_data_sound_switch") e.second.boolValue = false;
        if (e.first == "user_data_ice") e.second.blobValue = boardBytes(9);
    }
    size_t i = 0;
    UserData::forEachKey([&](const char* key, const UserData::Value& value) {
        // Stops an extra key from reading past the end; the return leaves only this callback, not
        // the test.
        ASSERT_LT(i, expected.size());
        EXPECT_EQ(key, expected[i].first);
        EXPECT_TRUE(same(value, expected[i].second)) << key;
        ++i;
    });
    // Catches a walk that ends early, which the checks inside the callback cannot notice.
    EXPECT_EQ(i, expected.size());
}

TEST_F(UserDataTest, ABatchStoresItsWritesTogether) {
    {
        // The inner scope ends the batch before the store is reopened, so the values checked below
        // come from the folder after the commit.
        UserData::Batch batch;
        UserData::setData(boardBytes(1));
        UserData::setIceData(boardBytes(2));
        UserData::setLevel(4);
        UserData::setScore(9000);
        EXPECT_TRUE(batch.commit());
    }
    ASSERT_TRUE(store().open(dir_.path()));
    EXPECT_EQ(UserData::getData(), boardBytes(1));
    EXPECT_EQ(UserData::getIceData(), boardBytes(2));
    EXPECT_EQ(UserData::getLevel(), 4);
    EXPECT_EQ(UserData::getScore(), 9000);
}

// A plain TEST with its own suite name, because the fixture would open the store and this case
// needs it closed.
TEST(UserData, WorksInMemoryWhenTheStoreWasNeverOpened) {
    SettingsStore::getInstance().close();
    LogCapture log;
    UserData::setGold(5);
    EXPECT_EQ(UserData::getGold(), 5);
    // The write and the read together give one notice, not one per call.
    EXPECT_EQ(log.count("in memory"), 1) << log.joined();
    SettingsStore::getInstance().close();
}

}  // namespace
