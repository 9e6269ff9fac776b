#include "platform/store/WriteAheadLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/base/FileUtils.h"

namespace zv {
namespace {

// The log's file format, as SQLite documents it: a 32-byte header, then frames of a 24-byte
// header and one page each. Header and frame fields are big-endian.
constexpr size_t kHeaderBytes = 32;
constexpr size_t kFrameHeaderBytes = 24;
constexpr uint32_t kMagic = 0x377f0682;  // the low bit tells the checksums' word order
constexpr uint32_t kVersion = 3007000;
// The index's header: two copies of 48 bytes in the machine's byte order.
constexpr size_t kIndexHeaderBytes = 48;

uint32_t bigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

uint32_t littleEndian(const uint8_t* p) {
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[0]);
}

// The log's running checksum over `n` bytes (a multiple of 8), continuing from `sum`.
void addChecksum(const uint8_t* p, size_t n, bool bigEndianWords, uint32_t sum[2]) {
    uint32_t s0 = sum[0], s1 = sum[1];
    for (size_t i = 0; i + 8 <= n; i += 8) {
        uint32_t a = bigEndianWords ? bigEndian(p + i) : littleEndian(p + i);
        uint32_t b = bigEndianWords ? bigEndian(p + i + 4) : littleEndian(p + i + 4);
        s0 += a + s1;
        s1 += b + s0;
    }
    sum[0] = s0;
    sum[1] = s1;
}

bool validPageSize(uint32_t size) {
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

// What the index says of the log: the frames it has committed in the generation of `salts`.
struct IndexClaim {
    bool valid = false;
    uint32_t frames = 0;
    uint8_t salts[8] = {};
};

IndexClaim readIndex(const std::string& path) {
    IndexClaim claim;
    std::string bytes;
    if (!FileUtils::readFile(path, &bytes) || bytes.size() < 2 * kIndexHeaderBytes) return claim;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data());
    uint32_t version, frames;
    std::memcpy(&version, p, 4);
    std::memcpy(&frames, p + 16, 4);
    // A header being rewritten has its two copies apart; SQLite would rebuild it from the log.
    if (std::memcmp(p, p + kIndexHeaderBytes, kIndexHeaderBytes) != 0 || version != kVersion ||
        p[12] != 1)
        return claim;
    claim.valid = true;
    claim.frames = frames;
    std::memcpy(claim.salts, p + 32, 8);
    return claim;
}

}  // namespace

WriteAheadLog::Finding WriteAheadLog::inspect(const std::string& dbPath) {
    Finding finding;
    const std::string logPath = dbPath + "-wal";
    const IndexClaim claim = readIndex(dbPath + "-shm");
    std::string bytes;
    if (!FileUtils::readFile(logPath, &bytes) || bytes.empty()) {
        if (claim.valid && claim.frames > 0) {
            finding.state = State::Missing;
            finding.problem = logPath + " is missing or empty, though its index shows " +
                              std::to_string(claim.frames) + " frames in it";
        }
        return finding;
    }
    const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t size = bytes.size();
    finding.state = State::Damaged;
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; })) {
        if (claim.valid && claim.frames > 0) {
            finding.problem = "its index shows " + std::to_string(claim.frames) +
                              " frames, of which only 0 are sound";
            return finding;
        }
        finding.state = State::Unused;
        return finding;
    }
    if (size < kHeaderBytes) {
        finding.problem = "it is " + std::to_string(size) + " bytes, shorter than a log's header";
        return finding;
    }
    const uint32_t magic = bigEndian(p);
    const uint32_t pageSize = bigEndian(p + 8);
    const bool bigEndianWords = magic & 1;
    uint32_t sum[2] = {0, 0};
    addChecksum(p, 24, bigEndianWords, sum);
    if ((magic & ~1u) != kMagic || bigEndian(p + 4) != kVersion || !validPageSize(pageSize) ||
        sum[0] != bigEndian(p + 24) || sum[1] != bigEndian(p + 28)) {
        finding.problem = "its header is not a write-ahead log's";
        return finding;
    }
    const size_t frameBytes = kFrameHeaderBytes + pageSize;
    auto current = [&](size_t at) { return std::memcmp(p + at + 8, p + 16, 8) == 0; };
    // Frames SQLite takes: from the top, while each belongs to this generation and its checksum
    // follows from the one before.
    size_t frames = 0;
    size_t at = kHeaderBytes;
    for (; at + frameBytes <= size; at += frameBytes) {
        if (!current(at) || bigEndian(p + at) == 0) break;
        uint32_t next[2] = {sum[0], sum[1]};
        addChecksum(p + at, 8, bigEndianWords, next);
        addChecksum(p + at + kFrameHeaderBytes, pageSize, bigEndianWords, next);
        if (next[0] != bigEndian(p + at + 16) || next[1] != bigEndian(p + at + 20)) break;
        sum[0] = next[0];
        sum[1] = next[1];
        ++frames;
        if (bigEndian(p + at + 4) != 0) finding.soundBytes = static_cast<int64_t>(at + frameBytes);
    }
    const size_t firstBroken = frames;
    // Past the frames SQLite takes: frames of this generation after a broken one, or a frame of
    // it cut short, were written after it, and a kill stops the writer at one place only.
    for (size_t later = at + frameBytes, n = firstBroken + 1; later + frameBytes <= size;
         later += frameBytes, ++n) {
        if (current(later)) {
            finding.problem = "frame " + std::to_string(firstBroken + 1) + " of it is broken and " +
                              "frame " + std::to_string(n + 1) + " after it belongs to the log";
            return finding;
        }
    }
    // A kill between the two writes of a frame appended to the file leaves its header alone;
    // only a log cut short ends inside the page of a frame of this generation.
    const size_t tail = kHeaderBytes + (size - kHeaderBytes) / frameBytes * frameBytes;
    if (size - tail > kFrameHeaderBytes && current(tail)) {
        finding.problem = "it ends inside frame " +
                          std::to_string((tail - kHeaderBytes) / frameBytes + 1) +
                          ": it was cut short";
        return finding;
    }
    if (claim.valid && std::memcmp(claim.salts, p + 16, 8) == 0 && claim.frames > frames) {
        finding.problem = "its index shows " + std::to_string(claim.frames) +
                          " frames, of which only " + std::to_string(frames) + " are sound";
        return finding;
    }
    finding.state = State::Sound;
    finding.problem.clear();
    return finding;
}

bool WriteAheadLog::readThrough(const std::string& dbPath, int64_t soundBytes, std::string* image,
                                std::string* error) {
    const std::string logPath = dbPath + "-wal";
    std::string log;
    if (!FileUtils::readFile(dbPath, image)) {
        *error = "cannot read " + dbPath;
        return false;
    }
    if (!FileUtils::readFile(logPath, &log) || static_cast<int64_t>(log.size()) < soundBytes ||
        log.size() < kHeaderBytes) {
        *error = "cannot read " + logPath;
        return false;
    }
    const uint8_t* p = reinterpret_cast<const uint8_t*>(log.data());
    const uint32_t pageSize = bigEndian(p + 8);
    if (!validPageSize(pageSize)) {
        *error = "its header is not a write-ahead log's";
        return false;
    }
    const size_t frameBytes = kFrameHeaderBytes + pageSize;
    const size_t end = static_cast<size_t>(soundBytes);
    // inspect() has checked the frames' checksums up to the end of the last sound commit.
    for (size_t at = kHeaderBytes; at + frameBytes <= end; at += frameBytes) {
        const uint32_t page = bigEndian(p + at);
        const uint32_t pagesAfterCommit = bigEndian(p + at + 4);
        const size_t offset = static_cast<size_t>(page - 1) * pageSize;
        if (image->size() < offset + pageSize) image->resize(offset + pageSize, '\0');
        image->replace(offset, pageSize, log, at + kFrameHeaderBytes, pageSize);
        if (pagesAfterCommit != 0) image->resize(static_cast<size_t>(pagesAfterCommit) * pageSize);
    }
    if (image->size() < 100) {
        *error = dbPath + " holds no database header";
        return false;
    }
    // The file's read and write versions: 2 marks a store in WAL mode, 1 one with a rollback
    // journal, which a database in memory can be.
    (*image)[18] = 1;
    (*image)[19] = 1;
    return true;
}

bool WriteAheadLog::copyPrefix(const std::string& from, const std::string& to, int64_t bytes,
                               std::string* error) {
    std::string data;
    if (!FileUtils::readFile(from, &data) || static_cast<int64_t>(data.size()) < bytes) {
        *error = "cannot read " + from;
        return false;
    }
    int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = "cannot create " + to + ": " + std::strerror(errno);
        return false;
    }
    bool ok = true;
    for (int64_t done = 0; ok && done < bytes;) {
        ssize_t n = ::write(fd, data.data() + done, static_cast<size_t>(bytes - done));
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += n;
    }
    ok = ok && ::fsync(fd) == 0;
    if (!ok) *error = "cannot write " + to + ": " + std::strerror(errno);
    ::close(fd);
    if (!ok) ::unlink(to.c_str());
    return ok;
}

}  // namespace zv
