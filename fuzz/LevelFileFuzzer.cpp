// The level file: any bytes as "LevelParam.json" give level records a level can start from.
#include <climits>
#include <cstdlib>

#include "FuzzWorld.h"
#include "data/DataManger.h"
#include "data/LevelData.h"
#include "platform/base/FileUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWorld& world = FuzzWorld::get();
    world.write("LevelParam.json", data, size);
    zv::FileUtils files;
    files.setResourceRoot(world.folder());
    DataManger* levels = DataManger::getInstance();
    levels->reset();
    levels->parseJsonFile(files);
    for (int index : {INT_MIN, -1, 0, 1, 5, 98, 99, 100, 100000, INT_MAX}) {
        LevelData* record = levels->getLevelRecord(index);
        if (!record) std::abort();
        // The board draws colours by these weights; a record must never answer a negative one.
        const int weights[] = {record->getColor1_Weight(), record->getColor2_Weight(),
                               record->getColor3_Weight(), record->getColor4_Weight(),
                               record->getColor5_Weight()};
        for (int w : weights)
            if (w < 0) std::abort();
    }
    return 0;
}
