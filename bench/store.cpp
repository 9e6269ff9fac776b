// Costs of the settings store: durable writes of each type, a read, a batch, a level end's
// checkpoint, a page's checksum, and the floor of a bare SQLite commit with the same durability.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "platform/base/Log.h"
#include "platform/store/ChecksumVfs.h"
#include "platform/store/SettingsStore.h"
#include "support/TempDir.h"

namespace {

// Runs `write` once per iteration on a new store, passing 1, 2, 3 and so on so that the callbacks
// can vary what they save. The run ends with an error as soon as a write returns false, so a
// failed save never counts as a fast one.
template <typename Write>
void durableWrite(benchmark::State& state, Write write) {
    // Declared before the store, so the store is destroyed first, while its folder object still
    // exists.
    TempDir folder;
    zv::SettingsStore store;
    // A store held in memory is turned down even if it opened, because its figures would leave out
    // the cost of the file.
    if (!store.open(folder.path()) || store.isInMemory()) {
        state.SkipWithError("cannot open a store");
        return;
    }
    int32_t i = 0;
    for (auto _ : state) {
        if (!write(store, ++i)) {
            state.SkipWithError("write failed");
            return;
        }
    }
}

void BM_WriteBool(benchmark::State& state) {
    durableWrite(state, [](zv::SettingsStore& s, int32_t i) {
        // The low bit alternates true, false, true, so each write differs from the one before.
        return s.setBool("user_data_sound_switch", i & 1);
    });
}
BENCHMARK(BM_WriteBool);

void BM_WriteInt(benchmark::State& state) {
    durableWrite(state,
                 [](zv::SettingsStore& s, int32_t i) { return s.setInt("user_data_gold", i); });
}
BENCHMARK(BM_WriteInt);

void BM_WriteString(benchmark::State& state) {
    durableWrite(state, [](zv::SettingsStore& s, int32_t i) {
        // The sum keeps ten digits (i = 1 gives "1718064001"), so the length of the string does
        // not drift during the run.
        return s.setString("user_data_lucky_time", std::to_string(1718064000 + i));
    });
}
BENCHMARK(BM_WriteString);

void BM_WriteBlob100(benchmark::State& state) {
    std::vector<uint8_t> board(100);
    durableWrite(state, [&board](zv::SettingsStore& s, int32_t i) {
        // Changes one byte per write, going round the blob: i = 99 sets byte 99, i = 100 sets byte
        // 0 to 100, i = 101 sets byte 1.
        board[static_cast<size_t>(i) % board.size()] = static_cast<uint8_t>(i);
        return s.setBlob("user_data_game_data", board);
    });
}
BENCHMARK(BM_WriteBlob100);

// The board's save: two blobs, the level and the score as one transaction.
void BM_FourWritesInOneTransaction(benchmark::State& state) {
    std::vector<uint8_t> board(100, 3), ice(100, 0);
    durableWrite(state, [&](zv::SettingsStore& s, int32_t i) {
        zv::SettingsStore::Transaction transaction(s);
        board[static_cast<size_t>(i) % board.size()] = static_cast<uint8_t>(i);
        s.setBlob("user_data_game_data", board);
        s.setBlob("user_data_ice", ice);
        // The level cycles through 0 to 49 (i = 50 gives 0 again), while the score below grows
        // with every write.
        s.setInt("user_data_game_lev", i % 50);
        s.setInt("user_data_game_score", i);
        return transaction.commit();
    });
}
BENCHMARK(BM_FourWritesInOneTransaction);

void BM_ReadInt(benchmark::State& state) {
    TempDir folder;
    zv::SettingsStore store;
    // The key is stored first, so the timed reads find a value instead of falling back to the
    // default 0.
    if (!store.open(folder.path()) || !store.setInt("user_data_gold", 1234)) {
        state.SkipWithError("cannot open a store");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(store.getInt("user_data_gold", 0));
}
BENCHMARK(BM_ReadInt);

// A level end: a level's worth of taps (the board, the score) folded into the file, which is
// then copied beside it.
void BM_CheckpointAfterALevel(benchmark::State& state) {
    std::vector<uint8_t> board(100, 3);
    TempDir folder;
    zv::SettingsStore store;
    if (!store.open(folder.path()) || store.isInMemory()) {
        state.SkipWithError("cannot open a store");
        return;
    }
    int32_t i = 0;
    for (auto _ : state) {
        // The taps run off the clock; only the checkpoint is timed. They are repeated in each
        // iteration so that every checkpoint has new commits to fold.
        state.PauseTiming();
        for (int tap = 0; tap < 20; ++tap) {
            zv::SettingsStore::Transaction transaction(store);
            // Counts on across iterations: the second one starts at 21, so its scores are new as
            // well.
            ++i;
            board[static_cast<size_t>(i) % board.size()] = static_cast<uint8_t>(i);
            store.setBlob("user_data_game_data", board);
            store.setInt("user_data_game_score", i);
            transaction.commit();
        }
        state.ResumeTiming();
        if (!store.checkpoint()) {
            state.SkipWithError("checkpoint failed");
            return;
        }
    }
}
BENCHMARK(BM_CheckpointAfterALevel)->Unit(benchmark::kMillisecond);

// What each page written to or read from the store file costs on top.
void BM_PageChecksum(benchmark::State& state) {
    std::vector<uint8_t> page(4096);
    // Fills the page with varied bytes; the cast keeps the low eight bits, so byte 37 (259)
    // becomes 3.
    for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<uint8_t>(i * 7);
    for (auto _ : state) {
        benchmark::DoNotOptimize(zv::ChecksumVfs::checksum(page.data(), page.size()));
        // Changes the input between rounds, so that one checksum cannot be reused for the next.
        // The unsigned byte wraps from 255 to 0.
        page[0]++;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4096);
}
BENCHMARK(BM_PageChecksum);

// The floor: one prepared INSERT OR REPLACE committed on its own, WAL with synchronous=FULL.
void BM_BareSqliteInsert(benchmark::State& state) {
    TempDir folder;
    std::string path = folder.path() + "/bare.db";
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    // Each step runs only if the ones before it succeeded. After a failure `insert` may still be
    // null, which sqlite3_finalize accepts, so one cleanup at the end serves every outcome.
    bool ok =
        sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
        sqlite3_exec(db,
                     "PRAGMA synchronous=FULL; PRAGMA journal_mode=WAL;"
                     "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT "
                     "NULL, value) WITHOUT ROWID",
                     nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings VALUES('user_data_gold', 2, ?1)",
                           -1, &insert, nullptr) == SQLITE_OK;
    int i = 0;
    for (auto _ : state) {
        if (!ok) break;
        sqlite3_bind_int(insert, 1, ++i);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        // A stepped statement must be reset before a new value can be bound to it. The key is
        // fixed, so the table stays at one row however long the run.
        sqlite3_reset(insert);
    }
    if (!ok) state.SkipWithError("bare insert failed");
    sqlite3_finalize(insert);
    sqlite3_close(db);
}
BENCHMARK(BM_BareSqliteInsert);

}  // namespace
