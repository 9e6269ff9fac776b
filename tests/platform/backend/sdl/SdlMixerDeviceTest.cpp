// The SDL_mixer backend, through the player, on SDL's dummy output: it mixes in real time
// without sound hardware.
#include "platform/backend/sdl/SdlMixerDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/SoundTestSupport.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/backend/sdl/SdlEffectStream.h"
#include "platform/base/FileUtils.h"
#include "support/LogCapture.h"

namespace {

using zv::SoundHandle;
using zv::SoundState;

// Sets SDL_AUDIODRIVER while it lives.
class AudioDriverScope {
public:
    // The old value is kept twice over, as a flag and as text, since a variable set to an empty
    // string and one that is not set must be restored differently.
    explicit AudioDriverScope(const char* driver) {
        // The text behind this pointer belongs to the environment and may change with setenv, so
        // it is copied into old_ before the new value is set.
        const char* old = std::getenv("SDL_AUDIODRIVER");
        had_ = old != nullptr;
        if (old) old_ = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    // Restores the environment exactly: the old text if there was one, otherwise no variable at
    // all, so later tests in the process choose their driver as before.
    ~AudioDriverScope() {
        if (had_)
            setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

private:
    bool had_ = false;
    std::string old_;
};

// Members are constructed before SetUp runs and destroyed after TearDown, so the dummy driver is
// already chosen when init opens the output and still chosen when reset closes the player.
class SdlMixerDeviceTest : public ::testing::Test {
protected:
    // The player is one shared instance, so it is reset before init to drop whatever an earlier
    // test left in it. A skip here keeps the test body from running; TearDown still follows.
    void SetUp() override {
        player().reset();
        player().init(false);
        if (player().isSilent()) GTEST_SKIP() << "SDL's dummy sound output does not open here";
        folder_.add("long.wav", toneWav(500));
        folder_.add("short.wav", toneWav(60));
    }
    void TearDown() override { player().reset(); }
    static zv::SoundPlayer& player() { return zv::SoundPlayer::getInstance(); }

    // Polls until `done` holds; gives up after 10 s of real time (the mixer runs in real time).
    static bool eventually(const std::function<bool()>& done) {
        // The steady clock does not jump when the system time is set, so the limit holds whatever
        // happens to the wall clock.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before the deadline, so one that already holds returns true
        // without sleeping, even if the time is up.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    AudioDriverScope driver_{"dummy"};
    SoundFolder folder_;
};

// The first sound ends by itself, with no stopEffect call, which is the case where the player has
// to notice the end and drop the handle.
TEST_F(SdlMixerDeviceTest, AFinishedEffectFreesItsHandleWhileItsChannelGoesOn) {
    EXPECT_STREQ(player().backendName(), "sdl_mixer");
    SoundHandle once = player().playEffect("long.wav");
    ASSERT_NE(once, zv::kNoSound);
    EXPECT_EQ(player().getEffectState(once), SoundState::Playing);
    // ASSERT rather than EXPECT: if the sound never ended, its channel would not be free and the
    // rest of the test would prove nothing.
    ASSERT_TRUE(eventually([&] { return player().getEffectState(once) == SoundState::Stopped; }));
    EXPECT_TRUE(player().getActiveEffects().empty());

    // The mixer hands the freed channel to the next effect; the old handle must not reach it.
    SoundHandle loop = player().playEffect("short.wav", true);
    // A greater number shows that handles are not reused, even where the channel is. That is what
    // lets the two calls below, made with the old handle, miss the new loop.
    ASSERT_GT(loop, once);
    player().pauseEffect(once);
    player().stopEffect(once);
    EXPECT_EQ(player().getEffectState(loop), SoundState::Playing);

    // Several times its length later a loop still sounds.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    // A sound that did not repeat would be over by now and read Stopped.
    EXPECT_EQ(player().getEffectState(loop), SoundState::Playing);
    player().pauseEffect(loop);
    EXPECT_EQ(player().getEffectState(loop), SoundState::Paused);
    player().resumeEffect(loop);
    EXPECT_EQ(player().getEffectState(loop), SoundState::Playing);
    player().stopEffect(loop);
    EXPECT_EQ(player().getEffectState(loop), SoundState::Stopped);
    EXPECT_TRUE(player().getActiveEffects().empty());
}

// The same short file is played twice: looping, where only stopBackgroundMusic ends it, and once,
// where it has to end alone.
TEST_F(SdlMixerDeviceTest, MusicLoopsPausesAndEnds) {
    player().playBackgroundMusic("short.wav", true);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_EQ(player().getBackgroundMusicState(), SoundState::Playing);
    // There are no effects here, so this shows that pauseAll and resumeAll reach the music as
    // well.
    player().pauseAll();
    EXPECT_EQ(player().getBackgroundMusicState(), SoundState::Paused);
    player().resumeAll();
    EXPECT_EQ(player().getBackgroundMusicState(), SoundState::Playing);
    player().stopBackgroundMusic();
    EXPECT_EQ(player().getBackgroundMusicState(), SoundState::Stopped);

    player().playBackgroundMusic("short.wav", false);
    EXPECT_TRUE(
        eventually([&] { return player().getBackgroundMusicState() == SoundState::Stopped; }));
}

TEST_F(SdlMixerDeviceTest, BadFilesAndFullChannelsPlayNothingAndSayItOnce) {
    folder_.add("bad.wav", "not a sound at all");
    // The capture starts before the preload, so the message of the very first attempt is counted
    // too.
    LogCapture log;
    player().preloadEffect("bad.wav");
    EXPECT_EQ(player().playEffect("bad.wav"), zv::kNoSound);
    EXPECT_EQ(player().playEffect("bad.wav", true), zv::kNoSound);
    // Failed plays count as plays, but the preload does not: three attempts to load, two counted.
    EXPECT_EQ(player().playCounts().at("bad.wav"), 2);
    // Three attempts to load the file give one message, so a bad file asked for again and again
    // cannot flood the log.
    EXPECT_EQ(log.count("cannot decode"), 1) << log.joined();

    log.clear();
    std::vector<SoundHandle> started;
    // The sounds loop so that no channel comes free while the others start. Two more than
    // kChannels are asked for, to have a second refusal that must stay quiet.
    for (int i = 0; i < zv::SdlMixerDevice::kChannels + 2; ++i)
        started.push_back(player().playEffect("short.wav", true));
    for (int i = 0; i < zv::SdlMixerDevice::kChannels; ++i) EXPECT_NE(started[i], zv::kNoSound);
    EXPECT_EQ(started[zv::SdlMixerDevice::kChannels], zv::kNoSound);
    EXPECT_EQ(started[zv::SdlMixerDevice::kChannels + 1], zv::kNoSound);
    EXPECT_EQ(log.count("busy"), 1) << log.joined();
    EXPECT_EQ(player().getActiveEffects().size(), size_t{zv::SdlMixerDevice::kChannels});

    // The refusals must not last: once the channels are free, the same file plays again.
    player().stopAllEffects();
    EXPECT_TRUE(player().getActiveEffects().empty());
    EXPECT_NE(player().playEffect("short.wav"), zv::kNoSound);
}

// Does not use the fixture, whose dummy driver would open an output. The scope is declared first,
// so the unknown driver is in force from init to the final reset.
TEST(SdlMixerFallback, AWindowWithoutSoundOutputCountsSilently) {
    AudioDriverScope driver("no_such_driver");
    SoundFolder folder;
    folder.add("click.mp3");
    zv::SoundPlayer& player = zv::SoundPlayer::getInstance();
    player.reset();
    LogCapture log;
    player.init(false);
    EXPECT_TRUE(player.isSilent());
    EXPECT_EQ(log.count("no sound output"), 1) << log.joined();
    // Together with the check above, this means the warning is the only line logged.
    EXPECT_EQ(log.lines().size(), 1u) << log.joined();
    // A silent player still gives out a real handle and counts the play, so callers need no
    // special case for it.
    EXPECT_NE(player.playEffect("click.mp3"), zv::kNoSound);
    EXPECT_EQ(player.playCounts().at("click.mp3"), 1);
    player.reset();
}

}  // namespace

namespace {

// A long looping track of the game is streamed from its file; it pauses, resumes and stops
// like any effect, and a long file that is no MP3 says so once and plays nothing.
TEST_F(SdlMixerDeviceTest, ALongTrackStreamsLikeAnyEffect) {
    std::string tune;
    ASSERT_TRUE(
        zv::FileUtils::readFile(std::string(ZELVORA_DEFAULT_RESOURCES) + "/Music/home.mp3", &tune));
    // Guards the test itself: were the track smaller than the limit, everything below could pass
    // without any streaming.
    ASSERT_GE(static_cast<long>(tune.size()), zv::SdlEffectStream::kStreamFromBytes);
    folder_.add("tune.mp3", tune);
    player().preloadEffect("tune.mp3");
    SoundHandle loop = player().playEffect("tune.mp3", true);
    ASSERT_NE(loop, zv::kNoSound);
    EXPECT_EQ(player().getEffectState(loop), SoundState::Playing);
    // Gives the mixer real time to take data from the stream, so the pause meets a track that is
    // under way.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    player().pauseEffect(loop);
    EXPECT_EQ(player().getEffectState(loop), SoundState::Paused);
    player().resumeEffect(loop);
    EXPECT_EQ(player().getEffectState(loop), SoundState::Playing);
    player().stopEffect(loop);
    EXPECT_EQ(player().getEffectState(loop), SoundState::Stopped);
    EXPECT_TRUE(player().getActiveEffects().empty());

    // Starts after the good track is done, so only messages about the bad file are counted.
    LogCapture log;
    // Ten bytes over the limit, so the size selects streaming while the content, all 'x', cannot
    // be decoded.
    folder_.add("noise.mp3", std::string(zv::SdlEffectStream::kStreamFromBytes + 10, 'x'));
    EXPECT_EQ(player().playEffect("noise.mp3", true), zv::kNoSound);
    EXPECT_EQ(player().playEffect("noise.mp3", true), zv::kNoSound);
    EXPECT_EQ(log.count("cannot decode"), 1) << "a bad file is reported once";
    EXPECT_TRUE(player().getActiveEffects().empty());
}

}  // namespace

namespace {

// Effects are decoded when first played and sound at once; what stays decoded is bounded, and
// an effect let go plays again, while a sounding one is never let go under its channel.
TEST(SdlMixerKeptEffects, DecodedOnFirstPlayAndKeptWithinTheirBound) {
    AudioDriverScope driver("dummy");
    zv::SoundPlayer::getInstance().reset();
    SoundFolder folder;
    std::vector<std::string> paths;
    // Each about 120 KB decoded: together more than is kept.
    const int count = 12;
    for (int i = 0; i < count; ++i)
        paths.push_back(folder.add("effect" + std::to_string(i) + ".wav", toneWav(700)));
    std::string reason;
    std::unique_ptr<zv::SdlMixerDevice> device = zv::SdlMixerDevice::open(&reason);
    if (!device) GTEST_SKIP() << "SDL's dummy sound output does not open here: " << reason;
    for (const std::string& path : paths) EXPECT_TRUE(device->preloadEffect(path));
    EXPECT_EQ(device->keptBytes(), 0u) << "nothing is decoded ahead";

    SoundHandle next = 1;
    for (const std::string& path : paths) {
        const SoundHandle h = next++;
        ASSERT_TRUE(device->playEffect(h, path, false));
        EXPECT_EQ(device->effectState(h), SoundState::Playing) << path;
        device->stopEffect(h);
        EXPECT_LE(device->keptBytes(), zv::SdlMixerDevice::kKeptBytes);
    }
    EXPECT_GT(device->keptBytes(), zv::SdlMixerDevice::kKeptBytes / 2);
    // The first was let go long ago; it is decoded again and sounds.
    const SoundHandle again = next++;
    ASSERT_TRUE(device->playEffect(again, paths.front(), false));
    EXPECT_EQ(device->effectState(again), SoundState::Playing);
    device->stopAllEffects();

    // All of them sounding at once: none is let go, whatever they weigh together.
    std::vector<SoundHandle> loops;
    for (const std::string& path : paths) {
        loops.push_back(next++);
        ASSERT_TRUE(device->playEffect(loops.back(), path, true));
    }
    EXPECT_GT(device->keptBytes(), zv::SdlMixerDevice::kKeptBytes);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (SoundHandle h : loops) EXPECT_EQ(device->effectState(h), SoundState::Playing) << h;
    device->stopAllEffects();
    // Once they are quiet, the next play trims what is kept back to its bound.
    const SoundHandle last = next++;
    ASSERT_TRUE(device->playEffect(last, paths.back(), false));
    EXPECT_LE(device->keptBytes(), zv::SdlMixerDevice::kKeptBytes);
    EXPECT_EQ(device->effectState(last), SoundState::Playing);
}

}  // namespace
