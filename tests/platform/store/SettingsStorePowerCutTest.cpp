// Power cuts and I/O errors, through a VFS that forgets every write that was not synced.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "platform/store/ChecksumVfs.h"
#include "platform/store/SettingsStore.h"
#include "support/LogCapture.h"
#include "support/PowerCutVfs.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using zv::SettingsStore;

SettingsStore::Options throughVfs() {
    SettingsStore::Options options;
    options.vfs = PowerCutVfs::kName;
    return options;
}

// Content that tells which version of a value it is: the first four bytes hold the version,
// the length varies so that values span zero, one or several overflow pages.
std::vector<uint8_t> blobFor(int32_t version) {
    if (version == 0) return {};
    size_t size = 4 + static_cast<size_t>(version) * 7919 % 6000;
    std::vector<uint8_t> b(size);
    for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(version * 31 + i * 7);
    std::memcpy(b.data(), &version, 4);
    return b;
}

int32_t versionOf(const std::vector<uint8_t>& blob) {
    int32_t version = 0;
    if (blob.size() >= 4) std::memcpy(&version, blob.data(), 4);
    return version;
}

std::string integrityOf(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result;
    // Through the page checksums: a connection without them that wrote (rolled back a journal,
    // folded the log) would leave pages that fail them.
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, zv::ChecksumVfs::over(nullptr));
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    else
        result = sqlite3_errmsg(db);
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    return result;
}

bool anythingMovedAside(const std::string& dir) {
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".broken-") != std::string::npos) return true;
    return false;
}

// What the writer knows: the last version of each value whose write returned true, and the
// last it tried. After a cut the store must hold a version between the two.
struct Versions {
    int32_t returned = 0;
    int32_t attempted = 0;
};

struct Model {
    Versions counter;  // "counter": an integer of its own
    Versions trio;     // "trio int", "trio text", "trio blob": written in one transaction
    Versions blob;     // "blob": a blob of its own, often several pages long
};

// Runs up to `steps` writes (and now and then a close and reopen) until the power fails.
void runWorkload(SettingsStore& store, const std::string& dir, PowerCutVfs& vfs, Model& m,
                 int steps, std::mt19937& rng) {
    for (int i = 0; i < steps && !vfs.isCut(); ++i) {
        int kind = static_cast<int>(rng() % 100);
        if (kind < 50) {
            int32_t v = ++m.counter.attempted;
            if (store.setInt("counter", v)) m.counter.returned = v;
        } else if (kind < 75) {
            int32_t v = ++m.trio.attempted;
            SettingsStore::Transaction transaction(store);
            store.setInt("trio int", v);
            store.setString("trio text", std::to_string(v));
            store.setBlob("trio blob", blobFor(v));
            if (transaction.commit()) m.trio.returned = v;
        } else if (kind < 96) {
            int32_t v = ++m.blob.attempted;
            if (store.setBlob("blob", blobFor(v))) m.blob.returned = v;
        } else if (kind < 98) {
            // A level end: the log folded into the file and the file copied beside it.
            store.checkpoint();
        } else {
            // A clean close checkpoints and deletes the log; the reopen starts a new one.
            store.close();
            if (!store.open(dir, throughVfs()) || store.isInMemory()) return;
        }
    }
}

// Reads the rebooted store through the normal VFS and takes its values as the new baseline.
void expectSurvivors(const std::string& dir, Model& m) {
    std::string path = dir + "/" + SettingsStore::kFileName;
    if (fs::exists(path)) {
        ASSERT_EQ(integrityOf(path), "ok");
    }
    SettingsStore store;
    ASSERT_TRUE(store.open(dir));
    ASSERT_FALSE(anythingMovedAside(dir)) << "a power cut made the store look damaged";

    auto expectBetween = [](int32_t value, Versions& v, const char* what) {
        EXPECT_GE(value, v.returned) << what << ": a returned write was lost";
        EXPECT_LE(value, v.attempted) << what << ": a value nobody wrote";
        v.returned = v.attempted = value;
    };
    expectBetween(store.getInt("counter", 0), m.counter, "counter");

    int32_t trio = store.getInt("trio int", 0);
    EXPECT_EQ(store.getString("trio text", "0"), std::to_string(trio)) << "trio half written";
    EXPECT_TRUE(store.getBlob("trio blob") == blobFor(trio)) << "trio half written";
    expectBetween(trio, m.trio, "trio");

    std::vector<uint8_t> blob = store.getBlob("blob");
    int32_t version = versionOf(blob);
    EXPECT_TRUE(blob == blobFor(version)) << "blob torn";
    expectBetween(version, m.blob, "blob");
}

// Mutations that opening a brand-new store and its first write take.
int64_t mutationsToCreateAndWriteOnce(PowerCutVfs& vfs) {
    TempDir dir;
    vfs.boot(dir.path());
    SettingsStore store;
    EXPECT_TRUE(store.open(dir.path(), throughVfs()));
    EXPECT_TRUE(store.setInt("counter", 1));
    int64_t n = vfs.mutations();
    store.close();
    return n;
}

TEST(SettingsStorePowerCut, TheHarnessLosesWhatWasNeverSynced) {
    // Without syncs nothing may survive, not even the new file; with them everything must.
    for (const char* synchronous : {"OFF", "FULL"}) {
        SCOPED_TRACE(synchronous);
        PowerCutVfs vfs;
        TempDir dir;
        vfs.boot(dir.path());
        std::string path = dir.file("raw.db");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                  PowerCutVfs::kName),
                  SQLITE_OK);
        std::string sql = std::string("PRAGMA synchronous=") + synchronous +
                          "; PRAGMA journal_mode=WAL; CREATE TABLE t(x); INSERT INTO t VALUES(1)";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        vfs.cutAfter(0);
        sqlite3_close_v2(db);
        ASSERT_TRUE(vfs.restore());
        EXPECT_EQ(fs::exists(path), std::string(synchronous) == "FULL");
    }
}

TEST(SettingsStorePowerCut, EveryReturnedWriteSurvivesACutAtAnyPoint) {
    LogCapture quiet;
    PowerCutVfs vfs;
    const int64_t creation = mutationsToCreateAndWriteOnce(vfs);
    ASSERT_GT(creation, 0);
    std::mt19937 rng(20240611);
    TempDir root;
    std::string dir;
    Model m;
    int interrupted = 0;  // rounds in which the power failed while the store was at work

    // First a brand-new store cut at every single point of its creation and first write
    // (the last point: right after that write returned), then a living store cut at random
    // points of random workloads, now and then starting anew.
    const int64_t rounds = creation + 1 + 60;
    for (int64_t round = 0; round < rounds; ++round) {
        quiet.clear();
        bool sweep = round <= creation;
        bool fresh = sweep || rng() % 8 == 0;
        if (fresh) {
            dir = root.file("store" + std::to_string(round));
            m = Model();
        }
        int steps = sweep ? 1 : (rng() % 6 == 0 ? 1500 : 1 + static_cast<int>(rng() % 300));
        int64_t cutAt = sweep ? round : static_cast<int64_t>(rng() % (4 * steps + 20));
        SCOPED_TRACE("round " + std::to_string(round) + ", cut after " + std::to_string(cutAt) +
                     " mutations, " + std::to_string(steps) + " steps" +
                     (fresh ? ", brand-new store" : ""));

        if (fresh) fs::create_directories(dir);
        vfs.boot(dir);
        vfs.cutAfter(cutAt);
        {
            SettingsStore store;
            if (store.open(dir, throughVfs()) && !store.isInMemory()) {
                if (sweep) {
                    int32_t v = ++m.counter.attempted;
                    if (store.setInt("counter", v)) m.counter.returned = v;
                } else {
                    runWorkload(store, dir, vfs, m, steps, rng);
                }
            }
            // A workload that ends before the power fails closes the store cleanly.
        }
        interrupted += vfs.isCut();
        ASSERT_TRUE(vfs.restore());
        expectSurvivors(dir, m);
        if (HasFatalFailure() || HasFailure()) {
            ADD_FAILURE() << quiet.joined();
            return;
        }
    }
    EXPECT_GE(interrupted, 50);
}

// The commits that do more than write their frame and sync it: those that first grow the log's
// file, the one that folds the log into the database once it is full, and the one that starts
// the log again at the top of its file. A cut at each of their mutations keeps every write that
// returned.
TEST(SettingsStorePowerCut, ACutWhileTheLogGrowsFoldsOrStartsAgainKeepsEveryReturnedWrite) {
    LogCapture quiet;
    PowerCutVfs vfs;
    // Past the log's checkpoint at 1000 frames and some commits into the log started again.
    const int32_t kWrites = 1100;
    std::vector<int64_t> before(kWrites + 2, 0);   // mutations before write v
    std::vector<int64_t> logSize(kWrites + 1, 0);  // the log's size after write v
    {
        TempDir dir;
        vfs.boot(dir.path());
        SettingsStore store;
        ASSERT_TRUE(store.open(dir.path(), throughVfs()));
        for (int32_t v = 1; v <= kWrites; ++v) {
            before[v] = vfs.mutations();
            ASSERT_TRUE(store.setInt("counter", v));
            std::error_code ec;
            logSize[v] = static_cast<int64_t>(
                fs::file_size(dir.file(std::string(SettingsStore::kFileName) + "-wal"), ec));
        }
        before[kWrites + 1] = vfs.mutations();
    }
    // A plain commit writes a frame (its header and its page) and syncs it.
    const int64_t plain = 3;
    std::vector<int32_t> special;
    for (int32_t v = 1; v <= kWrites; ++v)
        if (before[v + 1] - before[v] != plain) special.push_back(v);
    int grew = 0;
    for (int32_t v = 2; v <= kWrites; ++v) grew += logSize[v] > logSize[v - 1];
    // The first write grows the log, then more later; one write folds it, the next restarts it.
    ASSERT_GE(grew, 3);
    ASSERT_GE(special.size(), static_cast<size_t>(grew + 2));
    ASSERT_LT(special.size(), 40u) << "most commits should be plain";

    TempDir root;
    int round = 0;
    for (int32_t v : special) {
        for (int64_t cut = before[v]; cut <= before[v + 1]; ++cut, ++round) {
            SCOPED_TRACE("write " + std::to_string(v) + ", cut after " + std::to_string(cut) +
                         " mutations");
            quiet.clear();
            std::string dir = root.file("store" + std::to_string(round));
            fs::create_directories(dir);
            vfs.boot(dir);
            vfs.cutAfter(cut);
            Model m;
            {
                SettingsStore store;
                ASSERT_TRUE(store.open(dir, throughVfs()));
                while (!vfs.isCut() && m.counter.attempted < v) {
                    int32_t next = ++m.counter.attempted;
                    if (store.setInt("counter", next)) m.counter.returned = next;
                }
            }
            ASSERT_TRUE(vfs.restore());
            expectSurvivors(dir, m);
            if (HasFailure()) {
                ADD_FAILURE() << quiet.joined();
                return;
            }
            EXPECT_GE(m.counter.returned, v - 1);
        }
    }
}

}  // namespace
