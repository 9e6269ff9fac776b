/*
 * Checks when the banner about failing saves shows and which two pictures it carries. The first
 * test hands made-up store states to SaveBanner::messageFor and compares picture names, with no
 * scene involved. The fixture tests open the settings store through a file system that can be told
 * to fail, run frames so that the banner on the running scene can follow the store's health, and
 * read its child sprites. The store is a singleton, so a fixture test opens it as it needs before
 * a screen is built.
 */
#include "play/SaveBanner.h"

#include <gtest/gtest.h>

#include "platform/scene/Sprite.h"
#include "support/DiskFaultVfs.h"
#include "support/LogCapture.h"
#include "support/MenuFixture.h"

namespace {

using Health = zv::SettingsStore::Health;
using State = Health::State;
using Reason = Health::Reason;

// A store that fails now outranks news of damage: the last row has damage, a resumed game and the
// notice all true, yet expects the failing title with the disk's reason. Damage alone is told only
// while the notice is true; the same health without it gives two empty names.
TEST(SaveBannerMessage, SaysWhatIsWrongAndWhy) {
    struct Case {
        const char* what;
        State state;
        Reason reason;
        // The first two go into the health record; notice is passed apart from it, as the second
        // argument of messageFor.
        bool damaged, resumed, notice;
        const char* title;
        const char* why;
    };
    const Case cases[] = {
        {"saving works", State::Writable, Reason::None, false, false, true, "", ""},
        {"a full disk", State::Failing, Reason::DiskFull, false, false, false,
         "ui_save_failing.png", "ui_save_why_full.png"},
        {"a folder that cannot be written", State::Failing, Reason::NotWritable, false, false,
         false, "ui_save_failing.png", "ui_save_why_folder.png"},
        {"an error of the disk", State::Failing, Reason::IoError, false, false, false,
         "ui_save_failing.png", "ui_save_why_error.png"},
        {"read at launch, kept no more", State::ReadOnly, Reason::DiskFull, false, false, false,
         "ui_save_readonly.png", "ui_save_why_full.png"},
        {"damaged, resumed", State::Writable, Reason::None, true, true, true, "ui_save_resumed.png",
         "ui_save_why_resumed.png"},
        {"damaged, nothing to resume", State::Writable, Reason::None, true, false, true,
         "ui_save_resumed.png", "ui_save_why_lost.png"},
        {"damaged, told already", State::Writable, Reason::None, true, true, false, "", ""},
        {"damaged, and failing now", State::Failing, Reason::DiskFull, true, true, true,
         "ui_save_failing.png", "ui_save_why_full.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Health h;
        h.state = c.state;
        h.reason = c.reason;
        h.damagedAtOpen = c.damaged;
        h.resumed = c.resumed;
        const SaveBanner::Message m = SaveBanner::messageFor(h, c.notice);
        EXPECT_EQ(m.title, c.title);
        EXPECT_EQ(m.reason, c.why);
    }
}

class SaveBannerTest : public MenuFixture {
protected:
    // Looked up in the running scene on each call, so it must be called again after the scene is
    // replaced.
    SaveBanner* banner() {
        return named<SaveBanner>(director()->getRunningScene(), SaveBanner::kName);
    }
    // Gives an empty string when the child is no sprite, so a wrong child fails the comparison
    // instead of crashing. The tests read the title at index 1 and the reason at index 2.
    static std::string picture(zv::Node* banner, size_t child) {
        auto* s = dynamic_cast<zv::Sprite*>(banner->getChildren().at(child));
        return s ? s->getImageName() : "";
    }
    DiskFaultVfs vfs_;
};

// Both rounds share one open store. Each round ends with a write that succeeds, so the second also
// starts with a hidden banner.
TEST_F(SaveBannerTest, ShownOnTheMenuAndInTheGameWhileSavingFailsAndGoneWhenItWorks) {
    zv::SettingsStore& store = zv::SettingsStore::getInstance();
    ASSERT_TRUE(store.open(dataDir().path(), {DiskFaultVfs::kName}));
    LogCapture quiet;
    for (bool inGame : {false, true}) {
        SCOPED_TRACE(inGame ? "in the game" : "on the menu");
        if (inGame) {
            director()->replaceScene(GameScene::create());
            frames(2);
        } else {
            show();
        }
        SaveBanner* b = banner();
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->isVisible());
        vfs_.set(DiskFaultVfs::Fault::Full);
        // A value that must grow the log.
        EXPECT_FALSE(store.setBlob("big", std::vector<uint8_t>(600000, 1)));
        // Nothing tells the banner of the failed write; one frame must be enough for it to notice.
        frames(1);
        EXPECT_TRUE(b->isVisible());
        EXPECT_EQ(picture(b, 1), "ui_save_failing.png");
        EXPECT_EQ(picture(b, 2), "ui_save_why_full.png");
        vfs_.set(DiskFaultVfs::Fault::None);
        // The fault is lifted first and a write then succeeds, and only after that is the banner
        // expected to go.
        EXPECT_TRUE(store.setInt("small", 1));
        frames(1);
        EXPECT_FALSE(b->isVisible());
    }
}

TEST_F(SaveBannerTest, ShownForTheWholeRunWhenTheSavedGameCannotBeKept) {
    zv::SettingsStore& store = zv::SettingsStore::getInstance();
    // The value is stored and the store closed before the folder turns read-only, so the second
    // open has something to read but cannot keep changes. It returns false, yet the 9 is still
    // readable at the end.
    ASSERT_TRUE(store.setInt("user_data_gold", 9));
    store.close();
    vfs_.set(DiskFaultVfs::Fault::ReadOnlyFolder);
    LogCapture quiet;
    EXPECT_FALSE(store.open(dataDir().path(), {DiskFaultVfs::kName}));
    show();
    SaveBanner* b = banner();
    ASSERT_NE(b, nullptr);
    // About ten seconds: the banner must not time out.
    frames(600);
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(picture(b, 1), "ui_save_readonly.png");
    EXPECT_EQ(picture(b, 2), "ui_save_why_folder.png");
    EXPECT_EQ(store.getInt("user_data_gold", 0), 9);
}

}  // namespace
