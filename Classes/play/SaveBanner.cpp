/*
 * Polls the store's health from frame to frame and shows a title and a reason picture for the most
 * pressing trouble. update() turns the health into a Message through messageFor() and calls show()
 * when it differs from the one on screen, so the sprites are not reset each frame. The time left
 * for the launch notice is shared by all banners, so a change of screen does not start it again.
 */
#include "play/SaveBanner.h"

#include "platform/scene/Director.h"
#include "platform/scene/Sprite.h"

namespace {

using Health = zv::SettingsStore::Health;

const char* const kPlate = "bg_reward.png";
constexpr float kTitleAbove = 16.0f;
constexpr float kReasonBelow = 20.0f;

// Seconds left of the notice of damage found at launch: once per run, on whichever screen
// shows it first.
float g_noticeLeft = SaveBanner::kNoticeSeconds;

const char* reasonPicture(Health::Reason reason) {
    switch (reason) {
        case Health::Reason::DiskFull:
            return "ui_save_why_full.png";
        case Health::Reason::NotWritable:
            return "ui_save_why_folder.png";
        case Health::Reason::IoError:
        case Health::Reason::None:
            break;
    }
    // IoError and None both end here, as does a value outside the enum.
    return "ui_save_why_error.png";
}

}  // namespace

SaveBanner* SaveBanner::create() {
    return zv::initialised(new SaveBanner());
}

void SaveBanner::resetNotice() {
    g_noticeLeft = kNoticeSeconds;
}

SaveBanner::Message SaveBanner::messageFor(const Health& health, bool notice) {
    // The order of the tests is the priority: failing saves come before the read-only state, and
    // both before the launch notice. Failing with DiskFull gives ui_save_failing.png over
    // ui_save_why_full.png, even while notice is true.
    if (health.state == Health::State::Failing)
        return {"ui_save_failing.png", reasonPicture(health.reason)};
    if (health.state == Health::State::ReadOnly)
        return {"ui_save_readonly.png", reasonPicture(health.reason)};
    if (notice && health.damagedAtOpen)
        return {"ui_save_resumed.png",
                health.resumed ? "ui_save_why_resumed.png" : "ui_save_why_lost.png"};
    return {};
}

bool SaveBanner::init() {
    if (!zv::Node::init()) return false;
    setName(kName);
    const zv::Rect screen = zv::Director::getInstance()->getVisibleRect();
    setPosition(screen.origin.x + screen.size.width / 2, screen.origin.y + kAboveBottom);
    plate_ = zv::Sprite::create(kPlate);
    title_ = zv::Sprite::create();
    reason_ = zv::Sprite::create();
    for (zv::Sprite* part : {plate_, title_, reason_})
        if (part) addChild(part);
    if (title_) title_->setPosition(0, kTitleAbove);
    if (reason_) reason_->setPosition(0, -kReasonBelow);
    setVisible(false);
    scheduleUpdate();
    // Shows a waiting message at once instead of a frame later; a step of 0 takes nothing from the
    // notice's time.
    update(0);
    return true;
}

void SaveBanner::update(float dt) {
    const Health& health = UserData::storeHealth();
    const bool notice = health.damagedAtOpen && g_noticeLeft > 0;
    // Time is taken only while the bar is visible: at 60 frames a second the 6 seconds last about
    // 360 frames.
    if (notice && isVisible()) g_noticeLeft -= dt;
    const Message message = messageFor(health, notice);
    if (!(message == shown_)) show(message);
}

void SaveBanner::show(const Message& message) {
    shown_ = message;
    setVisible(!message.title.empty());
    // With the bar hidden the old pictures can stay; the next message replaces them.
    if (message.title.empty()) return;
    if (title_) title_->setSpriteFrame(message.title);
    if (reason_) reason_->setSpriteFrame(message.reason);
}
