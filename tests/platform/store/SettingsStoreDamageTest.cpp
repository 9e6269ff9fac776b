#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>

#include <sqlite3.h>

#include "platform/base/FileUtils.h"
#include "platform/store/SettingsStore.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using zv::SettingsStore;

std::string contentsOf(const std::string& path) {
    std::string s;
    zv::FileUtils::readFile(path, &s);
    return s;
}

std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

// A real store of several pages, closed cleanly (so everything is in the main file).
void writeRealStore(const std::string& dir) {
    SettingsStore store;
    ASSERT_TRUE(store.open(dir));
    SettingsStore::Transaction batch(store);
    for (int i = 0; i < 60; ++i)
        store.setBlob("old " + std::to_string(i),
                      std::vector<uint8_t>(300, static_cast<uint8_t>(i)));
    ASSERT_TRUE(batch.commit());
}

// Files of the folder whose names contain `part`, by name, with their bytes. The -shm index
// is left out: SQLite makes it while reading and it holds nothing of its own.
std::map<std::string, std::string> filesWith(const std::string& dir, const std::string& part) {
    std::map<std::string, std::string> found;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        bool shm = name.size() > 4 && name.compare(name.size() - 4, 4, "-shm") == 0;
        if (!shm && name.find(part) != std::string::npos)
            found[name] = contentsOf(e.path().string());
    }
    return found;
}

// A store whose rows are all of one size, closed cleanly.
void writeEvenStore(const std::string& dir) {
    SettingsStore store;
    ASSERT_TRUE(store.open(dir));
    SettingsStore::Transaction batch(store);
    for (int i = 10; i < 100; ++i) store.setInt("k" + std::to_string(i), i);
    ASSERT_TRUE(batch.commit());
}

// Swaps the bytes of two equally long texts of a file: every page stays well formed.
void swapInFile(const TempDir& d, const std::string& a, const std::string& b) {
    std::string path = d.file(SettingsStore::kFileName);
    std::string bytes = contentsOf(path);
    size_t at = bytes.find(a), bt = bytes.find(b);
    ASSERT_NE(at, std::string::npos);
    ASSERT_NE(bt, std::string::npos);
    bytes.replace(at, a.size(), b);
    bytes.replace(bt, b.size(), a);
    d.write(SettingsStore::kFileName, bytes);
}

std::string quickCheck(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    std::string result;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    return result;
}

struct Damage {
    const char* what;
    std::function<void(const TempDir&)> make;
};

const Damage kDamages[] = {
    {"garbage bytes",
     [](const TempDir& d) { d.write(SettingsStore::kFileName, randomBytes(10000, 1)); }},
    {"garbage with a write-ahead log beside it",
     [](const TempDir& d) {
         d.write(SettingsStore::kFileName, randomBytes(8192, 2));
         d.write(std::string(SettingsStore::kFileName) + "-wal", randomBytes(5000, 3));
     }},
    {"a real store cut in half",
     [](const TempDir& d) {
         writeRealStore(d.path());
         std::string path = d.file(SettingsStore::kFileName);
         fs::resize_file(path, fs::file_size(path) / 2);
     }},
    {"a real store with a page scribbled over",
     [](const TempDir& d) {
         writeRealStore(d.path());
         std::string path = d.file(SettingsStore::kFileName);
         std::string bytes = contentsOf(path);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         bytes.replace(4096, 4096, randomBytes(4096, 4));
         d.write(SettingsStore::kFileName, bytes);
     }},
    // Lookups by key then miss rows that are there; the quick check does not see it.
    {"rows out of key order",
     [](const TempDir& d) {
         writeEvenStore(d.path());
         swapInFile(d, "k20", "k80");
         ASSERT_EQ(quickCheck(d.file(SettingsStore::kFileName)), "ok");
     }},
    {"a database of another program",
     [](const TempDir& d) {
         d.write(SettingsStore::kFileName, "");
         sqlite3* db = nullptr;
         sqlite3_open(d.file(SettingsStore::kFileName).c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE settings(name, value); INSERT INTO settings VALUES(1, 2)",
                      nullptr, nullptr, nullptr);
         sqlite3_close(db);
     }},
};

TEST(SettingsStoreDamage, ADamagedFileIsKeptAsideAndAFreshStoreTakesItsPlace) {
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.what);
        TempDir dir;
        damage.make(dir);
        std::map<std::string, std::string> before = filesWith(dir.path(), SettingsStore::kFileName);

        LogCapture log;
        {
            SettingsStore store;
            ASSERT_TRUE(store.open(dir.path()));
            EXPECT_FALSE(store.isInMemory());
            EXPECT_TRUE(store.keys().empty());
            EXPECT_TRUE(store.setInt("new", 1));
        }
        ASSERT_EQ(log.count("is damaged"), 1) << log.joined();
        for (const std::string& line : log.lines())
            EXPECT_EQ(line.find('\n'), std::string::npos) << "one message, one line: " << line;

        // Every damaged file is kept, byte for byte, under one new name. Opening may have
        // added an empty write-ahead log, which goes along.
        std::map<std::string, std::string> aside = filesWith(dir.path(), ".broken-");
        ASSERT_FALSE(aside.empty());
        std::string asideName = aside.begin()->first;
        EXPECT_NE(log.lines()[0].find(asideName), std::string::npos) << log.joined();
        for (const auto& [name, bytes] : before) {
            std::string suffix = name.substr(std::string(SettingsStore::kFileName).size());
            ASSERT_TRUE(aside.count(asideName + suffix)) << name;
            EXPECT_TRUE(aside[asideName + suffix] == bytes) << name << " changed";
        }
        for (const auto& [name, bytes] : aside) {
            bool wasThere = before.count(SettingsStore::kFileName + name.substr(asideName.size()));
            EXPECT_TRUE(wasThere || (name == asideName + "-wal" && bytes.empty())) << name;
        }

        // The fresh store is a working store; opening it again moves nothing.
        log.clear();
        SettingsStore again;
        ASSERT_TRUE(again.open(dir.path()));
        EXPECT_EQ(again.getInt("new", 0), 1);
        EXPECT_EQ(filesWith(dir.path(), ".broken-").size(), aside.size());
        EXPECT_TRUE(log.lines().empty()) << log.joined();
    }
}

TEST(SettingsStoreDamage, AnotherDamagedFileNeverReplacesOneKeptBefore) {
    TempDir dir;
    LogCapture log;
    for (unsigned round = 0; round < 3; ++round) {
        dir.write(SettingsStore::kFileName, randomBytes(4096, 10 + round));
        SettingsStore store;
        ASSERT_TRUE(store.open(dir.path()));
    }
    // Three damaged files within the same second get three names.
    std::map<std::string, std::string> aside = filesWith(dir.path(), ".broken-");
    ASSERT_EQ(aside.size(), 3u);
    std::set<std::string> contents;
    for (const auto& [name, bytes] : aside) contents.insert(bytes);
    EXPECT_EQ(contents.size(), 3u);
}

}  // namespace
