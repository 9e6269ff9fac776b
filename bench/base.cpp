// Object and file lookup costs of the platform base.
#include <benchmark/benchmark.h>

#include "platform/base/FileUtils.h"

static void BM_FileLookupMiss(benchmark::State& state) {
    zv::FileUtils fu;
    fu.setResourceRoot("/nonexistent");
    fu.setSearchPaths({"iphone", "public", "Music", "zh-Hans.lproj"});
    for (auto _ : state) benchmark::DoNotOptimize(fu.fullPathForFilename("missing.png"));
}
BENCHMARK(BM_FileLookupMiss);
