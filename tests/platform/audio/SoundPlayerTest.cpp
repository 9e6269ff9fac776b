/*
 * Drives the one shared SoundPlayer through starts, stops, pauses, volumes and damaged files, and
 * reads back its states, its play counts and the lines it logs. Most tests run on the silent
 * backend, where a looping sound stays Playing until stopped and a one-shot is over as soon as it
 * starts, so no test waits for time to pass. Two tests hand the player a device of their own
 * instead. Because the player is a singleton, its state has to be reset around each test.
 */
#include "platform/audio/SoundPlayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "support/SoundTestSupport.h"
#include "support/LogCapture.h"

namespace {

using zv::SoundHandle;
using zv::SoundState;

class SoundPlayerTest : public ::testing::Test {
protected:
    // The reset comes first because the player outlives each test and would bring along its counts
    // and sounds. Passing true to init selects the silent backend, so no audio device is needed.
    void SetUp() override {
        player().reset();
        player().init(true);
        for (const char* name : {"click.mp3", "home.mp3", "music.mp3", "over.mp3"})
            folder_.add(name);
    }
    void TearDown() override { player().reset(); }
    static zv::SoundPlayer& player() { return zv::SoundPlayer::getInstance(); }

    // Lives longer than SetUp and TearDown, so the files are still there when the player is reset.
    SoundFolder folder_;
};

TEST_F(SoundPlayerTest, CountsEveryStartByFileNameFoundOrNot) {
    LogCapture log;
    player().preloadEffect("click.mp3");
    player().preloadBackgroundMusic("music.mp3");
    player().playEffect("click.mp3");
    SoundHandle home = player().playEffect("home.mp3", true);
    player().pauseEffect(home);
    player().resumeEffect(home);
    player().playEffect("click.mp3");
    player().playBackgroundMusic("music.mp3");
    player().pauseAll();
    player().resumeAll();
    player().playBackgroundMusic("music.mp3");
    // A missing file gives no handle, yet the start is counted: both calls show up as the 2 for
    // gone.mp3 in the expected counts.
    EXPECT_EQ(player().playEffect("gone.mp3"), zv::kNoSound);
    EXPECT_EQ(player().playEffect("gone.mp3", true), zv::kNoSound);
    player().playBackgroundMusic("gone_music.mp3");

    // Preloads, pauses and resumes are not starts.
    const std::map<std::string, int> expected{{"click.mp3", 2},
                                              {"home.mp3", 1},
                                              {"music.mp3", 2},
                                              {"gone.mp3", 2},
                                              {"gone_music.mp3", 1}};
    EXPECT_EQ(player().playCounts(), expected);
    // Played twice but logged once: a missing file is named only the first time.
    EXPECT_EQ(log.count("cannot find \"gone.mp3\""), 1) << log.joined();
    EXPECT_EQ(log.count("cannot find \"gone_music.mp3\""), 1) << log.joined();
    EXPECT_EQ(log.lines().size(), 2u) << log.joined();
    // A track that cannot play still takes the channel over.
    EXPECT_EQ(player().getBackgroundMusicState(), SoundState::Stopped);

    player().reset();
    EXPECT_TRUE(player().playCounts().empty());
}

TEST_F(SoundPlayerTest, LoopsLastUntilStoppedAndOneShotsEndAtOnce) {
    struct Case {
        bool loop;
        SoundState afterStart;
    };
    for (const Case& c : {Case{false, SoundState::Stopped}, Case{true, SoundState::Playing}}) {
        SCOPED_TRACE(c.loop ? "looping" : "one-shot");
        SoundHandle effect = player().playEffect("home.mp3", c.loop);
        // A one-shot gets a real handle even though it has already ended. kNoSound is kept for
        // sounds that could not start, so callers can tell the two apart.
        EXPECT_NE(effect, zv::kNoSound);
        EXPECT_EQ(player().getEffectState(effect), c.afterStart);
        player().playBackgroundMusic("music.mp3", c.loop);
        EXPECT_EQ(player().getBackgroundMusicState(), c.afterStart);

        // For the one-shot row both stops meet something already over, and must leave it Stopped.
        player().stopEffect(effect);
        player().stopBackgroundMusic();
        EXPECT_EQ(player().getEffectState(effect), SoundState::Stopped);
        EXPECT_EQ(player().getBackgroundMusicState(), SoundState::Stopped);
    }
}

TEST_F(SoundPlayerTest, AStaleHandleReachesNothingThatPlaysNow) {
    SoundHandle first = player().playEffect("home.mp3", true);
    player().stopEffect(first);
    SoundHandle second = player().playEffect("home.mp3", true);
    SoundHandle third = player().playEffect("over.mp3", true);
    player().stopAllEffects();
    SoundHandle fourth = player().playEffect("home.mp3", true);
    SoundHandle oneShot = player().playEffect("click.mp3");
    SoundHandle fifth = player().playEffect("over.mp3", true);

    std::vector<SoundHandle> issued{first, second, third, fourth, oneShot, fifth};
    // Handles grow strictly, the one-shot's included, so an old number cannot come to mean a newer
    // sound.
    for (size_t i = 1; i < issued.size(); ++i) EXPECT_GT(issued[i], issued[i - 1]);

    // These are handles stopped singly, stopped with the rest, ended by themselves, never valid
    // and never issued. Each call on them has to be a no-op, or it would stop or pause the fourth
    // or fifth sound, which reuse the same files.
    for (SoundHandle stale : {first, second, third, oneShot, zv::kNoSound, fifth + 1000}) {
        player().stopEffect(stale);
        player().pauseEffect(stale);
        player().resumeEffect(stale);
    }
    // The two survivors are listed in the order they were started.
    EXPECT_EQ(player().getActiveEffects(), (std::vector<SoundHandle>{fourth, fifth}));
    EXPECT_TRUE(player().isEffectPlaying(fourth));
    EXPECT_TRUE(player().isEffectPlaying(fifth));

    // A reset backend starts again, but handles still never repeat.
    player().reset();
    EXPECT_GT(player().playEffect("home.mp3", true), fifth);
}

TEST_F(SoundPlayerTest, OneMusicChannel) {
    player().playBackgroundMusic("music.mp3");
    player().playBackgroundMusic("home.mp3");
    EXPECT_TRUE(player().isBackgroundMusicPlaying());
    // Two tracks were started, but a single stop silences the music, since the second start
    // replaced the first.
    player().stopBackgroundMusic();
    EXPECT_EQ(player().getBackgroundMusicState(), SoundState::Stopped);

    player().playBackgroundMusic("music.mp3");
    player().pauseBackgroundMusic();
    EXPECT_EQ(player().getBackgroundMusicState(), SoundState::Paused);
    // The pause belonged to the old track: a new one starts Playing, not Paused.
    player().playBackgroundMusic("home.mp3");
    EXPECT_EQ(player().getBackgroundMusicState(), SoundState::Playing);
    // Music is not an effect: stopping every effect leaves it alone.
    player().stopAllEffects();
    EXPECT_TRUE(player().isBackgroundMusicPlaying());
}

TEST_F(SoundPlayerTest, BackgroundPausesWhatSoundsAndForegroundResumesOnlyThat) {
    struct Case {
        const char* name;
        bool musicPausedByGame;
    };
    for (const Case& c : {Case{"music sounding", false}, Case{"music paused by the game", true}}) {
        SCOPED_TRACE(c.name);
        // Clears the looping effects the row before left behind; the music needs no such step, as
        // the next start replaces it.
        player().stopAllEffects();
        player().playBackgroundMusic("music.mp3");
        if (c.musicPausedByGame) player().pauseBackgroundMusic();
        SoundHandle sounding = player().playEffect("home.mp3", true);
        SoundHandle pausedByGame = player().playEffect("over.mp3", true);
        player().pauseEffect(pausedByGame);

        player().pauseAll();
        player().pauseAll();  // a second background call must not forget the first
        EXPECT_EQ(player().getBackgroundMusicState(), SoundState::Paused);
        EXPECT_EQ(player().getEffectState(sounding), SoundState::Paused);

        // Only what pauseAll itself paused may come back. Had the second pauseAll made its list
        // anew, it would have found nothing sounding, and the music and the sounding effect would
        // stay silent here.
        player().resumeAll();
        EXPECT_EQ(player().getBackgroundMusicState(),
                  c.musicPausedByGame ? SoundState::Paused : SoundState::Playing);
        EXPECT_EQ(player().getEffectState(sounding), SoundState::Playing);
        EXPECT_EQ(player().getEffectState(pausedByGame), SoundState::Paused);
    }
}

TEST_F(SoundPlayerTest, VolumesAreClampedAndOutliveABackendChange) {
    struct Case {
        float set;
        float read;
    };
    for (const Case& c : {Case{0.72f, 0.72f}, Case{1.5f, 1.0f}, Case{-0.1f, 0.0f}}) {
        player().setBackgroundMusicVolume(c.set);
        player().setEffectsVolume(c.set);
        EXPECT_FLOAT_EQ(player().getBackgroundMusicVolume(), c.read);
        EXPECT_FLOAT_EQ(player().getEffectsVolume(), c.read);
    }
    // The loop left both volumes at 0. Two different values are set now, so that swapping the
    // music and effects volumes would be noticed on the device.
    player().setBackgroundMusicVolume(0.72f);
    player().setEffectsVolume(0.8f);
    auto device = std::make_unique<HeldDevice>();
    // The pointer is taken before the move, because init takes over ownership and the unique_ptr
    // is empty afterwards.
    HeldDevice* held = device.get();
    player().init(std::move(device));
    // Nothing sets a volume after init, so the player must have passed its stored ones on to the
    // new device.
    EXPECT_FLOAT_EQ(held->musicVolume, 0.72f);
    EXPECT_FLOAT_EQ(held->effectsVolume, 0.8f);
}

// Headless nothing decodes a sound, and a decoder passes over damage without naming the file:
// each damaged MP3 is named once, by its path, wherever it plays. One with no audio at all
// plays nothing (still counted); one damaged in part is handed on to play what decodes.
TEST_F(SoundPlayerTest, ADamagedMp3IsNamedOnceAndOneWithNoAudioPlaysNothing) {
    // 6 × 417 = 2502 bytes. Cut at 1000, frame 3 has 1000 - 834 = 166 bytes and lacks 251.
    // Scribbling over 40 bytes from 834 destroys the header of frame 3, so the junk runs to the
    // next header at 1251, a full 417 bytes.
    const std::string good = silentMp3(6);
    struct Case {
        const char* file;
        std::string bytes;
        const char* line;  // nullptr: whole, no line
        bool plays;
    };
    const Case cases[] = {
        {"whole.mp3", good, nullptr, true},
        {"empty.mp3", "", "cannot decode \"%s\": the file is empty; it plays nothing", false},
        {"junk.mp3", std::string(3000, 'x'),
         "cannot decode \"%s\": it holds no MP3 audio (3000 bytes); it plays nothing", false},
        {"cut.mp3", good.substr(0, 1000),
         "\"%s\" is damaged: it is cut short in frame 3, 251 bytes before the frame's end; what "
         "decodes of it plays",
         true},
        {"scribbled.mp3", good.substr(0, 834) + std::string(40, '\x55') + good.substr(874),
         "\"%s\" is damaged: 417 bytes of junk at byte 834 of 2502, after 2 frames; what decodes "
         "of it plays",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = folder_.add(c.file, c.bytes);
        LogCapture log;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(player().playEffect(c.file) != zv::kNoSound, c.plays);
            player().playBackgroundMusic(c.file, true);
            // The music loops because on the silent backend a one-shot would read Stopped even for
            // a good file, and the rows could not be told apart.
            EXPECT_EQ(player().getBackgroundMusicState() == SoundState::Playing, c.plays);
        }
        // Three rounds of one effect and one music start make 6, also for files that play nothing.
        EXPECT_EQ(player().playCount(c.file), 6);
        if (!c.line) {
            EXPECT_TRUE(log.lines().empty()) << log.joined();
            continue;
        }
        // Six starts, one line: effects and music share the record of what has been named.
        ASSERT_EQ(log.lines().size(), 1u) << log.joined();
        char expected[512];
        std::snprintf(expected, sizeof expected, c.line, path.c_str());
        EXPECT_EQ(log.lines()[0], std::string("sound: ") + expected);
    }
}

// The page's music is there from the start, empty until its bytes arrive: the device plays it
// once they came, and the player looks it over only then.
TEST_F(SoundPlayerTest, AFileStillArrivingPlaysAndIsLookedOverOnceItCame) {
    // Reports as arriving the paths the test puts in the set, and so decides when a file counts as
    // complete.
    struct ArrivingDevice : HeldDevice {
        std::set<std::string> arriving;
        bool isArriving(const std::string& path) const override { return arriving.count(path) > 0; }
    };
    auto owned = std::make_unique<ArrivingDevice>();
    ArrivingDevice* device = owned.get();
    player().init(std::move(owned));
    const std::string path = folder_.add("late.mp3", "");
    // An empty file is otherwise refused as holding no audio; being marked as arriving is what
    // lets this one start.
    device->arriving.insert(path);
    LogCapture log;
    player().playBackgroundMusic("late.mp3", true);
    EXPECT_EQ(player().getBackgroundMusicState(), SoundState::Playing);
    EXPECT_NE(player().playEffect("late.mp3"), zv::kNoSound);
    EXPECT_TRUE(log.lines().empty()) << log.joined();

    // Its bytes came, and they are no MP3: named once, and from now on it plays nothing.
    folder_.add("late.mp3", std::string(3000, 'x'));
    device->arriving.clear();
    player().playBackgroundMusic("late.mp3", true);
    // The track was Playing until this start, so the refused file has also taken the channel from
    // its earlier self.
    EXPECT_EQ(player().getBackgroundMusicState(), SoundState::Stopped);
    EXPECT_EQ(player().playEffect("late.mp3"), zv::kNoSound);
    ASSERT_EQ(log.lines().size(), 1u) << log.joined();
    EXPECT_NE(log.lines()[0].find("holds no MP3 audio"), std::string::npos) << log.joined();
}

// Uses no fixture, since SetUp would call init and hide the state before it. It therefore resets
// the player itself, at the start against earlier tests and at the end for later ones.
TEST(SoundPlayerBackend, SilentUntilInitAndWhenHeadless) {
    SoundFolder folder;
    folder.add("click.mp3");
    zv::SoundPlayer& player = zv::SoundPlayer::getInstance();
    player.reset();
    EXPECT_TRUE(player.isSilent());
    EXPECT_NE(player.playEffect("click.mp3"), zv::kNoSound);
    // Counting does not depend on a backend: a start before init is recorded too.
    EXPECT_EQ(player.playCounts().at("click.mp3"), 1);
    player.init(true);
    EXPECT_STREQ(player.backendName(), "silent");
    player.reset();
}

}  // namespace
