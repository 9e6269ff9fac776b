// A writer process killed at random moments keeps every write that had returned.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/store/SettingsStore.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using zv::SettingsStore;

// What the writer tells the test, after the fact.
struct Report {
    char kind;  // 'C' counter written, 'B' about to write the trio, 'T' trio committed
    int32_t value;
};

std::vector<uint8_t> trioBlob(int32_t v) {
    std::vector<uint8_t> b(100 + static_cast<size_t>(v % 700), static_cast<uint8_t>(v));
    std::memcpy(b.data(), &v, sizeof v);
    return b;
}

// The child: numbers increase from `start`; each is written either alone ("counter") or as a
// trio in one transaction. Each write is reported only once it has returned.
[[noreturn]] void writeUntilKilled(const std::string& dir, int32_t start, int out, unsigned seed) {
    zv::setLogSink(zv::discardLogLine);
    SettingsStore store;
    if (!store.open(dir) || store.isInMemory()) _exit(3);
    std::mt19937 rng(seed);
    auto report = [out](char kind, int32_t v) {
        Report r{kind, v};
        if (write(out, &r, sizeof r) != static_cast<ssize_t>(sizeof r)) _exit(4);
    };
    for (int32_t v = start + 1;; ++v) {
        if (rng() % 5 < 2) {
            report('B', v);
            SettingsStore::Transaction transaction(store);
            store.setInt("trio int", v);
            store.setString("trio text", std::to_string(v));
            store.setBlob("trio blob", trioBlob(v));
            if (!transaction.commit()) _exit(5);
            report('T', v);
        } else {
            if (!store.setInt("counter", v)) _exit(5);
            report('C', v);
        }
        if (v - start > 100000) _exit(6);  // never killed: let the test fail, not hang
    }
}

TEST(SettingsStoreCrash, AKilledWriterKeepsEveryWriteThatReturned) {
    TempDir dir;
    std::mt19937 rng(777);
    int32_t counter = 0, trio = 0;
    int killsInsideATransaction = 0;
    const int kKills = 60;
    for (int kill = 0; kill < kKills; ++kill) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        int32_t start = std::max(counter, trio);
        unsigned seed = static_cast<unsigned>(rng());
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            writeUntilKilled(dir.path(), start, pipeEnds[1], seed);
        }
        close(pipeEnds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 30000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited with " << WEXITSTATUS(status);

        int32_t lastCounter = counter, lastTrio = trio, highest = start;
        char lastKind = 0;
        Report r;
        while (read(pipeEnds[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r)) {
            if (r.kind == 'C') lastCounter = r.value;
            if (r.kind == 'T') lastTrio = r.value;
            highest = std::max(highest, r.value);
            lastKind = r.kind;
        }
        close(pipeEnds[0]);
        killsInsideATransaction += lastKind == 'B';

        SCOPED_TRACE("kill " + std::to_string(kill));
        LogCapture log;
        SettingsStore store;
        ASSERT_TRUE(store.open(dir.path()));
        ASSERT_FALSE(store.isInMemory());
        // Killed before its first commit, the writer leaves the new file empty (or with a
        // header and no table), and that is said; nothing else is ever logged.
        bool emptyBefore =
            start == 0 && log.lines().size() == 1 && log.count("a fresh store is started in it");
        EXPECT_TRUE(log.lines().empty() || emptyBefore) << log.joined();
        counter = store.getInt("counter", 0);
        trio = store.getInt("trio int", 0);
        EXPECT_GE(counter, lastCounter);
        EXPECT_GE(trio, lastTrio);
        // At most the one write that returned without being reported yet.
        EXPECT_LE(counter, highest + 1);
        EXPECT_LE(trio, highest);
        EXPECT_EQ(store.getString("trio text", "0"), std::to_string(trio));
        EXPECT_TRUE(store.getBlob("trio blob") == (trio ? trioBlob(trio) : std::vector<uint8_t>()));
        if (HasFailure()) return;
    }
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".broken-"), std::string::npos);
    // The run exercised what it claims to.
    EXPECT_GT(killsInsideATransaction, 0);
}

// The log that a killed writer leaves holds its commits and, after them, the zeros it was grown
// with ahead of them; any SQLite program (an older build of the game among them) reads it. (One
// that wrote to the file would fold the log into it without the pages' checksums, and the
// store would find those pages damaged.)
TEST(SettingsStoreCrash, WhatAKilledWriterLeftReadsTheSameThroughPlainSqlite) {
    TempDir dir;
    const int32_t kWrites = 300;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        zv::setLogSink(zv::discardLogLine);
        SettingsStore store;
        if (!store.open(dir.path()) || store.isInMemory()) _exit(3);
        for (int32_t v = 1; v <= kWrites; ++v) {
            SettingsStore::Transaction transaction(store);
            store.setInt("trio int", v);
            store.setString("trio text", std::to_string(v));
            store.setBlob("trio blob", trioBlob(v));
            if (!transaction.commit()) _exit(5);
        }
        raise(SIGKILL);
        _exit(6);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited with " << WEXITSTATUS(status);
    const std::string path = dir.file(SettingsStore::kFileName);
    ASSERT_GT(fs::file_size(path + "-wal"), 0u);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    auto one = [db](const char* sql) {
        sqlite3_stmt* s = nullptr;
        std::vector<uint8_t> bytes;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            const uint8_t* p = static_cast<const uint8_t*>(sqlite3_column_blob(s, 0));
            bytes.assign(p, p + sqlite3_column_bytes(s, 0));
        }
        sqlite3_finalize(s);
        return bytes;
    };
    const auto text = [](const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); };
    EXPECT_EQ(text(one("PRAGMA integrity_check")), "ok");
    EXPECT_EQ(text(one("SELECT value FROM settings WHERE key = 'trio int'")),
              std::to_string(kWrites));
    EXPECT_EQ(text(one("SELECT value FROM settings WHERE key = 'trio text'")),
              std::to_string(kWrites));
    EXPECT_TRUE(one("SELECT value FROM settings WHERE key = 'trio blob'") == trioBlob(kWrites));
    sqlite3_close_v2(db);

    LogCapture log;
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.path()));
    EXPECT_EQ(store.getInt("trio int", 0), kWrites);
    EXPECT_TRUE(store.getBlob("trio blob") == trioBlob(kWrites));
    EXPECT_TRUE(log.lines().empty()) << log.joined();
}

}  // namespace
