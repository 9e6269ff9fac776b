// Walks an MP3 file's frame headers, without decoding, to tell a whole file from a damaged one.
#pragma once

#include <cstddef>
#include <string>

namespace zv {

// A file is whole when, after any ID3v2 tags, MPEG audio frames follow one another to its end
// (an ID3v1 tag may close it). Decoders skip what they cannot read without a word and play the
// rest, or nothing: this is what names such a file. A free-format frame, whose length no header
// gives, ends the walk and counts as whole.
class Mp3Check {
public:
    struct Result {
        size_t frames = 0;    // frames found whole, all through the file
        bool audio = false;   // at least one frame: a decoder has something to play
        std::string problem;  // what is wrong, for a log line; empty for a whole file
    };

    static Result check(const std::string& bytes);
};

}  // namespace zv
