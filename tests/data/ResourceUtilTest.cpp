/*
 * Checks which resource folder wins when the same file name exists in several places, and that
 * setting the folders up again changes nothing. FileUtils is shared by the whole process, so the
 * fixture saves its search paths and root, points it at a temporary directory with no search
 * paths, and puts both back afterwards.
 */
#include "data/ResourceUtil.h"

#include <gtest/gtest.h>

#include "platform/base/FileUtils.h"
#include "support/TempDir.h"

namespace {

class ResourceUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = files().getSearchPaths();
        savedRoot_ = files().getResourceRoot();
        files().setSearchPaths({});
        files().setResourceRoot(dir_.path());
    }
    void TearDown() override {
        files().setSearchPaths(saved_);
        files().setResourceRoot(savedRoot_);
    }
    static zv::FileUtils& files() { return zv::FileUtils::getInstance(); }
    TempDir dir_;
    std::vector<std::string> saved_;
    std::string savedRoot_;
};

TEST_F(ResourceUtilTest, FoldersAreSearchedInTheirOrderBeforeTheRoot) {
    // Each file lives in a folder and in every folder after it; the first must win.
    const char* folders[] = {"iphone", "public", "Music", "zh-Hans.lproj"};
    // Folder i is the first to hold "f" + i. For example, f1 is missing from iphone and present in
    // public, Music and zh-Hans.lproj, so it must read "public".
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
    auto once = files().getSearchPaths();
    ResourceUtil::initLocal();
    // The whole list is compared, so a second call that appended its folders again would show up
    // as eight entries.
    EXPECT_EQ(files().getSearchPaths(), once);
    EXPECT_EQ(once, (std::vector<std::string>{"iphone", "public", "Music", "zh-Hans.lproj"}));
}

}  // namespace
