// The level-parameter store: one LevelData record per level, read once from "LevelParam.json".
#pragma once

#include <cstddef>
#include <vector>

#include "data/LevelData.h"
#include "platform/base/Ref.h"

namespace zv {
class FileUtils;
}

// Process-wide and created empty on first use. Launch fills it once; afterwards it is only
// read, on the main thread. Records keep the order of the file, and a record's position, not
// its "levelId", decides which level plays it.
class DataManger {
public:
    // Levels from this index on all play the record at this position.
    static constexpr int kLastDistinctLevel = 99;

    static DataManger* getInstance();
    virtual ~DataManger();
    virtual bool init();

    // Appends the records of "LevelParam.json", looked up through the resource search paths.
    // Never clears the list: a file that cannot be read or parsed, a root without a
    // "LevelParam" array or an empty one logs a line naming the file and adds nothing; elements
    // that are not objects are skipped (one line for all of them), so later records move up. A
    // record keeps its position even when damaged: a key that is missing or not a 32-bit integer
    // reads as 0 and weights that break the weight invariant of LevelData are repaired, each with a
    // log line.
    void parseJsonFile();
    // The same, reading through the given file lookup instead of the process-wide one.
    void parseJsonFile(const zv::FileUtils& files);

    // The level list, in file order. Callers that keep records copy the list.
    const std::vector<zv::RefPtr<LevelData>>& getAreaLevelDatas() const { return levels_; }

    // The record that the level of 0-based index levelIndex plays: position
    // min(levelIndex, 99). A list too short for that answers its last record, and an empty list
    // a stand-in with five equal colour weights, each with a log line, so a level can always
    // start. Never null.
    LevelData* getLevelRecord(int levelIndex);

    // Tests only: empties the store as it was on first use.
    void reset();

private:
    DataManger() = default;
    DataManger(const DataManger&) = delete;
    DataManger& operator=(const DataManger&) = delete;

    void parseJsonText(const char* text, size_t length);

    std::vector<zv::RefPtr<LevelData>> levels_;
    zv::RefPtr<LevelData> standIn_;
};
