// A SQLite VFS that keeps a checksum in every page of a store file, so that any flipped bit in
// it is found when the page is read.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace zv {

// SQLite leaves the last bytes of every page unused when the file says so (its "reserved bytes",
// byte 20 of the header, set with SQLITE_FCNTL_RESERVE_BYTES before the file has pages or for a
// VACUUM). In a main database file whose header reserves kReservedBytes, this VFS writes a
// checksum of the rest of the page there on every page written, and checks it on every page
// read: a page that does not match reads as SQLITE_IOERR_DATA. A file that reserves nothing (one
// written before checksums) is passed through, except that a first page whose checksum would match
// with the reservation restored is a checksummed file whose header lost it, and is refused too.
//
// Only the main file is checksummed. The write-ahead log has checksums of its own, chained
// over its frames, which SQLite checks when it reads the log at open; a page reaches this
// file's checksum when the log is folded into it.
//
// Memory-mapped reads would pass by xRead, so files opened through this VFS offer none.
class ChecksumVfs {
public:
    static constexpr int kReservedBytes = 8;

    // The name of the checksumming VFS over the VFS named `base` (the default one for null or
    // ""), registered on first use; nullptr when `base` is unknown or SQLite refused it.
    static const char* over(const char* base);

    // Reads every page of `file`, a main database file opened through this VFS, and checks it.
    // True for a sound file (and for an empty one or one without checksums, `checksummed`
    // telling which); false with what is wrong in `problem`.
    static bool verifyFile(sqlite3_file* file, bool* checksummed, std::string* problem);

    // The checksum of a page: every byte but the last kReservedBytes, in 8-byte words.
    // Any single changed word changes it.
    static uint64_t checksum(const uint8_t* page, size_t pageSize);
};

}  // namespace zv
