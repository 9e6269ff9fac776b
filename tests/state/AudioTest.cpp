/*
 * Tests the Audio singleton against a sound player with test devices and a settings store in a
 * temporary folder. Audio reads the stored switch when its instance is created, so a test that
 * changes the store directly resets the instance to see the new value. Plays and stops pass
 * through the shared SoundPlayer, whose play counts show what was started; a device that holds its
 * sounds shows what is still sounding. In-game music uses the music channel, while the menu and
 * game-over music are looping effects.
 */
#include "state/Audio.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "support/SoundTestSupport.h"
#include "data/UserData.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/store/SettingsStore.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using zv::SoundState;

// Every sound file the game ships, as the resource folders hold them.
const std::vector<std::string> kSoundFiles = {
    "music.mp3",        "home.mp3",         "winBg.mp3",        "lucky.mp3",       "click.mp3",
    "buy.mp3",          "bomb.mp3",         "bomb_create.mp3",  "missile.mp3",     "ice_bomb.mp3",
    "shatter.mp3",      "fly.mp3",          "combo_1.mp3",      "combo_2.mp3",     "combo_3.mp3",
    "fireworks_01.mp3", "fireworks_02.mp3", "fireworks_03.mp3", "boss_bomb.mp3",   "boss_hurt.mp3",
    "boss_show.mp3",    "almostlevel.mp3",  "relivenow.mp3",    "firstRecord.mp3", "newRecord.mp3",
    "crush.mp3",        "landing.mp3",      "level.mp3",        "bullet.mp3"};

// Without a slash rfind() returns npos, and adding 1 wraps it to 0, so a bare file name comes back
// whole.
std::string baseName(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

class AudioTest : public ::testing::Test {
protected:
    // The store has to be open before Audio is created, since the switch is read from it. The
    // files are added before any play or preload can look for them. Dropping the instance last
    // makes each test start with a fresh Audio on its own store.
    void SetUp() override {
        ASSERT_TRUE(zv::SettingsStore::getInstance().open(storeDir_.path()));
        for (const std::string& file : kSoundFiles) folder_.add(file);
        player().reset();
        player().init(true);
        Audio::resetInstance();
    }
    // Takes things down in the opposite order, so Audio is gone before the player and the store it
    // works with.
    void TearDown() override {
        Audio::resetInstance();
        player().reset();
        zv::SettingsStore::getInstance().close();
    }
    static zv::SoundPlayer& player() { return zv::SoundPlayer::getInstance(); }
    static Audio* audio() { return Audio::getInstance(); }
    // A backend on which every sound lasts until stopped, owned by the player.
    static HeldDevice* holdSounds() {
        auto device = std::make_unique<HeldDevice>();
        // Taken before the move, which leaves the smart pointer empty. The address is good only as
        // long as the player keeps this device, so a test that initialises the player again must
        // use the new one.
        HeldDevice* held = device.get();
        player().init(std::move(device));
        return held;
    }
    // Starts since `before`, by file.
    static std::map<std::string, int> startsSince(const std::map<std::string, int>& before) {
        std::map<std::string, int> diff;
        for (const auto& entry : player().playCounts()) {
            // A file missing from the earlier counts had been started zero times. With home.mp3 at
            // 1 before, and home.mp3 at 2 and click.mp3 at 1 now, the result is one start of each.
            auto it = before.find(entry.first);
            int n = entry.second - (it == before.end() ? 0 : it->second);
            // Files without a new start are left out, so the result can be compared with a map
            // that names only the expected ones.
            if (n != 0) diff[entry.first] = n;
        }
        return diff;
    }

    TempDir storeDir_;
    SoundFolder folder_;
};

TEST_F(AudioTest, TheSwitchStartsAsStored) {
    EXPECT_TRUE(audio()->isSoundOpened()) << "a fresh installation has sound";
    for (bool stored : {false, true}) {
        UserData::setSoundSwitch(stored);
        // Without the reset the existing instance would go on answering with the value it read
        // when it was created.
        Audio::resetInstance();
        EXPECT_EQ(audio()->isSoundOpened(), stored);
    }
}

TEST_F(AudioTest, SwitchingStoresTheSwitchAndStartsOrStopsMusic) {
    // The type tells where the switch was flipped: 1 is the menu and brings back home.mp3, 2 is
    // the pause menu and brings back music.mp3. Other values store the switch but start nothing.
    struct Case {
        const char* name;
        bool on;
        int type;
        SoundState music;
        std::vector<std::string> sounding;
        std::map<std::string, int> started;
    };
    const Case cases[] = {
        {"off from the menu", false, 1, SoundState::Stopped, {}, {}},
        {"off from the pause menu", false, 2, SoundState::Stopped, {}, {}},
        {"on from the menu", true, 1, SoundState::Stopped, {"home.mp3"}, {{"home.mp3", 1}}},
        {"on from the pause menu", true, 2, SoundState::Playing, {}, {{"music.mp3", 1}}},
        {"on from elsewhere", true, 0, SoundState::Stopped, {}, {}},
        {"on from an unknown place", true, 3, SoundState::Stopped, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device for each row, so that nothing sounding in one row is seen in the next.
        HeldDevice* held = holdSounds();
        // Dropped before the switch is written below, so the first audio() call after that reads
        // the value this row needs.
        Audio::resetInstance();
        if (c.on) {
            // Switched off before: nothing sounds.
            UserData::setSoundSwitch(false);
        } else {
            // Starts music, loops and short effects alike, to show that switching off silences all
            // of them and not just the music.
            UserData::setSoundSwitch(true);
            audio()->playBGM();
            audio()->playHomeMusic();
            audio()->playOverMusic();
            audio()->playClick();
            audio()->playFireWork1(2);
            audio()->playLuckyMusic();
        }
        // Taken after the sounds above have started, so only what setSoundSwitch() itself starts
        // is counted.
        std::map<std::string, int> before = player().playCounts();

        audio()->setSoundSwitch(c.on, c.type);

        EXPECT_EQ(audio()->isSoundOpened(), c.on);
        EXPECT_EQ(UserData::getSoundSwitch(), c.on);
        // The two checks are separate because music.mp3 is held as music, while home.mp3 is an
        // effect and appears in sounding().
        EXPECT_EQ(held->music, c.music);
        EXPECT_EQ(held->sounding(), c.sounding);
        EXPECT_EQ(startsSince(before), c.started);
        Audio::resetInstance();
        EXPECT_EQ(audio()->isSoundOpened(), c.on) << "read back from the store";
    }
}

TEST_F(AudioTest, EveryOperationPlaysItsFileWhateverTheSwitch) {
    struct Case {
        const char* file;
        // std::function takes a member pointer as well as a lambda. The fireworks need the lambda,
        // because their play method expects a slot number.
        std::function<void(Audio*)> play;
        bool loops;
    };
    const Case cases[] = {
        {"click.mp3", &Audio::playClick, false},
        {"buy.mp3", &Audio::playBuy, false},
        {"bomb.mp3", &Audio::playBomb, false},
        {"missile.mp3", &Audio::playMissile, false},
        {"ice_bomb.mp3", &Audio::playIceBomb, false},
        {"shatter.mp3", &Audio::playShatter, false},
        {"fly.mp3", &Audio::playFly, false},
        {"combo_1.mp3", &Audio::playCombo1, false},
        {"combo_2.mp3", &Audio::playCombo2, false},
        {"combo_3.mp3", &Audio::playCombo3, false},
        {"boss_bomb.mp3", &Audio::playBossBomb, false},
        {"boss_hurt.mp3", &Audio::playBossHurt, false},
        {"boss_show.mp3", &Audio::playBossShow, false},
        {"almostlevel.mp3", &Audio::playAlmostLevel, false},
        {"relivenow.mp3", &Audio::playReliveNow, false},
        {"firstRecord.mp3", &Audio::playFirstRecord, false},
        {"newRecord.mp3", &Audio::playNewRecord, false},
        {"lucky.mp3", &Audio::playLuckyMusic, false},
        {"fireworks_01.mp3", [](Audio* a) { a->playFireWork1(1); }, false},
        {"fireworks_02.mp3", [](Audio* a) { a->playFireWork1(2); }, false},
        {"fireworks_03.mp3", [](Audio* a) { a->playFireWork1(3); }, false},
        {"home.mp3", &Audio::playHomeMusic, true},
        {"winBg.mp3", &Audio::playOverMusic, true},
    };
    LogCapture log;
    // The play methods do not look at the switch: each row must start its file with the sound off
    // just as with it on.
    for (bool on : {false, true}) {
        // Type 0 starts no music, so the switch alone adds nothing to the counts.
        audio()->setSoundSwitch(on, 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.file) + (on ? ", sound on" : ", sound off"));
            std::map<std::string, int> before = player().playCounts();
            c.play(audio());
            // Comparing the whole map also rules out that a second file was started by the same
            // call.
            EXPECT_EQ(startsSince(before), (std::map<std::string, int>{{c.file, 1}}));
            EXPECT_EQ(player().getActiveEffects().size(), c.loops ? 1u : 0u);
            // Ends a looping sound, which would otherwise still be among the active effects in the
            // next row.
            player().stopAllEffects();
        }
        std::map<std::string, int> before = player().playCounts();
        audio()->playBGM();
        EXPECT_EQ(startsSince(before), (std::map<std::string, int>{{"music.mp3", 1}}));
        EXPECT_TRUE(player().isBackgroundMusicPlaying()) << "the in-game music loops";
        audio()->stopBGM();
        EXPECT_FALSE(player().isBackgroundMusicPlaying());

        // Slots other than 1 to 3 do nothing.
        before = player().playCounts();
        for (int n : {0, 4, -1}) audio()->playFireWork1(n);
        EXPECT_TRUE(startsSince(before).empty());
    }
    // The capture spans both rounds, so no play or stop may have logged anything.
    EXPECT_TRUE(log.lines().empty()) << log.joined();
}

TEST_F(AudioTest, StopsReachExactlyTheSoundOfTheLastMatchingPlay) {
    HeldDevice* held = holdSounds();
    audio()->playHomeMusic();
    audio()->playOverMusic();
    audio()->playLuckyMusic();
    for (int n : {1, 2, 3}) audio()->playFireWork1(n);
    audio()->playClick();

    // Of the three firework stops only slot 2 exists; 0 and 4 must leave the others alone. The
    // list that follows is in the order in which the sounds were started.
    audio()->stopFireWork1(2);
    audio()->stopFireWork1(0);
    audio()->stopFireWork1(4);
    audio()->stopLuckyMusic();
    audio()->stopHomeMusic();
    EXPECT_EQ(held->sounding(), (std::vector<std::string>{"winBg.mp3", "fireworks_01.mp3",
                                                          "fireworks_03.mp3", "click.mp3"}));
    audio()->stopOverMusic();
    audio()->stopFireWork1(1);
    audio()->stopFireWork1(3);
    EXPECT_EQ(held->sounding(), (std::vector<std::string>{"click.mp3"}));

    // Fireworks may overlap; a stop reaches the one played last in the slot.
    audio()->playFireWork1(1);
    // The second play takes over the slot, so the one stop below ends that sound and leaves the
    // first one sounding.
    audio()->playFireWork1(1);
    audio()->stopFireWork1(1);
    EXPECT_EQ(held->sounding(), (std::vector<std::string>{"click.mp3", "fireworks_01.mp3"}));

    // Looping music played twice sounds once, and its stop still reaches it.
    held->stopAllEffects();
    // The device was emptied directly, without Audio being told, so these plays must start afresh
    // even though Audio played the same loops before.
    audio()->playHomeMusic();
    audio()->playHomeMusic();
    audio()->playOverMusic();
    audio()->playOverMusic();
    EXPECT_EQ(held->sounding(), (std::vector<std::string>{"home.mp3", "winBg.mp3"}));
    audio()->stopHomeMusic();
    audio()->stopOverMusic();
    EXPECT_TRUE(held->sounding().empty());
}

TEST_F(AudioTest, PreLoadLoadsEverySoundAndSetsTheVolumes) {
    HeldDevice* held = holdSounds();
    LogCapture log;
    audio()->preLoad();

    std::vector<std::string> music, effects;
    // The device receives paths, so they are cut down to the file names before comparing.
    for (const std::string& path : held->preloadedMusic) music.push_back(baseName(path));
    for (const std::string& path : held->preloadedEffects) effects.push_back(baseName(path));
    EXPECT_EQ(music, (std::vector<std::string>{"music.mp3"}));
    // The order is compared as well. These 28 files and the one music file make up all of
    // kSoundFiles. home.mp3 and winBg.mp3 belong here although they loop, because they are played
    // as effects.
    EXPECT_EQ(effects,
              (std::vector<std::string>{
                  "bomb.mp3",        "bomb_create.mp3",  "crush.mp3",        "click.mp3",
                  "landing.mp3",     "fly.mp3",          "level.mp3",        "shatter.mp3",
                  "missile.mp3",     "buy.mp3",          "ice_bomb.mp3",     "combo_1.mp3",
                  "combo_2.mp3",     "combo_3.mp3",      "lucky.mp3",        "home.mp3",
                  "winBg.mp3",       "fireworks_01.mp3", "fireworks_02.mp3", "fireworks_03.mp3",
                  "boss_bomb.mp3",   "boss_hurt.mp3",    "boss_show.mp3",    "bullet.mp3",
                  "almostlevel.mp3", "firstRecord.mp3",  "newRecord.mp3",    "relivenow.mp3"}));
    // Music and effects have separate volumes, and preLoad() sets both on the device.
    EXPECT_FLOAT_EQ(held->musicVolume, 0.72f);
    EXPECT_FLOAT_EQ(held->effectsVolume, 0.8f);
    EXPECT_TRUE(player().playCounts().empty()) << "preloading starts nothing";
    EXPECT_TRUE(log.lines().empty()) << log.joined();
}

}  // namespace
