/*
 * Runs ResourceUtil against a temporary folder set as the resource root: files, sheets and indexes
 * are written there, initLocal() or loadSheets() runs, and the results are read back through the
 * process-wide file and sprite frame singletons. Those singletons outlive a test, so the fixture
 * saves the search paths and root beforehand and puts them back afterwards. Log lines count as
 * results too: a good index must log nothing, and a bad one exactly two lines.
 */
#include "data/ResourceUtil.h"

#include <gtest/gtest.h>

#include "platform/base/AutoreleasePool.h"
#include "platform/base/FileUtils.h"
#include "platform/scene/Image.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/scene/TextureCache.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

class ResourceUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = files().getSearchPaths();
        savedRoot_ = files().getResourceRoot();
        // Starting from no search paths means that the order seen later can only come from
        // initLocal().
        files().setSearchPaths({});
        files().setResourceRoot(dir_.path());
    }
    void TearDown() override {
        zv::SpriteFrameCache::getInstance().removeSpriteFrames();
        zv::TextureCache::getInstance().removeAllTextures();
        // The sheets' frames and pictures are made autoreleased, as everywhere in the game.
        zv::AutoreleasePool::getInstance().clear();
        // The damage report also outlives a test: the sheet-loading test expects
        // isInstallationDamaged() to be false without clearing it first, so a report left over
        // from the bad-index test would fail it.
        ResourceUtil::clearDamageReport();
        files().setSearchPaths(saved_);
        files().setResourceRoot(savedRoot_);
    }
    // A one-frame sheet: its 4 x 4 picture and an index naming the frame.
    void writeSheet(const std::string& base, const std::string& frame) {
        // "public/menu" gives "menu". Without a slash, find_last_of returns npos, and npos + 1
        // wraps to 0, so the whole base is kept.
        const std::string name = base.substr(base.find_last_of('/') + 1);
        dir_.write(base + ".png", "");  // makes its folder
        // A failed ASSERT returns from this helper only; the calling test goes on without the
        // index file.
        ASSERT_TRUE(zv::Image(4, 4).savePng(dir_.file(base + ".png"), nullptr));
        dir_.write(base + ".plist",
                   "<plist><dict><key>frames</key><dict><key>" + frame +
                       "</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>"
                       "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                       "<key>textureFileName</key><string>" +
                       name + ".png</string></dict></dict></plist>");
    }
    static zv::FileUtils& files() { return zv::FileUtils::getInstance(); }
    TempDir dir_;
    std::vector<std::string> saved_;
    std::string savedRoot_;
};

TEST_F(ResourceUtilTest, FoldersAreSearchedInTheirOrderBeforeTheRoot) {
    // Each file lives in a folder and in every folder after it; the first must win.
    const char* folders[] = {"iphone", "public", "Music", "zh-Hans.lproj"};
    // f0 is written to all four folders, f1 to the last three, f3 to zh-Hans.lproj alone. Each
    // copy holds its folder's name, so f2 reads "Music" only if Music is searched before
    // zh-Hans.lproj.
    for (int i = 0; i < 4; ++i)
        for (int j = i; j < 4; ++j)
            dir_.write(std::string(folders[j]) + "/f" + std::to_string(i), folders[j]);
    dir_.write("only-root", "root");
    dir_.write("public/both", "public");
    dir_.write("both", "root");
    ResourceUtil::initLocal();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(files().getStringFromFile("f" + std::to_string(i)), folders[i]);
    EXPECT_EQ(files().getStringFromFile("both"), "public");
    EXPECT_EQ(files().getStringFromFile("only-root"), "root");
}

TEST_F(ResourceUtilTest, RunningTwiceKeepsTheSameOrder) {
    ResourceUtil::initLocal();
    // auto makes a copy here, so the second initLocal() cannot change the list it is compared
    // with.
    auto once = files().getSearchPaths();
    ResourceUtil::initLocal();
    EXPECT_EQ(files().getSearchPaths(), once);
    // Comparing the two runs alone would also pass if both gave the same wrong list, so the order
    // is spelled out as well.
    EXPECT_EQ(once, (std::vector<std::string>{"iphone", "public", "Music", "zh-Hans.lproj"}));
}

TEST_F(ResourceUtilTest, EveryListedSheetIsLoadedAndEachScreenNamesItsPictures) {
    writeSheet("public/menu", "play.png");
    writeSheet("iphone/game", "star.png");
    dir_.write("sheets.json",
               R"({"sheets": [{"screen": "menu", "plist": "public/menu.plist",
                  "picture": "public/menu.png"},
                 {"screen": "game", "plist": "iphone/game.plist", "picture": "iphone/game.png"}]})");
    ResourceUtil::initLocal();
    LogCapture log;
    ASSERT_TRUE(ResourceUtil::loadSheets()) << log.joined();
    zv::SpriteFrameCache& frames = zv::SpriteFrameCache::getInstance();
    EXPECT_NE(frames.getSpriteFrameByName("play.png"), nullptr);
    EXPECT_NE(frames.getSpriteFrameByName("star.png"), nullptr);
    EXPECT_EQ(ResourceUtil::sheetPictures("menu"), std::vector<std::string>{"public/menu.png"});
    EXPECT_EQ(ResourceUtil::sheetPictures("game"), std::vector<std::string>{"iphone/game.png"});
    // A screen that the index does not list gets an empty list, and the log check below shows that
    // asking for it is not reported.
    EXPECT_TRUE(ResourceUtil::sheetPictures("boss").empty());
    EXPECT_TRUE(log.lines().empty()) << log.joined();
    EXPECT_FALSE(ResourceUtil::isInstallationDamaged());
}

// An index the game cannot use loads no sheet: one line says why, and the installation is
// reported damaged; asking again (every screen that decodes its sheet ahead does) stays quiet.
TEST_F(ResourceUtilTest, AnIndexThatCannotBeUsedIsNamedOnceAndListsNoSheet) {
    // `what` labels the case in failure output, `text` is the index content, and `why` is the
    // phrase that must follow the file name in the log line.
    struct Case {
        const char* what;
        const char* text;  // nullptr: no index at all
        const char* why;
    };
    const Case cases[] = {
        {"no index", nullptr, "is missing"},
        {"cut short", R"({"sheets": [{"screen": "menu", )", "cannot be parsed"},
        {"no list", R"({"sheet": []})", "holds no \"sheets\" list"},
        {"an empty list", R"({"sheets": []})", "lists no sheet"},
        {"a sheet without its picture",
         R"({"sheets": [{"screen": "menu", "plist": "public/menu.plist"}]})",
         "has a sheet without its screen, plist or picture"},
    };
    writeSheet("public/menu", "play.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case in a folder of its own: the index is read once per resource root.
        TempDir root;
        files().setResourceRoot(root.path());
        if (c.text) root.write("sheets.json", c.text);
        // Each case has to start undamaged, because the damage line is expected once per case.
        ResourceUtil::clearDamageReport();
        LogCapture log;
        EXPECT_FALSE(ResourceUtil::loadSheets());
        // This is the second request for the same bad index; the counts below include it, so they
        // prove that it logs nothing more.
        EXPECT_TRUE(ResourceUtil::sheetPictures("menu").empty());
        EXPECT_EQ(log.count(std::string("resources: the sheet index \"sheets.json\" ") + c.why), 1)
            << log.joined();
        EXPECT_EQ(log.count("the installation is damaged"), 1) << log.joined();
        EXPECT_EQ(zv::SpriteFrameCache::getInstance().getSpriteFrameByName("play.png"), nullptr);
        // One line for the reason and one for the damage; the total catches extra lines that the
        // two counts above would not match.
        EXPECT_EQ(log.lines().size(), 2u) << log.joined();
    }
}

}  // namespace
