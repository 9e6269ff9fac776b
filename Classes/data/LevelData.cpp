/*
 * Builds level records whose creating reference is handed over to autorelease.
 */
#include "data/LevelData.h"

LevelData* LevelData::create() {
    auto* record = new LevelData();
    record->init();
    record->autorelease();
    return record;
}

LevelData::~LevelData() = default;

bool LevelData::init() {
    return true;
}
