/*
 * Gives fuzz targets one shared world per process: a temporary folder, a director running a scene,
 * and a log that is discarded unless asked for. The first get() builds it and later calls return
 * the same one, so inputs run one after another in the same folder and scene. write() turns bytes
 * into a file there and returns its path; frames() advances the director and then empties the
 * autorelease pool.
 */
#include "FuzzWorld.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/base/AutoreleasePool.h"
#include "platform/base/Log.h"
#include "platform/scene/Director.h"
#include "platform/scene/Scene.h"

FuzzWorld& FuzzWorld::get() {
    static FuzzWorld world;
    return world;
}

FuzzWorld::FuzzWorld() {
    // Every input is damaged on purpose; their log lines would drown the fuzzer's own.
    if (!std::getenv("ZELVORA_FUZZ_LOG")) zv::setLogSink(zv::discardLogLine);
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the X's in place, so `pattern` holds the
    // real name afterwards.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zelvora-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    folder_ = pattern;
    zv::Director* director = zv::Director::getInstance();
    director->setFrameSize(720, 1280);
    scene_ = zv::Scene::create();
    // Takes a reference of its own, so `scene_` does not rely on the pool that frames() clears.
    scene_->retain();
    director->runWithScene(scene_);
    frames(1);
}

FuzzWorld::~FuzzWorld() {
    // A crash leaves the folder behind; the crashing input is kept by the fuzzer anyway.
    std::error_code ignored;
    // The error_code overload reports a failed removal there instead of throwing from the
    // destructor.
    std::filesystem::remove_all(folder_, ignored);
}

void FuzzWorld::frames(int n) {
    for (int i = 0; i < n; ++i) zv::Director::getInstance()->mainLoop();
    zv::AutoreleasePool::getInstance().clear();
}

std::string FuzzWorld::write(const std::string& name, const uint8_t* bytes, size_t size) {
    std::string path = folder_ + "/" + name;
    // Truncates, so a reused name holds only the latest bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    return path;
}

std::string FuzzWorld::write(const std::string& name, const std::string& bytes) {
    return write(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
