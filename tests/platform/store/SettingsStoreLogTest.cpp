// The write-ahead log between checkpoints: one that lost commits is kept aside with a line that
// names it, and the store goes on from its last sound commit; one that a kill left says nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "platform/base/FileUtils.h"
#include "platform/store/SettingsStore.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using zv::SettingsStore;

const std::string kLog = std::string(SettingsStore::kFileName) + "-wal";
const std::string kIndex = std::string(SettingsStore::kFileName) + "-shm";
constexpr int kCommits = 8;
constexpr size_t kFrame = 24 + 4096;
constexpr size_t kLogHeader = 32;

std::string contentsOf(const std::string& path) {
    std::string s;
    zv::FileUtils::readFile(path, &s);
    return s;
}

// The files of a store that a kill left after kCommits commits of "v" = 1, 2, ... since its
// last checkpoint, one frame each.
std::map<std::string, std::string> killedStore() {
    TempDir live;
    std::map<std::string, std::string> files;
    SettingsStore store;
    EXPECT_TRUE(store.open(live.path()));
    EXPECT_TRUE(store.setInt("before", 1));
    EXPECT_TRUE(store.checkpoint());
    for (int v = 1; v <= kCommits; ++v) EXPECT_TRUE(store.setInt("v", v));
    for (const auto& e : fs::directory_iterator(live.path()))
        files[e.path().filename().string()] = contentsOf(e.path().string());
    return files;
}

std::string asideWith(const std::string& dir, const std::string& suffix) {
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.find(".broken-") != std::string::npos && name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            return name;
    }
    return "";
}

struct Case {
    const char* what;
    std::function<void(std::map<std::string, std::string>&)> damage;
    const char* line;  // what the one line says; nullptr: no line
    bool logKeptAside;
    int lowest, highest;  // of "v" resumed
};

void flipIn(std::string& bytes, size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
}

TEST(SettingsStoreLog, ALogThatLostCommitsIsKeptAsideAndItsSoundCommitsGoOn) {
    const Case cases[] = {
        {"as the kill left it", [](auto&) {}, nullptr, false, kCommits, kCommits},
        // Without its index (as after a power cut) the last frame may be one a cut tore.
        {"a torn last frame",
         [](auto& f) { flipIn(f[kLog], kLogHeader + 7 * kFrame + 300), f.erase(kIndex); }, nullptr,
         false, kCommits - 1, kCommits - 1},
        // A kill between the two writes of a frame appended to the file.
        {"a frame's header alone at its end",
         [](auto& f) { f[kLog].resize(kLogHeader + 5 * kFrame + 24), f.erase(kIndex); }, nullptr,
         false, 5, 5},
        // With it, that frame was committed.
        {"a flipped bit in the last frame",
         [](auto& f) { flipIn(f[kLog], kLogHeader + 7 * kFrame + 300); },
         "of which only 7 are sound", true, kCommits - 1, kCommits - 1},
        {"a scribbled frame before others",
         [](auto& f) { flipIn(f[kLog], kLogHeader + 2 * kFrame + 300); }, "frame 3 of it is broken",
         true, 2, 2},
        {"a scribbled header", [](auto& f) { flipIn(f[kLog], 17); },
         "its header is not a write-ahead log's", true, 0, 0},
        {"cut inside a frame", [](auto& f) { f[kLog].resize(kLogHeader + 5 * kFrame + 1000); },
         "it was cut short", true, 5, 5},
        {"cut between frames", [](auto& f) { f[kLog].resize(kLogHeader + 5 * kFrame); },
         "of which only 5 are sound", true, 5, 5},
        {"removed, its index kept", [](auto& f) { f.erase(kLog); }, "is missing", false, 0, 0},
        {"removed with its index", [](auto& f) { f.erase(kLog), f.erase(kIndex); }, nullptr, false,
         0, 0},
        {"zeros only", [](auto& f) { f[kLog] = std::string(f[kLog].size(), '\0'); },
         "of which only 0 are sound", true, 0, 0},
        {"the store file removed", [](auto& f) { f.erase(SettingsStore::kFileName); },
         "has no store file beside it", true, 0, 0},
    };
    const std::map<std::string, std::string> killed = killedStore();
    ASSERT_TRUE(killed.count(kLog) && killed.count(kIndex));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<std::string, std::string> files = killed;
        c.damage(files);
        TempDir dir;
        for (const auto& [name, bytes] : files) dir.write(name, bytes);
        LogCapture log;
        SettingsStore store;
        ASSERT_TRUE(store.open(dir.path()));
        EXPECT_EQ(log.lines().size(), c.line ? 1u : 0u) << log.joined();
        if (c.line) {
            EXPECT_EQ(log.count(c.line), 1) << log.joined();
        }
        const std::string aside = asideWith(dir.path(), "-wal");
        if (c.logKeptAside) {
            // Renamed, byte for byte, under a name the line gives.
            ASSERT_FALSE(aside.empty());
            EXPECT_TRUE(contentsOf(dir.file(aside)) == files[kLog]);
            EXPECT_EQ(log.count(aside), 1) << log.joined();
            EXPECT_EQ(log.count("is an empty file"), 0);
        } else {
            EXPECT_TRUE(aside.empty()) << aside;
        }
        int v = store.getInt("v", 0);
        EXPECT_GE(v, c.lowest);
        EXPECT_LE(v, c.highest);
        // The checkpoint before the log is in the file whatever became of the log.
        if (files.count(SettingsStore::kFileName)) {
            EXPECT_EQ(store.getInt("before", 0), 1);
        }
        EXPECT_TRUE(store.setInt("after", 1));
        store.close();
        log.clear();
        SettingsStore again;
        ASSERT_TRUE(again.open(dir.path()));
        EXPECT_EQ(again.getInt("v", 0), v);
        EXPECT_EQ(again.getInt("after", 0), 1);
        EXPECT_TRUE(log.lines().empty()) << log.joined();
    }
}

TEST(SettingsStoreLog, ACheckpointLeavesTheWholeGameInTheFileAndABackupBesideIt) {
    TempDir dir;
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.path()));
    for (int v = 1; v <= 20; ++v) ASSERT_TRUE(store.setInt("v", v));
    ASSERT_TRUE(store.checkpoint());
    for (const std::string& name :
         {std::string(SettingsStore::kFileName), std::string(SettingsStore::kBackupName)}) {
        SCOPED_TRACE(name);
        // The file alone, without the log.
        TempDir alone;
        alone.write(SettingsStore::kFileName, contentsOf(dir.file(name)));
        LogCapture log;
        SettingsStore copy;
        ASSERT_TRUE(copy.open(alone.path()));
        EXPECT_EQ(copy.getInt("v", 0), 20);
        EXPECT_TRUE(log.lines().empty()) << log.joined();
    }
}

}  // namespace
