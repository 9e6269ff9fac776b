// Cost of one tap on the board: a group of ten cleared, scored, saved durably and compacted,
// beside the bare store write of the same four saved values in one transaction. Both count
// the syncs they cost (syncs/op: a durable tap is one commit, one sync) and the writes and
// bytes that reach the store's files (writes/op, bytes/op).
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <vector>

#include "rules/BoardBlobs.h"
#include "board/StarMatrix.h"
#include "data/ResourceUtil.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/scene/Director.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/store/SettingsStore.h"
#include "state/GAMEDATA.h"
#include "support/RecordingBoardOwner.h"
#include "support/TempDir.h"
#include "SyncCountingVfs.h"

namespace {

// A full board without a pair, except ten yellows in the bottom-left corner.
BoardGrid tenGroupBoard() {
    const char colours[] = {'G', 'R', 'B', 'P'};
    std::vector<std::string> rows;
    for (int i = 0; i < 10; ++i) {
        std::string row;
        for (int j = 0; j < 10; ++j) row += (i >= 8 && j < 5) ? 'Y' : colours[(i + j) % 4];
        rows.push_back(row);
    }
    return *BoardGrid::fromText(rows);
}

// The board's save as the floor makes it: its four values in one transaction.
bool saveFourValues(zv::SettingsStore& store, const BoardGrid& grid, int32_t score) {
    zv::SettingsStore::Transaction batch(store);
    store.setBlob("user_data_game_data", BoardBlobs::encodeColors(grid));
    store.setBlob("user_data_ice", BoardBlobs::encodeIce(grid));
    store.setInt("user_data_game_lev", 3);
    store.setInt("user_data_game_score", score);
    return batch.commit();
}

// Both durable benchmarks measure a store in its steady state: its log grown to its full size
// and folded once, so that commits overwrite the log in place. The log of a fresh store grows
// now and then over its first thousand commits, and those commits fall on untimed saves of
// the tap's loop but on timed ones of the floor's.
bool warmUpLog(zv::SettingsStore& store) {
    const BoardGrid grid = tenGroupBoard();
    for (int i = 0; i < 1100; ++i)
        if (!saveFourValues(store, grid, 0)) return false;
    return true;
}

// The game's pictures, a running scene, and the store in `folder` (in memory
// when `durable` is false).
bool setUpGame(const TempDir& folder, bool durable) {
    zv::setLogSink(zv::discardLogLine);
    zv::FileUtils& files = zv::FileUtils::getInstance();
    files.setResourceRoot(ZELVORA_DEFAULT_RESOURCES);
    ResourceUtil::initLocal();
    zv::SpriteFrameCache::getInstance().addSpriteFramesWithFile("all_image_phone.plist");
    zv::Director::reset();
    zv::Director* director = zv::Director::getInstance();
    director->setFrameSize(720, 1280);
    director->runWithScene(zv::Scene::create());
    director->mainLoop();
    zv::SettingsStore& store = zv::SettingsStore::getInstance();
    if (!durable) {
        if (!store.openInMemory()) return false;
    } else if (!store.open(folder.path(), {SyncCountingVfs::kName}) || store.isInMemory() ||
               !warmUpLog(store)) {
        return false;
    }
    GAMEDATA::destroyInstance();
    GAMEDATA::getInstance()->setGameStarted(true);
    GAMEDATA::getInstance()->setCurLevel(3);
    return true;
}

void setPerTapCounters(benchmark::State& state, long syncs, long writes, long bytes) {
    const auto perOp = [](long n) {
        return benchmark::Counter(static_cast<double>(n), benchmark::Counter::kAvgIterations);
    };
    state.counters["syncs/op"] = perOp(syncs);
    state.counters["writes/op"] = perOp(writes);
    state.counters["bytes/op"] = perOp(bytes);
}

void tearDownGame() {
    zv::Director::reset();
    GAMEDATA::destroyInstance();
    zv::SettingsStore::getInstance().close();
    zv::setLogSink(nullptr);
}

void tapGroupOfTen(benchmark::State& state, bool durable) {
    SyncCountingVfs counting;
    TempDir folder;
    if (!setUpGame(folder, durable)) {
        state.SkipWithError("cannot open a store");
        return;
    }
    zv::Director* director = zv::Director::getInstance();
    // The board's owner records nothing: the tap is the board's cost, not the screens'.
    RecordingBoardOwner* layer = RecordingBoardOwner::create();
    layer->recording = false;
    director->getRunningScene()->addChild(layer);
    const BoardGrid grid = tenGroupBoard();
    const zv::Vec2 tapAt = StarMatrix::boardOrigin() + StarMatrix::getPositionByIndex(9, 0);
    long syncs = 0, writes = 0, bytes = 0;
    for (auto _ : state) {
        StarMatrix* board = StarMatrix::createWithGrid(layer, grid);
        board->setPosition(StarMatrix::boardOrigin());
        layer->addChild(board);
        SyncCountingVfs::reset();
        const auto start = std::chrono::steady_clock::now();
        board->onTouch(tapAt);
        const auto end = std::chrono::steady_clock::now();
        syncs += SyncCountingVfs::syncs();
        writes += SyncCountingVfs::writes();
        bytes += SyncCountingVfs::bytes();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        board->removeFromParent();
        director->mainLoop();  // drains the frame's autorelease pool
    }
    setPerTapCounters(state, syncs, writes, bytes);
    tearDownGame();
}

void BM_TapGroupOfTenWithDurableSave(benchmark::State& state) {
    tapGroupOfTen(state, true);
}
BENCHMARK(BM_TapGroupOfTenWithDurableSave)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same tap with the store in memory: what the board itself costs.
void BM_TapGroupOfTenInMemoryStore(benchmark::State& state) {
    tapGroupOfTen(state, false);
}
BENCHMARK(BM_TapGroupOfTenInMemoryStore)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The floor under the tap: the board's four saved values in one transaction.
void BM_SaveFourValuesInOneTransaction(benchmark::State& state) {
    SyncCountingVfs counting;
    TempDir folder;
    zv::SettingsStore& store = zv::SettingsStore::getInstance();
    if (!store.open(folder.path(), {SyncCountingVfs::kName}) || store.isInMemory() ||
        !warmUpLog(store)) {
        state.SkipWithError("cannot open a store");
        return;
    }
    const BoardGrid grid = tenGroupBoard();
    int32_t score = 0;
    SyncCountingVfs::reset();
    for (auto _ : state) {
        // Encoded here, as the board's save encodes them.
        if (!saveFourValues(store, grid, score += 500)) {
            state.SkipWithError("commit failed");
            break;
        }
    }
    setPerTapCounters(state, SyncCountingVfs::syncs(), SyncCountingVfs::writes(),
                      SyncCountingVfs::bytes());
    store.close();
}
BENCHMARK(BM_SaveFourValuesInOneTransaction)->Unit(benchmark::kMicrosecond);

}  // namespace
