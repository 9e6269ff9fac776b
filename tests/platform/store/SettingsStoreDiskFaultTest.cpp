// A disk that fills or a folder that cannot be written: the saved game is read and used, and
// nothing written is lost while it can still be written later.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/base/FileUtils.h"
#include "platform/store/SettingsStore.h"
#include "support/DiskFaultVfs.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using zv::SettingsStore;
using Fault = DiskFaultVfs::Fault;
using State = SettingsStore::Health::State;
using Reason = SettingsStore::Health::Reason;

SettingsStore::Options throughVfs() {
    SettingsStore::Options options;
    options.vfs = DiskFaultVfs::kName;
    return options;
}

std::map<std::string, std::string> folderBytes(const std::string& dir) {
    std::map<std::string, std::string> all;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string bytes;
        zv::FileUtils::readFile(e.path().string(), &bytes);
        all[e.path().filename().string()] = bytes;
    }
    return all;
}

const std::vector<uint8_t> kBoard(100, 3);

// A saved game: closed cleanly, or left by a killed run with its last commits in the log (and,
// unless `withoutIndex`, the log's index: a copy of the folder may leave it out).
void writeSavedGame(const TempDir& dir, bool killed, bool withoutIndex = false) {
    TempDir live;
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(live.path()));
        ASSERT_TRUE(store.setInt("user_data_gold", 120));
        ASSERT_TRUE(store.setBlob("user_data_game_data", kBoard));
        ASSERT_TRUE(store.setInt("user_data_game_lev", 6));
        // What a killed run leaves: the files as they are while the store is open.
        if (killed)
            for (const auto& [name, bytes] : folderBytes(live.path()))
                if (!withoutIndex || name != std::string(SettingsStore::kFileName) + "-shm")
                    dir.write(name, bytes);
    }
    if (!killed)
        for (const auto& [name, bytes] : folderBytes(live.path())) dir.write(name, bytes);
}

TEST(SettingsStoreDiskFault, AtLaunchTheSavedGameIsReadAndSaidToBeKeptNoLonger) {
    struct Case {
        const char* what;
        Fault fault;
        bool killed;
        Reason reason;
    };
    const Case cases[] = {
        {"a folder that cannot be written", Fault::ReadOnlyFolder, false, Reason::NotWritable},
        {"a full disk", Fault::Full, false, Reason::DiskFull},
        {"a full disk, the last level in the log", Fault::Full, true, Reason::DiskFull},
    };
    DiskFaultVfs vfs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeSavedGame(dir, c.killed);
        const auto before = folderBytes(dir.path());
        vfs.set(c.fault);
        LogCapture log;
        {
            SettingsStore store;
            EXPECT_FALSE(store.open(dir.path(), throughVfs()));
            EXPECT_EQ(store.health().state, State::ReadOnly);
            EXPECT_EQ(store.health().reason, c.reason);
            ASSERT_EQ(log.lines().size(), 1u) << log.joined();
            EXPECT_EQ(log.count("progress made now cannot be kept"), 1) << log.joined();
            EXPECT_EQ(store.getInt("user_data_gold", 0), 120) << log.joined();
            EXPECT_EQ(store.getInt("user_data_game_lev", 0), 6);
            EXPECT_TRUE(store.getBlob("user_data_game_data") == kBoard);
            // The run plays on with its values, without a line per write.
            EXPECT_TRUE(store.setInt("user_data_gold", 130));
            EXPECT_EQ(store.getInt("user_data_gold", 0), 130);
            EXPECT_EQ(log.lines().size(), 1u) << log.joined();
        }
        vfs.set(Fault::None);
        if (c.fault == Fault::ReadOnlyFolder) {
            EXPECT_TRUE(folderBytes(dir.path()) == before);
        }
        SettingsStore again;
        ASSERT_TRUE(again.open(dir.path()));
        EXPECT_EQ(again.getInt("user_data_gold", 0), 120);
        EXPECT_EQ(again.getInt("user_data_game_lev", 0), 6);
    }
}

TEST(SettingsStoreDiskFault, ADiskThatFillsInPlayKeepsTheLatestValuesUntilItHasRoomAgain) {
    DiskFaultVfs vfs;
    TempDir dir;
    LogCapture log;
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(dir.path(), throughVfs()));
        ASSERT_TRUE(store.setInt("user_data_game_lev", 1));
        vfs.set(Fault::Full);
        // The log was grown ahead of its commits: they go on in the room it has, then fail.
        int32_t move = 0;
        int failedAt = 0;
        while (++move < 5000) {
            SettingsStore::Transaction tap(store);
            store.setInt("user_data_game_score", move);
            store.setBlob("user_data_game_data", std::vector<uint8_t>(100, move % 5));
            if (!tap.commit()) {
                failedAt = move;
                break;
            }
        }
        ASSERT_GT(failedAt, 0) << "the full disk never failed a commit";
        EXPECT_EQ(store.health().state, State::Failing);
        EXPECT_EQ(store.health().reason, Reason::DiskFull);
        // The game plays on; every failing commit keeps the latest state, with one line in all.
        for (int32_t level = 2; level <= 13; ++level) {
            SettingsStore::Transaction end(store);
            store.setInt("user_data_game_lev", level);
            store.setInt("user_data_game_score", 1000 * level);
            EXPECT_FALSE(end.commit());
        }
        EXPECT_EQ(store.getInt("user_data_game_lev", 0), 13);
        EXPECT_EQ(store.health().state, State::Failing);
        EXPECT_EQ(log.count("kept in memory"), 1) << log.joined();
        // Still nothing of it in the file.
        {
            SettingsStore look;
            ASSERT_TRUE(look.open(dir.path()));
            EXPECT_EQ(look.getInt("user_data_game_lev", 0), 1);
            EXPECT_EQ(look.getInt("user_data_game_score", 0), failedAt - 1);
        }
        vfs.set(Fault::None);
        EXPECT_TRUE(store.setInt("user_data_gold", 5));
        EXPECT_EQ(store.health().state, State::Writable);
        EXPECT_EQ(log.count("takes writes again"), 1) << log.joined();
    }
    SettingsStore reopened;
    ASSERT_TRUE(reopened.open(dir.path()));
    EXPECT_EQ(reopened.getInt("user_data_game_lev", 0), 13);
    EXPECT_EQ(reopened.getInt("user_data_game_score", 0), 13000);
    EXPECT_EQ(reopened.getInt("user_data_gold", 0), 5);
}

TEST(SettingsStoreDiskFault, ACheckpointWritesWhatWaitsAndSaysWhetherItIsKept) {
    DiskFaultVfs vfs;
    TempDir dir;
    LogCapture log;
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.path(), throughVfs()));
    ASSERT_TRUE(store.setInt("user_data_game_lev", 1));
    ASSERT_TRUE(store.checkpoint());
    vfs.set(Fault::Full);
    // The backup beside the store exists, so only growth fails; a big value must grow the log.
    EXPECT_FALSE(store.setBlob("user_data_game_data", std::vector<uint8_t>(600000, 1)));
    EXPECT_FALSE(store.checkpoint());
    EXPECT_EQ(store.health().state, State::Failing);
    vfs.set(Fault::None);
    EXPECT_TRUE(store.checkpoint());
    EXPECT_EQ(store.health().state, State::Writable);
    EXPECT_EQ(store.pendingCount(), 0u);
    store.close();
    SettingsStore reopened;
    ASSERT_TRUE(reopened.open(dir.path()));
    EXPECT_EQ(reopened.getBlob("user_data_game_data").size(), 600000u);
}

// A killed run's folder copied without the log's index, where nothing may be made: SQLite cannot
// make the index it reads a log through, and the values of the log's commits are read from the
// log all the same.
TEST(SettingsStoreDiskFault, ALogWithoutItsIndexInAFolderThatCannotBeWrittenIsRead) {
    DiskFaultVfs vfs;
    TempDir dir;
    writeSavedGame(dir, true, true);
    const std::string file = SettingsStore::kFileName;
    ASSERT_FALSE(fs::exists(dir.file(file + "-shm")));
    ASSERT_GT(fs::file_size(dir.file(file + "-wal")), 0u);
    {
        // The values are in the log alone: the store file without it holds none of them.
        TempDir alone;
        alone.write(file, folderBytes(dir.path()).at(file));
        SettingsStore store;
        ASSERT_TRUE(store.open(alone.path()));
        ASSERT_EQ(store.getInt("user_data_game_lev", 0), 0);
    }
    const auto before = folderBytes(dir.path());
    vfs.set(Fault::ReadOnlyFolder);
    LogCapture log;
    {
        SettingsStore store;
        EXPECT_FALSE(store.open(dir.path(), throughVfs()));
        EXPECT_EQ(store.health().state, State::ReadOnly);
        EXPECT_EQ(store.health().reason, Reason::NotWritable);
        EXPECT_EQ(store.getInt("user_data_gold", 0), 120) << log.joined();
        EXPECT_EQ(store.getInt("user_data_game_lev", 0), 6);
        EXPECT_TRUE(store.getBlob("user_data_game_data") == kBoard);
        ASSERT_EQ(log.lines().size(), 1u) << log.joined();
        EXPECT_EQ(log.count("progress made now cannot be kept"), 1) << log.joined();
    }
    vfs.set(Fault::None);
    EXPECT_TRUE(folderBytes(dir.path()) == before);
}

}  // namespace
