/*
 * Runs SettingsStore against real files in temporary folders and checks what it reads back at
 * once, after reopening, and after another connection has changed the same file. Two helpers
 * supply that outside activity: one opens the file through SQLite's default VFS, the other
 * registers a VFS that can run a callback at the moment the store gives up the write lock. The
 * value table is shared by the round-trip and transaction tests, which run the same expectations
 * at different points of a store's life. The lock-watching VFS keeps its state in statics and is
 * opened by name, so it must be registered before a store uses it and must outlive that store.
 */
#include "platform/store/SettingsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>

#include "platform/base/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using zv::SettingsStore;

// A second connection to the same file, as another process would see it.
class RawConnection {
public:
    // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database. The null
    // VFS name picks the default VFS, so this connection's own locking does not set off
    // WriteLockWatch.
    explicit RawConnection(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~RawConnection() { sqlite3_close_v2(db_); }
    // The rows' keys, in order, joined by spaces.
    std::string keys() {
        std::string result;
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, "SELECT key FROM settings ORDER BY key", -1, &s, nullptr);
        // The text pointer is valid just until the next step, so each key is copied into a string
        // first. The separator is skipped while the result is empty: rows a, b, c give "a b c",
        // and an empty table gives "".
        while (sqlite3_step(s) == SQLITE_ROW)
            result += (result.empty() ? "" : " ") +
                      std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        return result;
    }
    // Runs several statements separated by semicolons and stops at the first that fails, returning
    // its code; SQLITE_OK therefore means that all of them ran.
    int exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3* db_ = nullptr;
};

// A SQLite VFS over the default one that runs a function once, as soon as a connection opened
// through it lets go of the log's write lock: just after its commit, before it can look at the
// log's index again.
class WriteLockWatch {
public:
    // Passed as the VFS name in the store's options; a store opened without it uses the default
    // VFS and is not watched.
    static constexpr const char* kName = "zelvora-write-lock-watch";

    // Starts from a copy of the default VFS, so every operation but opening goes straight to it.
    // The copy also keeps the default's file size, which SQLite allocates for each handle, so the
    // default xOpen has the room it needs.
    WriteLockWatch() {
        root() = sqlite3_vfs_find(nullptr);
        vfs_ = *root();
        // The copied link belongs to the default VFS's place in SQLite's list; registration sets
        // this one's own.
        vfs_.pNext = nullptr;
        vfs_.zName = kName;
        vfs_.xOpen = open;
        // The 0 keeps the default VFS the default: connections that don't name this one are
        // unaffected.
        sqlite3_vfs_register(&vfs_, 0);
    }
    // The pending callback is static and would outlast this object together with references to a
    // test's locals, so it is dropped here.
    ~WriteLockWatch() {
        sqlite3_vfs_unregister(&vfs_);
        onRelease() = nullptr;
    }
    // SQLite holds the address of vfs_ from registration on, so the object has to stay where it
    // was built.
    WriteLockWatch(const WriteLockWatch&) = delete;
    WriteLockWatch& operator=(const WriteLockWatch&) = delete;

    // Arms one callback, replacing a pending one. It runs inside the store's own call into SQLite,
    // so it should work through a different connection.
    void onNextRelease(std::function<void()> run) { onRelease() = std::move(run); }

private:
    // SQLite calls plain functions that carry no WriteLockWatch, so what they need lives in
    // function-local statics. All instances would share them, hence one watch at a time.
    static sqlite3_vfs*& root() {
        static sqlite3_vfs* vfs = nullptr;
        return vfs;
    }
    static std::function<void()>& onRelease() {
        static std::function<void()> run;
        return run;
    }
    // The default VFS's methods for the database file, set by open() before shmLock can be reached
    // through the replaced table.
    static const sqlite3_io_methods*& realMethods() {
        static const sqlite3_io_methods* methods = nullptr;
        return methods;
    }
    // Forwards each lock call and, after a successful release of the exclusive lock at offset 0,
    // runs the armed callback. The real call comes first, so by then the lock is free and another
    // connection can commit.
    static int shmLock(sqlite3_file* file, int offset, int n, int flags) {
        const int rc = realMethods()->xShmLock(file, offset, n, flags);
        // The first lock of the index is the writers' one.
        if (rc == SQLITE_OK && offset == 0 && flags == (SQLITE_SHM_UNLOCK | SQLITE_SHM_EXCLUSIVE) &&
            onRelease()) {
            // Moved out and cleared before the call, so that a release during the callback or
            // after it does not run it again. The explicit null is needed because a moved-from
            // std::function is not guaranteed to be empty.
            std::function<void()> run = std::move(onRelease());
            onRelease() = nullptr;
            run();
        }
        return rc;
    }
    // The default VFS's own file, with its methods but the lock of the index.
    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        // Opens with the default VFS, then swaps the method table for the main database file
        // alone, since the index locks go through that file. Journals and the log keep their
        // methods. Tables below version 2 have no xShmLock to wrap.
        const int rc = root()->xOpen(root(), name, file, flags, outFlags);
        if (rc == SQLITE_OK && (flags & SQLITE_OPEN_MAIN_DB) && file->pMethods &&
            file->pMethods->iVersion >= 2) {
            // The file keeps a pointer to this table after open() returns, so it must be static.
            // Changing a copy leaves the default VFS's shared table alone, and with it the
            // connections that are not watched.
            static sqlite3_io_methods watched;
            realMethods() = file->pMethods;
            watched = *file->pMethods;
            watched.xShmLock = shmLock;
            file->pMethods = &watched;
        }
        return rc;
    }

    sqlite3_vfs vfs_{};
};

// Writing and checking are separate so that one check can run after the write, after a commit and
// after reopening. Each check passes a default that differs from the stored value, so a lost row
// can't pass as a stored one.
struct Case {
    const char* key;
    std::function<bool(SettingsStore&)> write;
    std::function<void(SettingsStore&)> expectStored;
};

// Each byte value once, zero included, to catch text handling that stops at a NUL. The counter is
// an int because a uint8_t would wrap at 255 and the loop would not end.
std::vector<uint8_t> allBytes() {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<uint8_t>(i));
    return bytes;
}

// Keys must be distinct: the reopening test expects as many rows as there are cases, and a shared
// key would overwrite an earlier case's value.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"bool true", [](SettingsStore& s) { return s.setBool("bool true", true); },
         [](SettingsStore& s) { EXPECT_TRUE(s.getBool("bool true", false)); }},
        {"bool false", [](SettingsStore& s) { return s.setBool("bool false", false); },
         [](SettingsStore& s) { EXPECT_FALSE(s.getBool("bool false", true)); }},
        {"int min",
         [](SettingsStore& s) { return s.setInt("int min", std::numeric_limits<int32_t>::min()); },
         [](SettingsStore& s) {
             EXPECT_EQ(s.getInt("int min", 0), std::numeric_limits<int32_t>::min());
         }},
        {"int max",
         [](SettingsStore& s) { return s.setInt("int max", std::numeric_limits<int32_t>::max()); },
         [](SettingsStore& s) {
             EXPECT_EQ(s.getInt("int max", 0), std::numeric_limits<int32_t>::max());
         }},
        {"string utf8", [](SettingsStore& s) { return s.setString("string utf8", "您的金币不足"); },
         [](SettingsStore& s) { EXPECT_EQ(s.getString("string utf8", ""), "您的金币不足"); }},
        {"string with nul",
         [](SettingsStore& s) { return s.setString("string with nul", std::string("a\0b", 3)); },
         [](SettingsStore& s) {
             // The explicit length of 3 matters: built from the literal alone, the expected string
             // would end at the NUL and be just "a".
             EXPECT_EQ(s.getString("string with nul", ""), std::string("a\0b", 3));
         }},
        {"string empty", [](SettingsStore& s) { return s.setString("string empty", ""); },
         [](SettingsStore& s) { EXPECT_EQ(s.getString("string empty", "default"), ""); }},
        {"blob every byte",
         [](SettingsStore& s) { return s.setBlob("blob every byte", allBytes()); },
         [](SettingsStore& s) { EXPECT_EQ(s.getBlob("blob every byte"), allBytes()); }},
        {"blob empty", [](SettingsStore& s) { return s.setBlob("blob empty", {}); },
         [](SettingsStore& s) {
             // Stored as an empty blob, so the caller's default does not come back.
             EXPECT_EQ(s.getBlob("blob empty", {7}), std::vector<uint8_t>());
         }},
        // Keys and values are bound, never pasted into the SQL text.
        {"k'); DROP TABLE settings; --",
         [](SettingsStore& s) {
             return s.setString("k'); DROP TABLE settings; --", "'; DELETE FROM settings; --");
         },
         [](SettingsStore& s) {
             EXPECT_EQ(s.getString("k'); DROP TABLE settings; --", ""),
                       "'; DELETE FROM settings; --");
         }},
    };
    return all;
}

// The first store is destroyed at the end of the inner scope, so the second one has to get its
// values from the files.
TEST(SettingsStore, EveryTypeRoundTripsAndSurvivesReopening) {
    TempDir dir;
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(dir.path()));
        for (const Case& c : cases()) {
            SCOPED_TRACE(c.key);
            EXPECT_TRUE(c.write(store));
            c.expectStored(store);
        }
    }
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.path()));
    // One row per case: the count would differ if the key that looks like SQL had damaged the
    // table or a case had left an extra row.
    EXPECT_EQ(store.keys().size(), cases().size());
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.key);
        c.expectStored(store);
    }
}

// The capture starts after open(), so just the reads are held to silence. Both boolean defaults
// are tried because a fixed answer would match one of them.
TEST(SettingsStore, AbsentKeysReadTheCallersDefaultQuietly) {
    TempDir dir;
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.path()));
    LogCapture log;
    EXPECT_TRUE(store.getBool("missing", true));
    EXPECT_FALSE(store.getBool("missing", false));
    EXPECT_EQ(store.getInt("missing", -7), -7);
    EXPECT_EQ(store.getString("missing", "0"), "0");
    EXPECT_EQ(store.getBlob("missing"), std::vector<uint8_t>());
    EXPECT_EQ(store.getBlob("missing", {1, 2}), (std::vector<uint8_t>{1, 2}));
    EXPECT_TRUE(log.lines().empty()) << log.joined();
}

TEST(SettingsStore, ARowOfAnotherTypeReadsTheDefaultWithALogLine) {
    TempDir dir;
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.path()));
    ASSERT_TRUE(store.setInt("gold", 5));
    ASSERT_TRUE(store.setString("name", "x"));
    {
        // Rows a bug or another tool could leave: a 64-bit integer, a "boolean" of 2.
        RawConnection raw(store.getFilePath());
        // 1099511627776 is 2^40, whose low 32 bits are zero: a read that truncated it would give
        // 0, not the default -1. Likewise a read that took any nonzero value as true would answer
        // true for 'two', where false is expected.
        ASSERT_EQ(raw.exec("INSERT INTO settings VALUES('wide', 2, 1099511627776),"
                           "('two', 1, 2), ('typeless', 2, 'text')"),
                  SQLITE_OK);
    }
    LogCapture log;
    EXPECT_TRUE(store.getBool("gold", true));
    EXPECT_EQ(store.getString("gold", "d"), "d");
    EXPECT_EQ(store.getBlob("gold", {9}), std::vector<uint8_t>{9});
    EXPECT_EQ(store.getInt("name", -1), -1);
    EXPECT_EQ(store.getInt("wide", -1), -1);
    EXPECT_FALSE(store.getBool("two", false));
    EXPECT_EQ(store.getInt("typeless", -1), -1);
    // One line for each mismatched read above: three of "gold", then "name", "wide", "two" and
    // "typeless".
    EXPECT_EQ(log.lines().size(), 7u) << log.joined();
    EXPECT_EQ(log.count("gold"), 3) << log.joined();
    // The right type still reads, and a setter replaces a row of another type.
    EXPECT_EQ(store.getInt("gold", 0), 5);
    EXPECT_TRUE(store.setBool("gold", true));
    EXPECT_TRUE(store.getBool("gold", false));
    // The key has one row, so writing the boolean replaced the integer 5, and an integer read now
    // falls back to its default.
    EXPECT_EQ(store.getInt("gold", -1), -1);
}

// Guards against stale answers both for a row that was there and for one that was absent. The
// store stays open throughout, so it has to notice the change by itself.
TEST(SettingsStore, AReadSeesWhatAnotherConnectionCommittedSinceTheLastRead) {
    struct Case {
        const char* what;
        const char* sql;
        // -1 is the default passed to both reads, so it stands for "no readable integer": a
        // deleted row and a row of another type look alike here.
        int32_t k;  // what "k" and "absent" read afterwards
        int32_t absent;
    };
    const Case cases[] = {
        {"a new value", "UPDATE settings SET value = 2 WHERE key = 'k'", 2, -1},
        {"the row deleted", "DELETE FROM settings WHERE key = 'k'", -1, -1},
        {"the row of another type", "UPDATE settings SET type = 3, value = '2' WHERE key = 'k'", -1,
         -1},
        {"a row for a key that had none", "INSERT INTO settings VALUES('absent', 2, 4)", 1, 4},
        // The log folded into the file and started again at its top, so that it holds as many
        // frames as before the change.
        {"a new value after a checkpoint",
         "UPDATE settings SET value = 5 WHERE key = 'k'; PRAGMA wal_checkpoint(TRUNCATE);"
         "UPDATE settings SET value = 6 WHERE key = 'k'",
         6, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        SettingsStore store;
        ASSERT_TRUE(store.open(dir.path()));
        ASSERT_TRUE(store.setInt("k", 1));
        // Read twice, so that the second answer may come from what the first one read.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(store.getInt("k", -1), 1);
            EXPECT_EQ(store.getInt("absent", -1), -1);
        }
        {
            RawConnection other(store.getFilePath());
            ASSERT_EQ(other.exec(c.sql), SQLITE_OK);
        }
        LogCapture quiet;
        EXPECT_EQ(store.getInt("k", -1), c.k);
        EXPECT_EQ(store.getInt("absent", -1), c.absent);
    }
}

TEST(SettingsStore, ATransactionIsVisibleOnlyWhenItsOutermostScopeEnds) {
    TempDir dir;
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.path()));
    // Opened before the first scope and kept, so each keys() call shows what is committed at that
    // moment.
    RawConnection other(dir.file(SettingsStore::kFileName));
    {
        SettingsStore::Transaction outer(store);
        EXPECT_TRUE(store.setInt("a", 1));
        {
            SettingsStore::Transaction inner(store);
            EXPECT_TRUE(store.setBlob("b", {1, 2, 3}));
            // Succeeds without publishing anything: the outer scope is still open, and the other
            // connection sees no keys below.
            EXPECT_TRUE(inner.commit());
        }
        EXPECT_TRUE(store.setString("c", "3"));
        // The writer sees its own writes; nobody else does yet.
        EXPECT_EQ(store.getInt("a", 0), 1);
        EXPECT_EQ(other.keys(), "");
        EXPECT_TRUE(outer.commit());
        EXPECT_EQ(other.keys(), "a b c");
        // Committing again after a successful commit reports success again and changes nothing.
        EXPECT_TRUE(outer.commit());
    }
    {
        // A scope that is not committed explicitly commits when it ends.
        SettingsStore::Transaction scope(store);
        store.setInt("d", 4);
    }
    EXPECT_EQ(other.keys(), "a b c d");
    // Single writes outside a scope are committed at once.
    EXPECT_TRUE(store.setInt("e", 5));
    EXPECT_EQ(other.keys(), "a b c d e");
}

// Runs every case inside one scope, so the reads there must find uncommitted values. The checks
// repeat after the commit, when an answer remembered from before the scope would be wrong.
TEST(SettingsStore, ATransactionReadsItsOwnWritesOfEveryTypeBeforeAndAfterItsCommit) {
    for (const bool inMemory : {false, true}) {
        SCOPED_TRACE(inMemory ? "in memory" : "in a file");
        TempDir dir;
        SettingsStore store;
        ASSERT_TRUE(inMemory ? store.openInMemory() : store.open(dir.path()));
        // Each key read first, so that its absence is what a stale copy would answer.
        for (const Case& c : cases()) EXPECT_EQ(store.getInt(c.key, -1), -1);
        {
            SettingsStore::Transaction scope(store);
            for (const Case& c : cases()) {
                SCOPED_TRACE(c.key);
                EXPECT_TRUE(c.write(store));
                c.expectStored(store);
            }
            EXPECT_TRUE(scope.commit());
        }
        for (const Case& c : cases()) {
            SCOPED_TRACE(c.key);
            c.expectStored(store);
        }
        // An in-memory store leaves no file to reopen.
        if (inMemory) continue;
        // The first store is still open here, so the second has to find the commits without a
        // clean close having come first.
        SettingsStore reopened;
        ASSERT_TRUE(reopened.open(dir.path()));
        for (const Case& c : cases()) {
            SCOPED_TRACE(c.key);
            c.expectStored(reopened);
        }
    }
}

TEST(SettingsStore, ATransactionThatRollsBackReadsAsBeforeIt) {
    TempDir dir;
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.path()));
    ASSERT_TRUE(store.setInt("k", 1));
    {
        // Another program's rule that refuses one key, so that a write inside a scope fails.
        RawConnection other(store.getFilePath());
        // RAISE(ABORT) undoes the refused statement but leaves SQLite's transaction open with its
        // earlier writes. Dropping those is therefore the store's doing. The trigger is part of
        // the file's schema, so it outlives this connection.
        ASSERT_EQ(other.exec("CREATE TRIGGER refuse BEFORE INSERT ON settings "
                             "WHEN NEW.key = 'refused' BEGIN SELECT RAISE(ABORT, 'no'); END"),
                  SQLITE_OK);
    }
    // Both keys are read before the scope, one present and one absent, so that a remembered answer
    // for either has to be right again after the rollback.
    EXPECT_EQ(store.getInt("k", -1), 1);
    EXPECT_EQ(store.getString("new", "none"), "none");
    LogCapture log;
    {
        SettingsStore::Transaction scope(store);
        EXPECT_TRUE(store.setInt("k", 2));
        EXPECT_TRUE(store.setString("new", "x"));
        EXPECT_EQ(store.getInt("k", -1), 2);
        EXPECT_FALSE(store.setInt("refused", 3));
        // One failed write spoils the whole scope: the two that succeeded go as well, so "k"
        // returns from 2 to 1 and "new" is absent again.
        EXPECT_FALSE(scope.commit());
    }
    EXPECT_EQ(store.getInt("k", -1), 1);
    EXPECT_EQ(store.getString("new", "none"), "none");
    EXPECT_EQ(RawConnection(store.getFilePath()).keys(), "k");
    EXPECT_EQ(log.count("rolled back"), 1) << log.joined();
}

// Opens `store` with "k" = 1, read once so that its row is kept.
void openWithKeptRow(SettingsStore& store, const TempDir& dir) {
    // Opened by VFS name, so a WriteLockWatch must already exist and must outlive the store.
    ASSERT_TRUE(store.open(dir.path(), {WriteLockWatch::kName}));
    ASSERT_TRUE(store.setInt("k", 1));
    EXPECT_EQ(store.getInt("k", -1), 1);
}

// The other connection sets "k" from 1 to 2 at five moments around a write of ours. The store has
// already kept 1, so it must tell its own commit, which leaves the kept row valid, from a foreign
// one, which does not.
TEST(SettingsStore, ACommitOfAnotherConnectionIsSeenWhereverItLands) {
    using Commit = std::function<void()>;
    struct Moment {
        const char* what;
        // Our part, around the other connection's `commit`.
        std::function<void(SettingsStore&, const Commit& commit, WriteLockWatch&)> run;
    };
    const Moment moments[] = {
        {"before our transaction begins",
         [](SettingsStore& s, const Commit& commit, WriteLockWatch&) {
             commit();
             SettingsStore::Transaction scope(s);
             EXPECT_TRUE(s.setInt("mine", 1));
             // The commit came before the scope began, so the kept 1 is already out of date inside
             // it.
             EXPECT_EQ(s.getInt("k", -1), 2);
         }},
        {"after our transaction ends",
         [](SettingsStore& s, const Commit& commit, WriteLockWatch&) {
             {
                 SettingsStore::Transaction scope(s);
                 EXPECT_TRUE(s.setInt("mine", 1));
                 // Still 1: the other connection has not committed yet.
                 EXPECT_EQ(s.getInt("k", -1), 1);
             }
             commit();
         }},
        {"after our single write",
         [](SettingsStore& s, const Commit& commit, WriteLockWatch&) {
             EXPECT_TRUE(s.setInt("mine", 1));
             commit();
         }},
        // Our commit lets go of the write lock before this connection can look at the log's
        // index again; a commit of another connection in that moment must not pass for ours.
        {"just after our transaction's commit",
         [](SettingsStore& s, const Commit& commit, WriteLockWatch& watch) {
             // Armed before the scope begins, but it fires at the release that ends the commit;
             // the read inside the scope therefore still gives 1.
             watch.onNextRelease(commit);
             SettingsStore::Transaction scope(s);
             EXPECT_TRUE(s.setInt("mine", 1));
             EXPECT_EQ(s.getInt("k", -1), 1);
             EXPECT_TRUE(scope.commit());
         }},
        {"just after our single write",
         [](SettingsStore& s, const Commit& commit, WriteLockWatch& watch) {
             watch.onNextRelease(commit);
             EXPECT_TRUE(s.setInt("mine", 1));
         }},
    };
    // Declared outside the loop, so each store is closed before the VFS it was opened through is
    // unregistered.
    WriteLockWatch watch;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        TempDir dir;
        SettingsStore store;
        openWithKeptRow(store, dir);
        RawConnection other(store.getFilePath());
        m.run(
            store,
            [&]() {
                // This connection sets no busy timeout, so an update while the store held the
                // write lock would fail at once with SQLITE_BUSY. Success shows that the lock had
                // really been released.
                EXPECT_EQ(other.exec("UPDATE settings SET value = 2 WHERE key = 'k'"), SQLITE_OK);
            },
            watch);
        // Both commits must show: the foreign value of "k" and our own "mine", whichever landed
        // first.
        EXPECT_EQ(store.getInt("k", -1), 2);
        EXPECT_EQ(store.getInt("mine", -1), 1);
    }
}

TEST(SettingsStore, AScopeThatCannotBeginStillSeesWhatAnotherConnectionCommits) {
    // No callback is armed in this test; the watch is here because openWithKeptRow opens the store
    // through its VFS.
    WriteLockWatch watch;
    TempDir dir;
    SettingsStore store;
    openWithKeptRow(store, dir);
    RawConnection other(store.getFilePath());
    // Holds the write lock past the store's wait for it.
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
    LogCapture log;
    {
        // The scope fails to begin, yet reads inside it go on: in WAL mode a writer does not block
        // readers, and "k" is 1 until the other connection commits.
        SettingsStore::Transaction scope(store);
        EXPECT_EQ(store.getInt("k", -1), 1);
        ASSERT_EQ(other.exec("UPDATE settings SET value = 2 WHERE key = 'k'; COMMIT"), SQLITE_OK);
        // With no transaction of its own the scope holds no snapshot, so the new value shows even
        // before the scope ends.
        EXPECT_EQ(store.getInt("k", -1), 2);
        // Refused although the lock is free again by now: a scope that did not begin must not let
        // part of its writes through on their own.
        EXPECT_FALSE(store.setInt("mine", 1));
        EXPECT_FALSE(scope.commit());
    }
    EXPECT_EQ(store.getInt("k", -1), 2);
    EXPECT_EQ(log.count("cannot start a transaction"), 1) << log.joined();
}

TEST(SettingsStore, ClosingInsideAScopeRollsItBack) {
    TempDir dir;
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.path()));
    LogCapture log;
    {
        SettingsStore::Transaction scope(store);
        EXPECT_TRUE(store.setInt("a", 1));
        // The scope object outlives the close, so its later writes and its commit must fail, not
        // fall through to the in-memory store that an unopened one uses.
        store.close();
        // The rest of the scope must not land half-way in whatever store comes next.
        EXPECT_FALSE(store.setInt("b", 2));
        EXPECT_FALSE(scope.commit());
    }
    ASSERT_TRUE(store.open(dir.path()));
    // Neither "a", written before the close, nor "b", tried after it, may have reached the file.
    EXPECT_TRUE(store.keys().empty());
    EXPECT_GE(log.count("rolled back"), 1) << log.joined();
}

// Three levels are missing at once, so creating just the last folder would not be enough.
TEST(SettingsStore, OpenCreatesMissingFolders) {
    TempDir dir;
    std::string nested = dir.file("a/b/c");
    SettingsStore store;
    ASSERT_TRUE(store.open(nested));
    EXPECT_FALSE(store.isInMemory());
    EXPECT_EQ(store.getFilePath(), nested + "/" + SettingsStore::kFileName);
    EXPECT_TRUE(store.setInt("x", 1));
    EXPECT_TRUE(std::filesystem::is_regular_file(store.getFilePath()));
}

// open() returns false in these cases, but the store still takes writes and reads them back from
// memory, with one log line giving the reason.
TEST(SettingsStore, AnUnusableFolderOrAnUnopenedStoreKeepsValuesInMemory) {
    TempDir dir;
    std::string file = dir.write("plain-file", "not a folder");
    struct Attempt {
        const char* what;
        std::function<bool(SettingsStore&)> open;
        const char* logged;
    };
    const Attempt attempts[] = {
        {"folder below a file", [&](SettingsStore& s) { return s.open(file + "/data"); },
         "cannot create the data folder"},
        {"store file is a folder",
         [&](SettingsStore& s) {
             // A folder takes the store file's own name, so the data folder is usable but the
             // database can't be opened.
             std::filesystem::create_directories(
                 dir.file(std::string("d/") + SettingsStore::kFileName));
             return s.open(dir.file("d"));
         },
         "cannot open"},
        {"never opened", [](SettingsStore&) { return false; }, "used before it was opened"},
    };
    for (const Attempt& a : attempts) {
        SCOPED_TRACE(a.what);
        LogCapture log;
        SettingsStore store;
        EXPECT_FALSE(a.open(store));
        EXPECT_TRUE(store.setInt("gold", 3));
        EXPECT_EQ(store.getInt("gold", 0), 3);
        EXPECT_TRUE(store.isInMemory());
        EXPECT_EQ(log.count(a.logged), 1) << log.joined();
    }
    // Neither is touched.
    std::string contents;
    EXPECT_TRUE(zv::FileUtils::readFile(file, &contents));
    EXPECT_EQ(contents, "not a folder");
    EXPECT_TRUE(
        std::filesystem::is_directory(dir.file(std::string("d/") + SettingsStore::kFileName)));
    // The folder made by the test is the single entry: the failed open left no other file beside
    // it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("d")), {}), 1);
}

}  // namespace
