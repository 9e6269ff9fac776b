#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "data/DataManger.h"
#include "data/UserData.h"
#include "front/AppDelegate.h"
#include "front/HelloWorld.h"
#include "front/MenuScene.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/base/FileUtils.h"
#include "platform/scene/Director.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/scene/Texture.h"
#include "platform/scene/TextureCache.h"
#include "support/GameScreenFixture.h"
#include "support/StoreFixture.h"

namespace {

// Launches the real game headless over a resource root of its own.
class StartupTest : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        zv::Director::reset();  // the launch runs the first scene itself
        savedRoot_ = files().getResourceRoot();
        savedPaths_ = files().getSearchPaths();
        files().setSearchPaths({});
        files().setResourceRoot(resources_.path());
        // One level record, so a count of 1 after the launch shows that this file was read.
        resources_.write("LevelParam.json",
                         R"({"LevelParam":[{"levelId":1,"color1_weight":1,"color2_weight":1,)"
                         R"("color3_weight":0,"color4_weight":0,"color5_weight":0}]})");
        // Forgets records loaded by an earlier test, which would otherwise hide a launch that
        // loads nothing.
        DataManger::getInstance()->reset();
        // Stands in for opening a window: it notes the title and reports success so that the
        // launch goes on.
        zv::Director::getInstance()->setViewFactory([this](const std::string& title) {
            title_ = title;
            return true;
        });
    }
    void TearDown() override {
        // The records came from this test's file, so they are dropped along with the temporary
        // root.
        DataManger::getInstance()->reset();
        files().setResourceRoot(savedRoot_);
        files().setSearchPaths(savedPaths_);
        StoreFixture::TearDown();
    }
    static zv::FileUtils& files() { return zv::FileUtils::getInstance(); }
    // Every user-data value as text, to compare before and after.
    static std::vector<std::string> storedValues() {
        std::vector<std::string> out;
        UserData::forEachKey([&](const char* key, const UserData::Value& v) {
            // A blob is represented by its size alone, so two different blobs of equal length look
            // the same here.
            out.push_back(std::string(key) + "=" + std::to_string(v.boolValue) + "/" +
                          std::to_string(v.intValue) + "/" + v.stringValue + "/" +
                          std::to_string(v.blobValue.size()));
        });
        return out;
    }
    // Before the first frame there may be no running scene, which counts as no splash.
    static bool splashRuns() {
        zv::Scene* s = zv::Director::getInstance()->getRunningScene();
        if (!s) return false;
        for (zv::Node* c : s->getChildren())
            if (dynamic_cast<HelloWorld*>(c)) return true;
        return false;
    }

    TempDir resources_;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
    std::string title_;
    AppDelegate app_;
};

TEST_F(StartupTest, LaunchShowsTheSplashForOneFrameThenTheMenu) {
    // Both flags start opposite to what the start-up step must leave: the video flag is cleared
    // and the in-game flag set during the first frame, not during the launch.
    UserData::setLuckyVideo(true);  // left over from a previous run
    UserData::setInGame(false);
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    EXPECT_EQ(title_, "ZELVORA");
    // The level records are there before the first frame, and the search folders are set.
    EXPECT_EQ(DataManger::getInstance()->getAreaLevelDatas().size(), 1u);
    EXPECT_EQ(files().getSearchPaths().front(), "iphone");
    EXPECT_TRUE(UserData::getLuckyVideo());  // the start-up step has not run yet
    frames(1);
    EXPECT_TRUE(splashRuns());
    EXPECT_FALSE(UserData::getLuckyVideo());
    EXPECT_TRUE(UserData::getInGame());
    EXPECT_TRUE(UserData::isInGame());
    frames(1);
    EXPECT_NE(dynamic_cast<MenuScene*>(director()->getRunningScene()), nullptr);
    EXPECT_FLOAT_EQ(director()->getWinSize().width, 768);
}

TEST_F(StartupTest, BackgroundStopsTheFramesAndStoresNothingOutsideAGame) {
    app_.applicationDidFinishLaunching();
    // Two frames get past the splash and the start-up step, whose own writes would otherwise fall
    // between the two snapshots.
    frames(2);
    auto before = storedValues();
    uint64_t frame = director()->getTotalFrames();
    app_.applicationDidEnterBackground();
    // These requests must not advance the frame counter, and they are not made up for later: after
    // the return one frame adds exactly one.
    frames(10);
    EXPECT_EQ(director()->getTotalFrames(), frame);
    EXPECT_EQ(storedValues(), before);
    app_.applicationWillEnterForeground();
    frames(1);
    EXPECT_EQ(director()->getTotalFrames(), frame + 1);
}

// The launch with the game's pictures, drawn headless on a phone screen.
class FirstMenuFrameTest : public GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        zv::Director::reset();
        zv::Director* d = zv::Director::getInstance();
        d->setFrameSize(720, 1280);
        d->setViewFactory([this](const std::string&) {
            renderer_ = zv::SdlRenderer::createHeadless(720, 1280);
            zv::Director::getInstance()->setRenderer(renderer_.get());
            return renderer_ != nullptr;
        });
    }
    void TearDown() override {
        GameScreenFixture::TearDown();
        renderer_.reset();
    }

    std::unique_ptr<zv::SdlRenderer> renderer_;
    AppDelegate app_;
};

// The pictures start-up decodes ahead are those the menu's first frame draws: none of them is
// decoded for nothing, and the first frame decodes none of its own. The daily gift panel's
// pictures are among them only on a launch that opens the panel.
TEST_F(FirstMenuFrameTest, DrawsThePicturesDecodedAheadAndNoOthers) {
    struct Case {
        const char* launch;
        bool giftTakenToday;
    };
    for (const Case& c : {Case{"a new player's first launch", false},
                          Case{"a launch after today's gift was taken", true}}) {
        SCOPED_TRACE(c.launch);
        zv::Director::reset();
        zv::Director* d = zv::Director::getInstance();
        d->setFrameSize(720, 1280);
        d->setViewFactory([this](const std::string&) {
            renderer_ = zv::SdlRenderer::createHeadless(720, 1280);
            zv::Director::getInstance()->setRenderer(renderer_.get());
            return renderer_ != nullptr;
        });
        if (c.giftTakenToday) {
            UserData::setLoginTime(std::to_string(GameUtil::getTodayStamp()));
            UserData::setLoginDays(1);
            UserData::setGiftDay(0, true);
        }
        // Each launch starts from nothing decoded, as a new process does.
        zv::SpriteFrameCache::getInstance().removeSpriteFrames();
        zv::TextureCache& cache = zv::TextureCache::getInstance();
        cache.removeAllTextures();
        ASSERT_TRUE(app_.applicationDidFinishLaunching());
        std::set<std::string> ahead;
        for (const std::string& name : HelloWorld::firstMenuPictures()) {
            SCOPED_TRACE(name);
            zv::Texture* t = cache.getTextureForKey(name);
            ASSERT_NE(t, nullptr);
            EXPECT_TRUE(t->isDecodingAhead() || t->hasImagePixels());
            ahead.insert(zv::FileUtils::getInstance().fullPathForFilename(name));
        }
        frames(2);
        ASSERT_NE(dynamic_cast<MenuScene*>(director()->getRunningScene()), nullptr);
        EXPECT_EQ(UserData::getInGame(), c.giftTakenToday) << "the daily gift panel opened";
        const std::vector<std::string> drawn = cache.keysWithPixels();
        EXPECT_EQ(std::set<std::string>(drawn.begin(), drawn.end()), ahead);
    }
}

}  // namespace
