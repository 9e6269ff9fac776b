#include "InputRecorder.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
// The zone the run's day stamps were taken in: TZ when set, else the local offset as a fixed
// POSIX zone (whose sign is the reverse of the usual one).
std::string timeZone() {
    const char* tz = std::getenv("TZ");
    if (tz && *tz) return tz;
    time_t now = time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    long east = local.tm_gmtoff;
    char text[32];
    std::snprintf(text, sizeof text, "UTC%c%02ld:%02ld", east > 0 ? '-' : '+',
                  std::labs(east) / 3600, std::labs(east) % 3600 / 60);
    return text;
}
}  // namespace

bool InputRecorder::open(const std::string& path, const Start& start, std::string* error) {
    out_.open(path, std::ios::out | std::ios::trunc);
    if (!out_) {
        *error = "cannot write the recording " + path;
        return false;
    }
    out_ << "# A recorded game. Replay it with: zelvora --headless --data EMPTY-FOLDER --script "
            "FILE\n"
         << "#! --clock " << start.clock << " --size " << start.width << "x" << start.height
         << (start.video ? " --video" : "") << (start.reduceMotion ? " --reduce-motion" : "")
         << "\n#! env TZ=" << timeZone() << "\n";
    for (const std::string& value : start.store) out_ << "#! --store " << value << "\n";
    out_.flush();
    frame_ = 0;
    return true;
}

void InputRecorder::catchUp(uint64_t frame) {
    if (frame > frame_) out_ << "frames " << (frame - frame_) << "\n";
    frame_ = frame;
}

void InputRecorder::record(uint64_t frame, const std::string& command) {
    if (!out_.is_open()) return;
    catchUp(frame);
    out_ << command << "\n";
    // A crash later in the run still leaves every input up to here in the file.
    out_.flush();
}

void InputRecorder::finish(uint64_t frame, const std::string& finalDump) {
    if (!out_.is_open()) return;
    catchUp(frame);
    out_ << "dump\n" << kEndedWith << finalDump << "\n";
    out_.close();
}

std::string InputRecorder::number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}
