// End-to-end: a damaged installation is named in one log line, whatever cascade follows it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "support/RunnerProcess.h"
#include "support/TempDir.h"

#ifndef ZELVORA_DEFAULT_RESOURCES
// Used when the build does not define the path; it is relative, so it then depends on the folder
// the tests are started in.
#define ZELVORA_DEFAULT_RESOURCES "resources"
#endif

namespace {

namespace fs = std::filesystem;

// Moves on by one character after each find, so overlapping matches count: "aa" is found twice in
// "aaa". `piece` should not be empty, as that would match at every position.
int countOf(const std::string& text, const std::string& piece) {
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

// The built resources as links, except the files `replace` rewrites, which are real copies.
void linkResources(const fs::path& from, const fs::path& to,
                   const std::function<bool(const fs::path&)>& isReplaced) {
    // The folder has to exist before links can be made in it, and each recursive call makes its
    // own.
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(from)) {
        fs::path target = to / e.path().filename();
        // Folders are made anew and walked, not linked. A link to a whole folder would lead a
        // later write of a damaged file straight into the built resources.
        if (e.is_directory())
            linkResources(e.path(), target, isReplaced);
        else if (!isReplaced(e.path()))
            fs::create_symlink(e.path(), target);
    }
}

// Each case builds a copy of the resources with at most one file changed or left out, plays a
// script on it and counts the damage lines in the runner's error output.
TEST(RunnerInstallation, ADamagedInstallationIsNamedOnce) {
    const fs::path built = ZELVORA_DEFAULT_RESOURCES;
    if (!fs::exists(built / "BuyLayer.csb")) GTEST_SKIP() << "the build made no resources";
    struct Case {
        const char* what;
        // With "" the path compared is the resource folder itself, which equals none of its files,
        // so everything is linked.
        const char* replaced;  // relative path rewritten, "" for none
        // Null while `replaced` names a file means that the file is left out of the copy
        // altogether.
        std::function<std::string(std::string)> damage;
        const char* script;
        int damaged;  // lines saying the installation is damaged
        // Looked for in the same line that reports the damage, not anywhere in the output.
        const char* named;
    };
    // The old and the new name are both 10 characters with their quotes, so the text keeps its
    // length and the rest of it stays where it was.
    auto rename = [](std::string text) {
        size_t at = text.find("\"btn_star\"");
        if (at != std::string::npos) text.replace(at, 10, "\"btn_stxr\"");
        return text;
    };
    // The first node of that name loses it.
    auto renamed = [](const std::string& name) {
        return [name](std::string text) {
            const std::string quoted = "\"" + name + "\"";
            size_t at = text.find(quoted);
            // A name that is not found leaves the text as it was; the case then fails by finding
            // no damage line where it expects one.
            if (at != std::string::npos) text.replace(at, quoted.size(), "\"renamed\"");
            return text;
        };
    };
    // The scripts play on past the damage, so that a cascade of further messages would raise the
    // count above 1. Where the sign-in panel itself is broken, the script leaves out the first
    // "press btn_close", as there is no panel to close.
    const Case cases[] = {
        {"intact", "", nullptr,
         "wait 0.5\npress btn_close\npress menu_newgame.png\nwait 1\npress btn_star\n", 0, ""},
        {"a scribbled dialogs' sheet", "public/all_image_public.plist",
         [](std::string text) { return text.substr(0, text.size() / 3) + "<<<"; }, "wait 1.5\n", 1,
         "public/all_image_public.plist"},
        // A sheet's picture is opened when its screen first draws from it: the menu plays on
        // without a word, and the level-start panel names the game's sheet once, its frames drawn
        // transparent, however many of them the game screen shows after.
        {"a cut game sheet's picture, the menu only", "iphone/all_image_phone.png",
         [](std::string text) { return text.substr(0, text.size() / 3); },
         "wait 0.5\npress btn_close\nwait 1\n", 0, ""},
        {"a cut game sheet's picture", "iphone/all_image_phone.png",
         [](std::string text) { return text.substr(0, text.size() / 3); },
         "wait 0.5\npress btn_close\npress menu_newgame.png\nwait 1\npress btn_star\nwait 1\n", 1,
         "iphone/all_image_phone.plist"},
        {"no dialogs' sheet picture", "public/all_image_public.png", nullptr,
         "wait 0.5\npress btn_close\npress menu_newgame.png\nwait 1\n", 1,
         "public/all_image_public.plist"},
        // Without the index no sheet is loaded: every screen plays on without its frames.
        {"no sheet index", "sheets.json", nullptr,
         "wait 0.5\npress btn_close\nwait 0.5\npress menu_newgame.png\nwait 1.5\n", 1,
         "the sheet index \"sheets.json\" is missing"},
        {"a scribbled sheet index", "sheets.json",
         [](std::string text) { return text.substr(0, text.size() / 2); }, "wait 1.5\n", 1,
         "the sheet index \"sheets.json\" cannot be parsed"},
        {"a level-start panel without its start button", "BuyLayer.csb", rename,
         "wait 0.5\npress btn_close\npress menu_newgame.png\nwait 1\n", 1,
         "BuyLayer.csb has no btn_star"},
        // Panels that could not be left are not built; the menu plays on without them.
        {"a sign-in panel without its close button", "SignLayer.csb", renamed("btn_close"),
         "wait 0.5\npress menu_newgame.png\nwait 1\npress btn_star\n", 1,
         "SignLayer.csb has no btn_close"},
        {"a lucky wheel without its close button", "LuckWheelLayer.csb", renamed("Button_close"),
         "wait 0.5\npress btn_close\npress menu_luck.png\npress menu_newgame.png\nwait 1\n"
         "press btn_star\n",
         1, "LuckWheelLayer.csb has no Button_close"},
        {"settings without their close button", "SetLayer.csb", renamed("close"),
         "wait 0.5\npress btn_close\npress menu_set.png\npress menu_newgame.png\nwait 1\n"
         "press btn_star\n",
         1, "SetLayer.csb has no close"},
        {"instructions without their close button", "GameInstrcution.csb", renamed("close"),
         "wait 0.5\npress btn_close\npress menu_set.png\npress instruction.png\npress close\n"
         "press menu_newgame.png\nwait 1\npress btn_star\n",
         1, "GameInstrcution.csb has no close"},
        {"a gift bag without its close button", "GiftBagLayer.csb", renamed("btn_close"),
         "wait 0.5\npress btn_close\npress Button_1\npress menu_newgame.png\nwait 1\n"
         "press btn_star\n",
         1, "GiftBagLayer.csb has no btn_close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir data, copy;
        fs::path root = fs::path(copy.path()) / "res";
        // Compares whole paths, so a file of the same name in another folder is still linked. This
        // works because the walk starts from `built` and its entries carry that same prefix.
        linkResources(built, root, [&](const fs::path& p) { return p == built / c.replaced; });
        // Comes after the linking, which left this file out: the write makes a new file in the
        // copy and does not follow a link into the built resources.
        if (c.damage) {
            std::string text;
            // Read as binary, since pictures are cut here as well as text and their bytes must
            // come through unchanged.
            std::ifstream in(built / c.replaced, std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(in), {});
            copy.write(std::string("res/") + c.replaced, c.damage(text));
        }
        RunnerResult r = runRunner(
            {"--data", data.path(), "--clock", "1700000000", "--resources", root.string()},
            c.script);
        // Damage is reported but is no reason to fail: the script must still run to its end with
        // status 0.
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(countOf(r.err, "the installation is damaged"), c.damaged) << r.err;
        size_t line = r.err.find("the installation is damaged");
        // A failed EXPECT does not stop the test, so the missing phrase is checked for here;
        // substr would throw if it were given npos as its start.
        if (c.damaged && line != std::string::npos) {
            // Cuts out the text from the phrase to the end of its line. If no newline follows, the
            // length comes out larger than what is left and substr stops at the end of the text.
            EXPECT_NE(r.err.substr(line, r.err.find('\n', line) - line).find(c.named),
                      std::string::npos)
                << r.err;
        }
    }
}

TEST(RunnerInstallation, AMissingResourceFolderIsNamed) {
    TempDir data, parent;
    // A name inside a fresh temporary folder, so nothing can exist there by chance. The built
    // resources play no part, and the test needs no skip when they were not made.
    std::string missing = parent.file("no-such-folder");
    RunnerResult r = runRunner({"--data", data.path(), "--resources", missing}, "wait 0.5\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(countOf(r.err, "the resource folder \"" + missing + "\" does not exist"), 1) << r.err;
    // Counted apart from the folder's message, so that the sheets and panels missing along with
    // the folder add no damage lines of their own.
    EXPECT_EQ(countOf(r.err, "the installation is damaged"), 1) << r.err;
}

}  // namespace
