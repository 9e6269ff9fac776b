// A flipped bit anywhere in the store file is found at open: the file is kept aside and the copy
// of the last checkpoint is resumed, with the player told.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <set>

#include <sqlite3.h>

#include "platform/base/FileUtils.h"
#include "platform/store/ChecksumVfs.h"
#include "platform/store/SettingsStore.h"
#include "support/LogCapture.h"
#include "support/PowerCutVfs.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using zv::SettingsStore;

// The outcome of the read is not passed on, so the tests check the size before they index into the
// store's bytes.
std::string contentsOf(const std::string& path) {
    std::string s;
    zv::FileUtils::readFile(path, &s);
    return s;
}

// A saved game as the game writes it: flags, counts, times and the four boards.
void writeGame(SettingsStore& store) {
    // Even days are set and odd ones are not, so both values of a flag get stored.
    for (int day = 1; day <= 7; ++day)
        store.setBool("user_data_day" + std::to_string(day) + "_gift", day % 2 == 0);
    for (const char* flag : {"user_data_game_firstflag", "user_data_game_over",
                             "user_data_first_used", "user_data_sound_switch"})
        store.setBool(flag, false);
    // Runs on through the counts and the boards to keep their values distinct: the ten counts get
    // 37, 74 and so on up to 370, and the four boards are filled with bytes 11 to 14.
    int n = 1;
    for (const char* count :
         {"user_data_best_score", "user_data_game_score", "user_data_game_lev", "user_data_gold",
          "user_data_diamond", "user_data_tool_bomb", "user_data_tool_missile",
          "user_data_tool_cross", "user_data_tool_samecolor", "user_data_login_day"})
        store.setInt(count, n++ * 37);
    store.setString("user_data_login_time", "1700006400");
    store.setString("user_data_lucky_time", "1700001234");
    for (const char* board : {"user_data_game_data", "user_data_ice", "user_data_level_ice",
                              "user_data_level_ice_color"})
        store.setBlob(board, std::vector<uint8_t>(100, static_cast<uint8_t>(n++)));
}

// Every row, read as every type (the wrong ones read as their defaults).
std::map<std::string, std::string> everyValue(SettingsStore& store) {
    LogCapture quiet;
    std::map<std::string, std::string> all;
    for (const std::string& key : store.keys()) {
        std::vector<uint8_t> b = store.getBlob(key);
        // All four readings are joined into one string, so comparing two maps notices a changed
        // type as well as a changed value.
        all[key] = std::to_string(store.getInt(key, -1)) + "/" + store.getString(key, "-") + "/" +
                   std::string(b.begin(), b.end()) + "/" + (store.getBool(key, false) ? "t" : "f");
    }
    return all;
}

TEST(SettingsStoreBitFlip, AnySingleBitFlipChangesItsPagesChecksum) {
    // A fixed seed gives the same page on every run, so a failure can be repeated.
    std::mt19937 rng(5);
    std::vector<uint8_t> page(4096);
    for (uint8_t& b : page) b = static_cast<uint8_t>(rng());
    const uint64_t sum = zv::ChecksumVfs::checksum(page.data(), page.size());
    int tried = 0, found = 0;
    // The page's last kReservedBytes bytes are left out. Bit 13, for example, is byte 1 with mask
    // 1 << 5; the same XOR afterwards restores the page, so each round tests a single flip.
    for (size_t bit = 0; bit < (page.size() - zv::ChecksumVfs::kReservedBytes) * 8; ++bit) {
        page[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
        ++tried;
        found += zv::ChecksumVfs::checksum(page.data(), page.size()) != sum;
        page[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
    }
    EXPECT_EQ(found, tried);
}

TEST(SettingsStoreBitFlip, EveryFlippedBitIsFoundAtOpenAndTheLastCheckpointResumed) {
    TempDir source;
    std::map<std::string, std::string> saved;
    {
        // The inner scope closes the store before its files are copied. The check for a "-wal"
        // file below makes sure that the main file alone holds everything.
        SettingsStore store;
        ASSERT_TRUE(store.open(source.path()));
        SettingsStore::Transaction batch(store);
        writeGame(store);
        ASSERT_TRUE(batch.commit());
        ASSERT_TRUE(store.checkpoint());
        saved = everyValue(store);
    }
    const std::string file = contentsOf(source.file(SettingsStore::kFileName));
    const std::string backup = contentsOf(source.file(SettingsStore::kBackupName));
    // At least two pages of 4096 bytes, so that flips also land outside the page that holds the
    // header.
    ASSERT_GE(file.size(), 8192u);
    ASSERT_FALSE(fs::exists(source.file(std::string(SettingsStore::kFileName) + "-wal")));

    // Every bit of the header SQLite reads first, and bits picked at random from every page.
    std::set<size_t> bits;
    for (size_t bit = 0; bit < 100 * 8; ++bit) bits.insert(bit);
    std::mt19937 rng(24);
    const size_t pages = file.size() / 4096;
    // Page 1, for example, covers bits 32768 to 65535. The set drops repeated picks, so a page may
    // add fewer than 200.
    for (size_t page = 0; page < pages; ++page)
        for (int k = 0; k < 200; ++k) bits.insert(page * 4096 * 8 + rng() % (4096 * 8));
    // The power-cut model as the file system: it syncs nothing, so each open takes no time.
    PowerCutVfs vfs;
    SettingsStore::Options fast;
    fast.vfs = PowerCutVfs::kName;
    int tried = 0, found = 0, resumed = 0;
    for (size_t bit : bits) {
        SCOPED_TRACE("bit " + std::to_string(bit % 8) + " of byte " + std::to_string(bit / 8));
        std::string flipped = file;
        flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
        // Each flip gets a directory of its own with an undamaged backup, so no repair made for
        // one bit can help the next.
        TempDir dir;
        dir.write(SettingsStore::kFileName, flipped);
        dir.write(SettingsStore::kBackupName, backup);
        vfs.boot(dir.path());
        LogCapture log;
        SettingsStore store;
        // Opening has to succeed despite the damage; the log and the store's health tell what
        // happened.
        ASSERT_TRUE(store.open(dir.path(), fast));
        ++tried;
        const bool damaged = log.count("is damaged") == 1;
        found += damaged;
        const bool same = everyValue(store) == saved;
        // Counts only if the damage was reported, every value matches and the store itself says it
        // resumed. Right values without a report are a failure too, since the flip went unnoticed.
        resumed += damaged && same && store.health().resumed;
        if (!damaged || !same) {
            ADD_FAILURE() << log.joined();
            // Stops once more than five flips were not resumed, so a broken build does not print a
            // log for every bit.
            if (tried - resumed > 5) break;
        }
    }
    std::printf("bit flips over the store file (%zu bytes): tried %d, found %d, resumed %d\n",
                file.size(), tried, found, resumed);
    RecordProperty("flips_tried", tried);
    RecordProperty("flips_found", found);
    EXPECT_EQ(found, tried);
    EXPECT_EQ(resumed, tried);
}

TEST(SettingsStoreBitFlip, AStoreWithoutChecksumsIsRewrittenWithThemAndKeepsItsValues) {
    TempDir dir;
    {
        // Builds the file with plain SQLite calls, so its pages carry no checksums. The row's type
        // 2 has to be one that getInt accepts, as the 120 is read back that way.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dir.file(SettingsStore::kFileName).c_str(), &db), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(db,
                         "PRAGMA journal_mode=WAL; CREATE TABLE settings(key TEXT PRIMARY KEY "
                         "NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID; INSERT INTO "
                         "settings VALUES('user_data_gold', 2, 120)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }
    LogCapture log;
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(dir.path()));
        EXPECT_EQ(store.getInt("user_data_gold", 0), 120);
        EXPECT_EQ(log.count("was rewritten with them"), 1) << log.joined();
    }
    std::string bytes = contentsOf(dir.file(SettingsStore::kFileName));
    ASSERT_GT(bytes.size(), 100u);
    // Byte 20 of an SQLite file's header is the number of bytes reserved at the end of each page,
    // where the rewritten file now has room for the checksum.
    EXPECT_EQ(bytes[20], zv::ChecksumVfs::kReservedBytes);
    // From now on a flip is found.
    bytes[bytes.size() - 100] ^= 1;
    TempDir flipped;
    // Only the store file is written, with no backup beside it: the damage is found, but there is
    // nothing to resume from, so resumed stays false.
    flipped.write(SettingsStore::kFileName, bytes);
    // Drops the lines of the first opening, so the count below covers the damaged file alone.
    log.clear();
    SettingsStore store;
    ASSERT_TRUE(store.open(flipped.path()));
    EXPECT_EQ(log.count("fails its checksum"), 1) << log.joined();
    EXPECT_TRUE(store.health().damagedAtOpen);
    EXPECT_FALSE(store.health().resumed);
}

}  // namespace
