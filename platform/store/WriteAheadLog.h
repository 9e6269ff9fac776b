// Reads a store's write-ahead log (and its index) as files, before SQLite opens them, to tell
// a log that lost commits from one that a kill or a power cut left behind.
#pragma once

#include <cstdint>
#include <string>

namespace zv {

// SQLite reads a log up to its first frame whose checksum fails and ignores the rest, without a
// word: a scribbled, cut or removed log silently loses the commits in it. A kill or a power cut
// can only leave a log that ends early in the commit being written, so a log whose frames of the
// current generation go on past a broken one, that ends inside the page of such a frame (a kill
// can leave a frame's header alone at the end), that is shorter
// than its index (the -shm file) says, whose header is not a log's header, or that has no store
// file beside it, is a damaged one.
class WriteAheadLog {
public:
    enum class State {
        Absent,   // no log, or a log of 0 bytes
        Unused,   // a log of zeros only: grown ahead of a first commit that never came
        Sound,    // as a kill or a power cut may leave it
        Damaged,  // commits were lost: see problem
        Missing,  // no log, although its index shows that it held commits
    };

    struct Finding {
        State state = State::Absent;
        std::string problem;  // for Damaged and Missing, one line
        // Bytes of the log up to the end of its last commit that SQLite reads as sound.
        int64_t soundBytes = 0;
    };

    // Looks at `dbPath` + "-wal" and "-shm". Reads only.
    static Finding inspect(const std::string& dbPath);

    // The store file at `dbPath` as SQLite would read it with its log: the pages of the log's
    // commits up to `soundBytes` laid over the file's, in the file format of a store without a
    // log (for a database in memory). False, with `error`, when the file or the log cannot be
    // read or the log is not sound up to there.
    static bool readThrough(const std::string& dbPath, int64_t soundBytes, std::string* image,
                            std::string* error);

    // Writes the first `bytes` bytes of `from` to `to` (a new file) and syncs it.
    static bool copyPrefix(const std::string& from, const std::string& to, int64_t bytes,
                           std::string* error);
};

}  // namespace zv
