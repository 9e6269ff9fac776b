// What every loader harness shares: a quiet log, a headless director with a running scene, and
// a scratch folder for loaders that read files by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zv {
class Scene;
}

class FuzzWorld {
public:
    // Set up on first use, for the whole process.
    static FuzzWorld& get();

    zv::Scene* scene() const { return scene_; }
    // Runs `n` frames of the director, then drains the autorelease pool.
    void frames(int n);
    // Full path of `name` in the scratch folder, after writing `bytes` to it.
    std::string write(const std::string& name, const uint8_t* bytes, size_t size);
    std::string write(const std::string& name, const std::string& bytes);
    const std::string& folder() const { return folder_; }

private:
    FuzzWorld();
    ~FuzzWorld();
    zv::Scene* scene_ = nullptr;
    std::string folder_;
};

// The libFuzzer entry every harness defines.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
