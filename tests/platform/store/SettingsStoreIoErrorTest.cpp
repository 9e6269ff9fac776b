// Injected I/O errors: the failing write says so and the store stays sound.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <algorithm>
#include <functional>

#include "platform/store/ChecksumVfs.h"
#include "platform/store/SettingsStore.h"
#include "support/LogCapture.h"
#include "support/PowerCutVfs.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using zv::SettingsStore;

// Sends the store's file access through the fault-injecting VFS. Stores that are reopened for
// checking leave these options out.
SettingsStore::Options throughVfs() {
    SettingsStore::Options options;
    options.vfs = PowerCutVfs::kName;
    return options;
}

// A second, plain look at the store after the faulty run: sound, nothing moved aside.
void expectSound(const std::string& dir) {
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".broken-"), std::string::npos);
    sqlite3* db = nullptr;
    // Through the page checksums: a connection without them that wrote (folded the log) would
    // leave pages that fail them.
    sqlite3_open_v2((dir + "/" + SettingsStore::kFileName).c_str(), &db, SQLITE_OPEN_READWRITE,
                    zv::ChecksumVfs::over(nullptr));
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok");
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
}

// Pairs a setter with the lookup that proves its value is there. The key must be the one the
// setter uses, as the log is searched for it.
struct Write {
    const char* key;
    std::function<bool(SettingsStore&)> write;
    std::function<bool(SettingsStore&)> isStored;
};

// Both vectors are static, so the lambdas can use the blob without capturing it. Each lookup
// passes a default that differs from the value written, or expects a non-empty blob, so a lost
// value cannot pass for a stored one.
const std::vector<Write>& writes() {
    static const std::vector<uint8_t> pages(9000, 0xab);  // a blob of several pages
    static const std::vector<Write> all = {
        {"w0", [](SettingsStore& s) { return s.setInt("w0", 10); },
         [](SettingsStore& s) { return s.getInt("w0", 0) == 10; }},
        {"w1", [](SettingsStore& s) { return s.setString("w1", "eleven"); },
         [](SettingsStore& s) { return s.getString("w1", "") == "eleven"; }},
        {"w2", [](SettingsStore& s) { return s.setBlob("w2", pages); },
         [](SettingsStore& s) { return s.getBlob("w2") == pages; }},
        {"w3", [](SettingsStore& s) { return s.setBool("w3", true); },
         [](SettingsStore& s) { return s.getBool("w3", false); }},
        {"w4", [](SettingsStore& s) { return s.setInt("w4", 14); },
         [](SettingsStore& s) { return s.getInt("w4", 0) == 14; }},
        {"w5", [](SettingsStore& s) { return s.setInt("w5", 15); },
         [](SettingsStore& s) { return s.getInt("w5", 0) == 15; }},
    };
    return all;
}

// The failing setter says so; its value is not lost: reads answer it, and the next write that
// succeeds stores it too.
TEST(SettingsStoreIoError, AFailedWriteOrSyncIsKeptForTheNextCommit) {
    PowerCutVfs vfs;
    for (PowerCutVfs::Fault fault : {PowerCutVfs::Fault::Write, PowerCutVfs::Fault::Sync}) {
        for (int nth = 1; nth <= 6; ++nth) {
            SCOPED_TRACE(std::string(fault == PowerCutVfs::Fault::Write ? "write " : "sync ") +
                         std::to_string(nth));
            TempDir dir;
            vfs.boot(dir.path());
            {
                SettingsStore store;
                ASSERT_TRUE(store.open(dir.path(), throughVfs()));
                ASSERT_TRUE(store.setInt("earlier", 7));
                LogCapture log;
                vfs.failNext(fault, nth);
                std::vector<bool> stored;
                std::vector<SettingsStore::Health::State> health;
                for (const Write& w : writes()) {
                    stored.push_back(w.write(store));
                    health.push_back(store.health().state);
                }
                ASSERT_EQ(std::count(stored.begin(), stored.end(), false), 1);
                size_t failed = std::find(stored.begin(), stored.end(), false) - stored.begin();
                EXPECT_EQ(log.count(std::string("cannot write ") + writes()[failed].key), 1)
                    << log.joined();
                // Failing from the failed write until the next one took it along.
                EXPECT_EQ(health[failed], SettingsStore::Health::State::Failing);
                if (failed + 1 < health.size()) {
                    EXPECT_EQ(health[failed + 1], SettingsStore::Health::State::Writable);
                }
                EXPECT_EQ(log.count("takes writes again"), failed + 1 < health.size() ? 1 : 0)
                    << log.joined();
                for (const Write& w : writes()) EXPECT_TRUE(w.isStored(store)) << w.key;
                EXPECT_TRUE(store.setInt("later", 8));
                EXPECT_EQ(store.health().state, SettingsStore::Health::State::Writable);
            }
            expectSound(dir.path());
            SettingsStore reopened;
            ASSERT_TRUE(reopened.open(dir.path()));
            EXPECT_EQ(reopened.getInt("earlier", 0), 7);
            EXPECT_EQ(reopened.getInt("later", 0), 8);
            for (const Write& w : writes()) EXPECT_TRUE(w.isStored(reopened)) << w.key;
        }
    }
}

// A transaction that fails is rolled back whole, and all of it (the writes before and after
// the failure) goes with the next commit, together: no mix of the two is ever in the file.
TEST(SettingsStoreIoError, AFailedTransactionIsKeptWholeForTheNextCommit) {
    static const std::vector<uint8_t> huge(3 << 20, 0x5a);  // more than the page cache holds
    struct Case {
        const char* what;
        PowerCutVfs::Fault fault;
        int nth;
        bool failsInsideTheScope;  // else at its commit
    };
    const Case cases[] = {
        {"first write of the commit", PowerCutVfs::Fault::Write, 1, false},
        {"second write of the commit", PowerCutVfs::Fault::Write, 2, false},
        {"the commit's sync", PowerCutVfs::Fault::Sync, 1, false},
        // A value too big for the page cache is written out while the scope is still open.
        {"a write spilled from the cache", PowerCutVfs::Fault::Write, 1, true},
    };
    PowerCutVfs vfs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        vfs.boot(dir.path());
        const std::vector<uint8_t> blob = c.failsInsideTheScope ? huge : std::vector<uint8_t>{2};
        const std::vector<std::string> all = {"a", "b", "c", "d"};
        {
            SettingsStore store;
            ASSERT_TRUE(store.open(dir.path(), throughVfs()));
            ASSERT_TRUE(store.setInt("a", 1));
            LogCapture log;
            {
                SettingsStore::Transaction scope(store);
                EXPECT_TRUE(store.setInt("a", 2));
                EXPECT_TRUE(store.setString("b", "2"));
                vfs.failNext(c.fault, c.nth);
                EXPECT_EQ(store.setBlob("c", blob), !c.failsInsideTheScope);
                // After a failure inside, the rest of the scope waits with it.
                EXPECT_EQ(store.setInt("d", 2), !c.failsInsideTheScope);
                EXPECT_FALSE(scope.commit());
            }
            EXPECT_EQ(log.count("kept in memory"), 1) << log.joined();
            EXPECT_EQ(store.health().state, SettingsStore::Health::State::Failing);
            EXPECT_EQ(store.pendingCount(), 4u);
            EXPECT_EQ(store.getInt("a", 0), 2);
            EXPECT_TRUE(store.getBlob("c") == blob);
            EXPECT_EQ(store.keys(), all);
            // Meanwhile the file holds the state before the transaction, none of it.
            {
                SettingsStore plain;
                ASSERT_TRUE(plain.open(dir.path()));
                EXPECT_EQ(plain.getInt("a", 0), 1);
                EXPECT_EQ(plain.keys(), std::vector<std::string>{"a"});
            }
            EXPECT_TRUE(store.setInt("e", 3));
            EXPECT_EQ(store.health().state, SettingsStore::Health::State::Writable);
            EXPECT_EQ(store.pendingCount(), 0u);
        }
        expectSound(dir.path());
        SettingsStore reopened;
        ASSERT_TRUE(reopened.open(dir.path()));
        EXPECT_EQ(reopened.getInt("a", 0), 2);
        EXPECT_EQ(reopened.getInt("d", 0), 2);
        EXPECT_TRUE(reopened.getBlob("c") == blob);
        EXPECT_EQ(reopened.keys(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    }
}

// A value refused for what it is, not for the disk, is not kept: it would fail every commit.
TEST(SettingsStoreIoError, AValueTooBigIsDroppedWithItsTransaction) {
    TempDir dir;
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.path()));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file(SettingsStore::kFileName).c_str(), &db), SQLITE_OK);
    const int limit = sqlite3_limit(db, SQLITE_LIMIT_LENGTH, -1);
    sqlite3_close_v2(db);
    LogCapture log;
    {
        SettingsStore::Transaction scope(store);
        EXPECT_TRUE(store.setInt("a", 1));
        EXPECT_FALSE(store.setBlob("big", std::vector<uint8_t>(static_cast<size_t>(limit) + 1)));
        EXPECT_FALSE(scope.commit());
    }
    EXPECT_GE(log.count("rolled back"), 1) << log.joined();
    EXPECT_EQ(store.health().state, SettingsStore::Health::State::Writable);
    EXPECT_EQ(store.pendingCount(), 0u);
    EXPECT_TRUE(store.keys().empty());
}

}  // namespace
