/*
 * Feeds byte strings built in memory, then the MP3 files of the build's Music folder, to
 * Mp3Check::check and compares what it reports: whether there is audio, how many frames, and what
 * is wrong. The samples wrap or damage a run of silent frames of 417 bytes, so the offsets in the
 * expected messages can be worked out by hand. An empty problem means a whole file.
 */
#include "platform/audio/Mp3Check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/base/FileUtils.h"
#include "support/SoundTestSupport.h"

namespace {

using zv::Mp3Check;

// The result is 10 header bytes plus the body. The size field counts the body alone, in four bytes
// of 7 bits with the top bit clear: 300 becomes 0, 0, 2, 44, as 2 × 128 + 44 = 300.
std::string id3v2(size_t body) {
    std::string tag = "ID3";
    tag += std::string("\x03\x00\x00", 3);
    for (int shift = 21; shift >= 0; shift -= 7)
        tag.push_back(static_cast<char>((body >> shift) & 0x7F));
    return tag + std::string(body, 'T');
}

std::string id3v1() {
    return "TAG" + std::string(125, ' ');
}

TEST(Mp3Check, TellsWholeFilesFromDamagedOnesAndFromNoAudio) {
    const std::string four = silentMp3(4);  // 4 × 417 bytes
    struct Case {
        const char* what;
        std::string bytes;
        size_t frames;
        bool audio;
        std::string problem;  // empty: whole
    };
    const Case cases[] = {
        {"whole", four, 4, true, ""},
        {"tags around", id3v2(300) + four + id3v1(), 4, true, ""},
        {"empty", "", 0, false, "the file is empty"},
        {"text", "sound", 0, false, "it holds no MP3 audio (5 bytes)"},
        {"zeros", std::string(20000, '\0'), 0, false, "it holds no MP3 audio (20000 bytes)"},
        {"a tag only", id3v2(20), 0, false, "it holds no MP3 audio (30 bytes)"},
        {"cut short", four.substr(0, 3 * 417 + 100), 3, true,
         "it is cut short in frame 4, 317 bytes before the frame's end"},
        {"stray end", four + "\xFF\xFB", 4, true, "it ends in 2 stray bytes after 4 frames"},
        {"junk inside", four.substr(0, 834) + std::string(50, 'x') + four.substr(834), 4, true,
         "50 bytes of junk at byte 834 of 1718, after 2 frames"},
        {"junk before", std::string(10, 'x') + four, 4, true,
         "10 bytes of junk at byte 0 of 1678, after 0 frames"},
        {"junk after", four + std::string(100, 'x'), 4, true,
         "100 bytes of junk at byte 1668 of 1768, after 4 frames"},
        // A flipped bit in a header that still reads as one throws the frames out of step.
        {"flipped header",
         [&] {
             // Frame 2 starts at 417 and now claims 522 bytes, so it ends at 939, inside the old
             // frame 3. The next header found is frame 4's at 3 × 417 = 1251, which leaves 1251 -
             // 939 = 312 bytes of junk and three frames.
             std::string s = four;
             s[417 + 2] = static_cast<char>(0xA0);  // 160 kbit/s: a longer frame
             return s;
         }(),
         3, true, "312 bytes of junk at byte 939 of 1668, after 2 frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Mp3Check::Result r = Mp3Check::check(c.bytes);
        EXPECT_EQ(r.audio, c.audio);
        if (c.problem.empty()) {
            EXPECT_EQ(r.frames, c.frames);
            EXPECT_EQ(r.problem, "");
        } else {
            // Matched as a substring, so the problem may say more around the expected text.
            EXPECT_NE(r.problem.find(c.problem), std::string::npos) << r.problem;
        }
    }
}

// The check must never name a good file: every MP3 the build generated reads as whole.
TEST(Mp3Check, EveryTrackOfTheBuildIsWhole) {
    const std::filesystem::path music = std::filesystem::path(ZELVORA_DEFAULT_RESOURCES) / "Music";
    if (!std::filesystem::is_directory(music)) GTEST_SKIP() << "the build made no sounds";
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(music)) {
        if (entry.path().extension() != ".mp3") continue;
        std::string bytes;
        ASSERT_TRUE(zv::FileUtils::readFile(entry.path().string(), &bytes));
        const Mp3Check::Result r = Mp3Check::check(bytes);
        EXPECT_TRUE(r.audio) << entry.path();
        EXPECT_GT(r.frames, 0u) << entry.path();
        EXPECT_EQ(r.problem, "") << entry.path();
        ++seen;
    }
    // A music folder without a single MP3 fails here instead of passing with nothing checked.
    EXPECT_GT(seen, 0);
}

}  // namespace
