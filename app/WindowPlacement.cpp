/*
 * Reads and writes the one-line placement file and fits an aspect ratio into the stored size.
 * load() checks the whole line before it touches a member, and save() goes through a temporary
 * file.
 */
#include "WindowPlacement.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "StrictNumber.h"
#include "platform/base/Log.h"

namespace {
// Larger than any desktop, so that a damaged file cannot ask for an absurd window.
constexpr int64_t kMaxSide = 16384;
// Offsets are checked on both sides of zero, since a monitor left of the main one has negative x.
constexpr int64_t kMaxOffset = 65536;
}  // namespace

bool WindowPlacement::load(const std::string& dataDir) {
    const std::string path = dataDir + "/" + kFileName;
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    std::getline(in, line);
    std::istringstream words(line);
    std::string w[5], extra;
    for (std::string& word : w) words >> word;
    int64_t v[5] = {};
    // A sixth word makes the line fail, as does a number out of its range.
    bool ok = !(words >> extra) && StrictNumber::parseInt(w[0], -kMaxOffset, kMaxOffset, &v[0]) &&
              StrictNumber::parseInt(w[1], -kMaxOffset, kMaxOffset, &v[1]) &&
              StrictNumber::parseInt(w[2], 1, kMaxSide, &v[2]) &&
              StrictNumber::parseInt(w[3], 1, kMaxSide, &v[3]) &&
              StrictNumber::parseInt(w[4], 0, 1, &v[4]);
    if (!ok) {
        zv::logf("window: %s does not read as a placement; the window opens where it would",
                 path.c_str());
        return false;
    }
    // Assigned after the checks, so a failed load leaves the members as they were.
    x = static_cast<int>(v[0]);
    y = static_cast<int>(v[1]);
    width = static_cast<int>(v[2]);
    height = static_cast<int>(v[3]);
    fullscreen = v[4] == 1;
    return true;
}

bool WindowPlacement::save(const std::string& dataDir) const {
    const std::string path = dataDir + "/" + kFileName;
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << x << " " << y << " " << width << " " << height << " " << (fullscreen ? 1 : 0)
            << "\n";
        // The flush brings out write errors before the old file is replaced; a file that could not
        // be opened fails here too.
        if (!out.flush()) {
            zv::logf("window: cannot write %s", temporary.c_str());
            return false;
        }
    }
    // The stream is closed by now, and both names are in one folder, so the rename swaps the whole
    // file.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        zv::logf("window: cannot write %s", path.c_str());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// The smaller scale wins: 1000 × 900 at 9 : 16 gives k = 56.25 and a size of 506 × 900. Both
// aspect numbers are divisors and must be above zero.
void WindowPlacement::fitAspect(int aspectW, int aspectH, int* w, int* h) const {
    double k =
        std::min(static_cast<double>(width) / aspectW, static_cast<double>(height) / aspectH);
    *w = std::max(1, static_cast<int>(aspectW * k));
    *h = std::max(1, static_cast<int>(aspectH * k));
}
