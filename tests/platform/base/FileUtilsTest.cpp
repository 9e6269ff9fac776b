/*
 * Checks that a file name resolves through the search folders in order and then through the root,
 * and that a folder added again is moved, not listed twice.
 */
#include "platform/base/FileUtils.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace {

TEST(FileUtils, SearchFoldersComeBeforeTheRootInOrder) {
    TempDir dir;
    dir.write("a.txt", "root");
    dir.write("public/a.txt", "public");
    dir.write("iphone/a.txt", "iphone");
    dir.write("public/b.txt", "public-b");
    zv::FileUtils fu;
    fu.setResourceRoot(dir.path());
    EXPECT_EQ(fu.getStringFromFile("a.txt"), "root");
    fu.setSearchPaths({"public"});
    EXPECT_EQ(fu.getStringFromFile("a.txt"), "public");
    fu.addSearchPath("iphone", true);
    EXPECT_EQ(fu.getStringFromFile("a.txt"), "iphone");
    EXPECT_EQ(fu.getStringFromFile("b.txt"), "public-b");
    EXPECT_EQ(fu.fullPathForFilename("missing.txt"), "");
    // The string starts non-empty so that the check below proves a failed read clears it.
    std::string out = "stale";
    EXPECT_FALSE(fu.getContents("missing.txt", &out));
    EXPECT_EQ(out, "");
}

TEST(FileUtils, AddingAPresentFolderMovesItInsteadOfRepeatingIt) {
    zv::FileUtils fu;
    fu.setSearchPaths({"a", "b/"});
    // The stored "b/" and the added "b" count as one folder, and the list gives it back without
    // the slash.
    fu.addSearchPath("b", true);
    EXPECT_EQ(fu.getSearchPaths(), (std::vector<std::string>{"b", "a"}));
}

}  // namespace
