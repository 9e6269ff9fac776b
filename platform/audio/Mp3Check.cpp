#include "platform/audio/Mp3Check.h"

#include <cstdint>

namespace zv {
namespace {

// Kilobits per second by bitrate index, for MPEG-1 layers I, II, III and MPEG-2/2.5 layer I,
// layers II and III; index 0 is free format and 15 is not allowed.
constexpr int kBitrates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};
constexpr int kSampleRates[3] = {44100, 48000, 32000};

constexpr size_t kId3v1Size = 128;

uint8_t at(const std::string& b, size_t i) {
    return static_cast<uint8_t>(b[i]);
}

// The length of the frame whose header starts at `pos`: 0 when there is no valid header there,
// SIZE_MAX for a free-format frame.
size_t frameLength(const std::string& b, size_t pos) {
    if (pos + 4 > b.size()) return 0;
    const uint8_t h1 = at(b, pos + 1), h2 = at(b, pos + 2), h3 = at(b, pos + 3);
    if (at(b, pos) != 0xFF || (h1 & 0xE0) != 0xE0) return 0;
    const int version = (h1 >> 3) & 3;      // 0: MPEG-2.5, 1: reserved, 2: MPEG-2, 3: MPEG-1
    const int layer = 4 - ((h1 >> 1) & 3);  // 4: reserved
    const int bitrateIndex = h2 >> 4;
    const int rateIndex = (h2 >> 2) & 3;
    const int padding = (h2 >> 1) & 1;
    if (version == 1 || layer == 4 || bitrateIndex == 15 || rateIndex == 3 || (h3 & 3) == 2)
        return 0;
    if (bitrateIndex == 0) return SIZE_MAX;
    const bool mpeg1 = version == 3;
    const int table = mpeg1 ? layer - 1 : (layer == 1 ? 3 : 4);
    const long bitrate = kBitrates[table][bitrateIndex] * 1000L;
    const long rate = kSampleRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    if (layer == 1) return static_cast<size_t>((12 * bitrate / rate + padding) * 4);
    const long perFrame = layer == 3 && !mpeg1 ? 72 : 144;
    return static_cast<size_t>(perFrame * bitrate / rate + padding);
}

// Where the audio starts: past the ID3v2 tags at the front.
size_t pastTags(const std::string& b) {
    size_t pos = 0;
    while (pos + 10 <= b.size() && b.compare(pos, 3, "ID3") == 0) {
        size_t size = 0;
        for (size_t i = 6; i < 10; ++i) size = size << 7 | (at(b, pos + i) & 0x7F);
        const bool footer = (at(b, pos + 5) & 0x10) != 0;
        pos += 10 + size + (footer ? 10 : 0);
    }
    return pos;
}

bool isId3v1(const std::string& b, size_t pos) {
    return b.size() - pos == kId3v1Size && b.compare(pos, 3, "TAG") == 0;
}

// A frame header at `pos` that the next frame confirms (or that ends the file): how a decoder
// finds its way back into the audio after junk.
bool resyncsAt(const std::string& b, size_t pos) {
    const size_t length = frameLength(b, pos);
    if (length == 0 || length == SIZE_MAX || pos + length > b.size()) return false;
    const size_t next = pos + length;
    return next == b.size() || isId3v1(b, next) || frameLength(b, next) != 0;
}

}  // namespace

Mp3Check::Result Mp3Check::check(const std::string& b) {
    Result r;
    if (b.empty()) {
        r.problem = "the file is empty";
        return r;
    }
    size_t pos = pastTags(b);
    std::string fault;
    while (pos < b.size()) {
        if (isId3v1(b, pos)) break;
        if (b.size() - pos < 4) {
            if (fault.empty())
                fault = "it ends in " + std::to_string(b.size() - pos) + " stray bytes after " +
                        std::to_string(r.frames) + " frames";
            break;
        }
        const size_t length = frameLength(b, pos);
        if (length == SIZE_MAX) {
            r.audio = true;
            break;
        }
        if (length != 0 && pos + length > b.size()) {
            if (fault.empty())
                fault = "it is cut short in frame " + std::to_string(r.frames + 1) + ", " +
                        std::to_string(pos + length - b.size()) + " bytes before the frame's end";
            break;
        }
        if (length != 0) {
            ++r.frames;
            r.audio = true;
            pos += length;
            continue;
        }
        // Junk: counted from here to where the frames go on, if they do.
        const size_t junkAt = pos;
        while (pos < b.size() && !resyncsAt(b, pos)) ++pos;
        if (fault.empty())
            fault = std::to_string(pos - junkAt) + " bytes of junk at byte " +
                    std::to_string(junkAt) + " of " + std::to_string(b.size()) + ", after " +
                    std::to_string(r.frames) + " frames";
    }
    if (!r.audio)
        r.problem = "it holds no MP3 audio (" + std::to_string(b.size()) + " bytes)";
    else
        r.problem = fault;
    return r;
}

}  // namespace zv
