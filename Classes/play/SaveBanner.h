// A bar at the foot of a screen that tells the player while what they do cannot be saved.
#pragma once

#include <string>

#include "data/UserData.h"
#include "platform/scene/Node.h"

namespace zv {
class Sprite;
}

// The menu and the game scene each carry one. It follows the store's health from frame to
// frame: shown while saving fails (and why: a full disk, a folder that cannot be written, an
// error of the disk), gone with the first commit that succeeds again; shown for the whole run
// when the saved game could be read but nothing of this run can be kept. When the store file
// was found damaged at launch, it says so for a few seconds on the first screen that shows it,
// and whether the game goes on from the last level's start or anew. It takes no touches.
class SaveBanner : public zv::Node {
public:
    // The pictures of a message: the words on top and the reason below; empty for none.
    struct Message {
        std::string title;
        std::string reason;
        bool operator==(const Message& o) const { return title == o.title && reason == o.reason; }
    };

    static constexpr const char* kName = "save_banner";
    static constexpr float kNoticeSeconds = 6.0f;
    // Where the bar's centre lies above the bottom of the screen: below the tool bar, clear of
    // the score panel and the menu's counters at the top.
    static constexpr float kAboveBottom = 62.0f;

    static SaveBanner* create();
    bool init() override;
    void update(float dt) override;

    // What to show for `health`; `notice` while the damage found at launch is still to be told.
    static Message messageFor(const zv::SettingsStore::Health& health, bool notice);
    const Message& shown() const { return shown_; }

    // For tests: the damage found at launch is to be told again.
    static void resetNotice();

private:
    void show(const Message& message);

    zv::Sprite* plate_ = nullptr;
    zv::Sprite* title_ = nullptr;
    zv::Sprite* reason_ = nullptr;
    Message shown_;
};
