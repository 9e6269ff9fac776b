#include "rewards/SignLayer.h"

#include <cmath>
#include <string>

#include "data/ResourceUtil.h"
#include "data/UserData.h"
#include "platform/action/CompositeActions.h"
#include "platform/action/EaseActions.h"
#include "platform/action/IntervalActions.h"
#include "platform/base/Log.h"
#include "platform/scene/Button.h"
#include "platform/scene/Director.h"
#include "platform/scene/LayoutReader.h"
#include "platform/scene/Sprite.h"
#include "rewards/StoredTime.h"
#include "state/Audio.h"
#include "state/GAMEDATA.h"
#include "state/GameUtil.h"
#include "state/ReducedMotion.h"

namespace {

const char* const kLayoutFile = "SignLayer.csb";
// Dims the menu beneath the panel.
const char* const kBackdrop = "bg_pause.png";
// The layout sits higher on a phone's taller screen.
constexpr float kPhoneRaise = 0.13f;
constexpr float kTabletRaise = 0.05f;
constexpr int kTodayMarkZ = 1;
constexpr unsigned kTodayBreaths = 3;

// Positions of the four menu controls handed over by setMenu.
enum MenuControl { NewGameColumn = 0, ResumeColumn = 1, NewGameSettings = 2, ResumeSettings = 3 };

void show(zv::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

// Zero amounts are skipped: the gift of day index 1, {500, 0, 0, 0, 1, 0}, makes two calls,
// addGold(500) and addCross(1).
void addGift(const DayGift& gift) {
    GAMEDATA* game = GAMEDATA::getInstance();
    if (gift.gold) game->addGold(gift.gold);
    if (gift.diamond) game->addDiamond(gift.diamond);
    if (gift.bomb) game->addBomb(gift.bomb);
    if (gift.missile) game->addMissile(gift.missile);
    if (gift.cross) game->addCross(gift.cross);
    if (gift.sameColor) game->addSameColor(gift.sameColor);
}

}  // namespace

SignLayer* SignLayer::create() {
    return zv::initialised(new SignLayer());
}

bool SignLayer::init() {
    // A modal panel: a touch that misses its buttons goes no further while it is on screen.
    if (!zv::ModalPanel::init()) return false;
    setLayoutName("sign-in", kLayoutFile);
    layout_ = zv::LayoutReader::createNodeWithFile(kLayoutFile);
    if (!layout_) {
        zv::log("sign-in: the layout could not be built");
        ResourceUtil::reportDamagedInstallation(std::string("no usable ") + kLayoutFile);
        return false;
    }
    const float height = zv::Director::getInstance()->getWinSize().height;
    addBackdrop(kBackdrop);

    layout_->setPositionY(height * (GameUtil::isPhone() ? kPhoneRaise : kTabletRaise));
    addChild(layout_);

    // A panel that opens by itself and cannot be closed would hold the menu: none is built.
    auto* closeButton = child<zv::Button>(layout_, "btn_close");
    if (!closeButton) {
        ResourceUtil::reportDamagedInstallation(std::string(kLayoutFile) + " has no btn_close");
        return false;
    }
    closeButton->addClickEventListener([this](zv::Ref*) { close(true); });
    if (auto* claim = child<zv::Button>(layout_, "btn_getgift")) {
        claim->addClickEventListener([this](zv::Ref*) { onGetGift(); });
        tomorrow_ = child<zv::Node>(claim, "tomorrow");
    }
    show(tomorrow_, false);
    tip_ = child<zv::Node>(layout_, "Tip_bg");
    show(tip_, false);
    if (zv::Node* marks = child<zv::Node>(layout_, "get")) {
        for (int day = 0; day < SignInCycle::kDays; ++day) {
            const std::string name = std::to_string(day + 1);
            marks_[day] = child<zv::Node>(marks, name.c_str());
        }
    }

    InitToolsState();
    return true;
}

void SignLayer::onEnter() {
    zv::Layer::onEnter();
    // Start-up sets the flag, so the panel opens by itself at most once per launch: at the
    // first menu visit on which a gift is waiting.
    if (tomorrow_ && !tomorrow_->isVisible() && UserData::getInGame()) {
        moveOnScreen();
        // Cleared only when the panel opens. A visit on which today's gift is already taken leaves
        // the flag set for a later one.
        UserData::setInGame(false);
    }
}

// Until this has run the four entries are null, and close passes over them.
void SignLayer::setMenu(zv::Node* newGameMenu, zv::Node* resumeMenu, zv::Node* newGameSetMenu,
                        zv::Node* resumeSetMenu) {
    menus_[NewGameColumn] = newGameMenu;
    menus_[ResumeColumn] = resumeMenu;
    menus_[NewGameSettings] = newGameSetMenu;
    menus_[ResumeSettings] = resumeSetMenu;
}

void SignLayer::InitToolsState() {
    std::array<bool, SignInCycle::kDays> taken{};
    for (int day = 0; day < SignInCycle::kDays; ++day) taken[day] = UserData::getGiftDay(day);
    const int32_t loginDays = UserData::getLoginDays();
    if (loginDays < 0 || loginDays > SignInCycle::kDays)
        zv::logf("sign-in: the stored day %d is not a day of the cycle; the cycle starts again",
                 loginDays);
    cycle_ = SignInCycle(StoredTime::parse(UserData::getLoginTime(), "sign-in"), loginDays, taken);

    const SignInCycle::Start start = cycle_.startDay(GameUtil::getTodayStamp());
    show(tomorrow_, cycle_.isTodayTaken(start));
    if (start == SignInCycle::Start::Restarted || start == SignInCycle::Start::Wrapped)
        saveLoginData();
    for (int day = 0; day < SignInCycle::kDays; ++day)
        setToolsState(marks_[day], cycle_.getGfitState(day));
    markToday();
}

void SignLayer::markToday() {
    const int day = cycle_.readyDay();
    zv::Node* days = layout_ ? zv::findByName(layout_, "days") : nullptr;
    zv::Node* tile = days ? zv::findByName(days, "day" + std::to_string(day + 1)) : nullptr;
    if (!tile) {
        if (todayMark_) todayMark_->setVisible(false);
        return;
    }
    const char* picture =
        day == SignInCycle::kDays - 1 ? "ui_sign_today_wide.png" : "ui_sign_today.png";
    if (!todayMark_ || todayMarkPicture_ != picture) {
        if (todayMark_) todayMark_->removeFromParent();
        todayMark_ = zv::Sprite::createWithSpriteFrameName(picture);
        todayMarkPicture_ = picture;
        // Over the tiles; the "taken" stamps lie above the whole row of days.
        days->addChild(todayMark_, kTodayMarkZ);
    }
    todayMark_->setPosition(tile->getPosition());
    todayMark_->setVisible(true);
    todayMark_->stopAllActions();
    todayMark_->setScale(1);
    // The frame breathes a few times as the panel comes up, so that the eye finds today's
    // gift, then stands: a panel left open costs nothing to show. With reduced motion it stands
    // from the start.
    if (!ReducedMotion::isOn()) {
        todayMark_->setAmbient(true);
        todayMark_->runAction(zv::Repeat::create(
            zv::Sequence::create(zv::EaseSineInOut(zv::ScaleTo::create(0.7f, 1.04f)),
                                 zv::EaseSineInOut(zv::ScaleTo::create(0.7f, 1.0f))),
            kTodayBreaths));
    }
}

bool SignLayer::isGiftWaiting() {
    std::array<bool, SignInCycle::kDays> taken{};
    for (int day = 0; day < SignInCycle::kDays; ++day) taken[day] = UserData::getGiftDay(day);
    SignInCycle cycle(StoredTime::parse(UserData::getLoginTime(), "sign-in"),
                      UserData::getLoginDays(), taken);
    return !cycle.isTodayTaken(cycle.startDay(GameUtil::getTodayStamp()));
}

void SignLayer::setToolsState(zv::Node* mark, EnumDayGiftState state) {
    // Ready and locked days look alike here: both hide the mark.
    show(mark, state == DayGiftTaken);
}

void SignLayer::saveLoginData() {
    UserData::Batch batch;
    UserData::setLoginTime(StoredTime::format(cycle_.loginTime()));
    UserData::setLoginDays(cycle_.loginDays());
    for (int day = 0; day < SignInCycle::kDays; ++day)
        UserData::setGiftDay(day, cycle_.isTaken(day));
    if (!batch.commit()) zv::log("sign-in: the day's state could not be stored");
}

zv::Node* SignLayer::getMark(int day) const {
    return day >= 0 && day < SignInCycle::kDays ? marks_[day] : nullptr;
}

void SignLayer::onGetGift() {
    Audio::getInstance()->playClick();
    // The days in order, each as it stands when reached: a taken day closes the panel (so on
    // the first day of a cycle the panel stays open with "tomorrow" shown), the ready day is
    // granted. One press grants one day at most.
    bool granted = false;
    // On day 3 with two days taken, indexes 0 and 1 each call close, then index 2 is granted with
    // the panel already off screen. The close calls pass false because the click has already
    // sounded above. Once a day is granted, the flag keeps the rest of the loop from closing or
    // granting.
    for (int day = 0; day < SignInCycle::kDays; ++day) {
        const EnumDayGiftState state = cycle_.getGfitState(day);
        if (state == DayGiftReady && !granted) {
            grant(day);
            granted = true;
        } else if (state == DayGiftTaken && !granted) {
            close(false);
        }
    }
}

void SignLayer::grant(int day) {
    show(tomorrow_, true);
    UserData::Batch batch;
    addGift(SignInCycle::gift(day));
    cycle_.claim(GameUtil::getTodayStamp());
    setToolsState(marks_[day], DayGiftTaken);
    markToday();
    saveLoginData();
    if (!batch.commit()) zv::logf("sign-in: the gift of day %d could not be stored", day + 1);
}

void SignLayer::close(bool withClick) {
    moveOffScreen();
    if (withClick) Audio::getInstance()->playClick();
    const bool noSavedGame = UserData::getGameOverFlag();
    show(menus_[NewGameColumn], noSavedGame);
    show(menus_[ResumeColumn], !noSavedGame);
    show(menus_[NewGameSettings], true);
    show(menus_[ResumeSettings], true);
    if (tip_ && tip_->isVisible()) tip_->setVisible(false);
}

bool SignLayer::isOnScreen() const {
    return isRunning() && zv::ModalPanel::isOnScreen();
}
