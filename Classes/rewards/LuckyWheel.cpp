#include "rewards/LuckyWheel.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "data/ResourceUtil.h"
#include "data/UserData.h"
#include "host/DomobAdvertisement.h"
#include "platform/action/CompositeActions.h"
#include "platform/action/EaseActions.h"
#include "platform/action/InstantActions.h"
#include "platform/action/IntervalActions.h"
#include "platform/base/Log.h"
#include "platform/scene/Button.h"
#include "platform/scene/Director.h"
#include "platform/scene/LayoutReader.h"
#include "platform/scene/Sprite.h"
#include "rewards/LuckyTimeManager.h"
#include "state/Audio.h"
#include "state/GAMEDATA.h"
#include "state/GameUtil.h"

namespace {

const char* const kWheelFile = "LuckWheelLayer.csb";
const char* const kAwardFile = "LuckAwardLayer.csb";
// Dims the menu beneath the wheel and beneath the award panel.
const char* const kBackdrop = "bg_pause.png";
constexpr float kPhoneRaise = 0.13f;
constexpr float kTabletRaise = 0.05f;
constexpr int kAwardZ = 10;
// One turn of the light behind the prize.
constexpr float kLightTurnSeconds = 2.2f;
constexpr int kLightActionTag = 1;

zv::Size winSize() {
    return zv::Director::getInstance()->getWinSize();
}

// The screen height, or more on a screen so wide that the award panel, that far beside the
// wheel, would still show.
float wheelParking() {
    return std::max(winSize().height, GameUtil::offScreenDistance());
}

void show(zv::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

// False when the node is missing or is not a button; init() uses this to refuse a view the player
// could not leave.
template <typename Handler>
bool onClick(zv::Node* node, Handler handler) {
    auto* button = dynamic_cast<zv::Button*>(node);
    if (button) button->addClickEventListener([handler](zv::Ref*) { handler(); });
    return button != nullptr;
}

}  // namespace

LuckyWheel* LuckyWheel::create() {
    return zv::initialised(new LuckyWheel());
}

LuckyWheel::~LuckyWheel() {
    GAMEDATA::getInstance()->withdraw(static_cast<LuckyLayerLink*>(this));
}

bool LuckyWheel::init() {
    // Modal while the wheel or the award panel is on screen.
    if (!zv::ModalPanel::init()) return false;
    setParking(Parking::Left, wheelParking());
    setLayoutName("lucky wheel", kWheelFile);
    zv::Node* wheelRoot = zv::LayoutReader::createNodeWithFile(kWheelFile);
    zv::Node* awardRoot = zv::LayoutReader::createNodeWithFile(kAwardFile);
    if (!wheelRoot || !awardRoot) {
        zv::log("lucky wheel: a layout could not be built");
        ResourceUtil::reportDamagedInstallation(std::string("no usable ") +
                                                (wheelRoot ? kAwardFile : kWheelFile));
        return false;
    }
    const zv::Size win = winSize();
    const float raise = win.height * (GameUtil::isPhone() ? kPhoneRaise : kTabletRaise);
    addBackdrop(kBackdrop);
    wheelRoot->setPositionY(raise);
    addChild(wheelRoot);
    wheelView_ = wheelRoot;

    zv::Node* wheelLayer = child<zv::Node>(wheelRoot, "lucklayer", kWheelFile);
    wheel_ = child<zv::Sprite>(wheelLayer, "luck_wheel", kWheelFile);
    start_ = child<zv::Button>(wheelLayer, "Button_start", kWheelFile);
    onClick(start_, [this] { onStart(); });
    // A wheel or a prize panel that cannot be left would hold the menu: none is built.
    if (!onClick(child<zv::Node>(wheelLayer, "Button_close", kWheelFile),
                 [this] { onCloseWheel(); })) {
        ResourceUtil::reportDamagedInstallation(std::string(kWheelFile) + " has no Button_close");
        return false;
    }

    award_ = awardRoot;
    award_->setPosition(wheelRoot->getPositionX() + parkingDistance(), raise);
    award_->setVisible(false);
    // The panel's own backdrop comes and goes with it.
    addBackdrop(kBackdrop, award_, raise, -1);
    addChild(award_, kAwardZ);
    zv::Node* panel = child<zv::Node>(awardRoot, "Panel_1", kAwardFile);
    get_ = child<zv::Node>(panel, "Button_get", kAwardFile);
    again_ = child<zv::Node>(panel, "Button_again", kAwardFile);
    awardClose_ = child<zv::Node>(panel, "Button_close", kAwardFile);
    gift_ = child<zv::Sprite>(panel, "luck_gift", kAwardFile);
    number_ = child<zv::Sprite>(panel, "number", kAwardFile);
    light_ = child<zv::Node>(panel, "luck_light", kAwardFile);
    const bool get = onClick(get_, [this] { onGet(); });
    const bool again = onClick(again_, [this] { onAgain(); });
    const bool close = onClick(awardClose_, [this] { onCloseAward(); });
    if (!get || !again || !close) {
        ResourceUtil::reportDamagedInstallation(std::string(kAwardFile) +
                                                " lacks a button of its prize panel");
        return false;
    }

    // The award panel stands beside the layer's own place: it blocks on its own while shown.
    blockTouchesOn(award_, [this] { return isAwardShown(); });
    return true;
}

void LuckyWheel::onExit() {
    // A video the wheel asked for can no longer spin it.
    if (UserData::getLuckyVideo()) UserData::setLuckyVideo(false);
    zv::Layer::onExit();
}

void LuckyWheel::setStarWheelVisible() {
    show(start_, true);
}

// Sets only whether the button is bright and touchable. Whether it is visible is a separate
// matter, handled by setStarWheelVisible(), onStart() and onAgain().
void LuckyWheel::checkHasVideo() {
    if (!start_) return;
    const bool video = DomobAdvertisement::hasAwardRedeo();
    start_->setBright(video);
    start_->setEnabled(video);
}

void LuckyWheel::onStart() {
    Audio::getInstance()->playClick();
    // The flag is set before the host is asked, so it already stands if the host answers during
    // the call.
    UserData::setLuckyVideo(true);
    DomobAdvertisement::showAwardRedeo();
    // Hidden, so the wheel cannot be started twice; onAgain() or setStarWheelVisible() brings it
    // back.
    show(start_, false);
}

EnumLuckyAward LuckyWheel::getRandomAwardItem() {
    const int r = GameUtil::getRandomNum(1, 100);
    // Availability is asked at the moment of the draw, since OneMore is worth something only if
    // another video can follow.
    return LuckyAward::fromRoll(r, DomobAdvertisement::hasAwardRedeo());
}

void LuckyWheel::startLuckyWheel() {
    Audio::getInstance()->playLuckyMusic();
    zv::log("start LuckyWheel");
    switch (getRandomAwardItem()) {
        case OneMore:
            startAward_OneMore();
            break;
        case Bomb:
            startAward_Bomb();
            break;
        case Cross:
            startAward_Cross();
            break;
        case Gold_M:
            startAward_Gold_M();
            break;
        case ChangeColor:
            startAward_ChangeColor();
            break;
        case Gold_S:
            startAward_Gold_S();
            break;
        case Tools:
            startAward_Tools();
            break;
        case Diamond:
            startAward_Diamond();
            break;
        default:
            break;
    }
}

void LuckyWheel::spin(EnumLuckyAward award) {
    if (!wheel_) return;
    const LuckyAward::StopRange stop = LuckyAward::stopRange(award);
    // The turn ends with the rotation, modulo 360, on the drawn stop angle.
    const int whole = static_cast<int>(wheel_->getRotation());
    const int now = ((whole % 360) + 360) % 360;
    const int at = GameUtil::getRandomNum(stop.lo, stop.hi);
    // Eased in and out over the whole 8 s, the wheel hardly moved for its first two seconds
    // after the player asked for the spin. It now spins up in its first second (sine in) and
    // slows down for the other seven (exponential out), the two joined at the same speed, and
    // still turns exactly as far in as long.
    const float degrees = static_cast<float>(kSpinTurnsDegrees - now + at);
    constexpr float kUp = kSpinUpSeconds, kDown = kSpinSeconds - kSpinUpSeconds;
    // Speeds at the join: sine-in ends at (pi/2)·d/T, exponential-out starts at 10·ln2·d/T.
    constexpr float kSineEnd = 1.5707963f, kExpStart = 6.9314718f;
    const float upShare = kExpStart * kUp / (kSineEnd * kDown + kExpStart * kUp);
    const float up = degrees * upShare;
    auto* turn =
        zv::Sequence::create(zv::EaseSineIn(zv::RotateBy::create(kUp, up)),
                             zv::EaseExponentialOut(zv::RotateBy::create(kDown, degrees - up)));
    auto* done = zv::CallFunc::create([this, award] { showObtainAward(award); });
    wheel_->runAction(zv::Sequence::create(turn, done));
}

bool LuckyWheel::isSpinning() const {
    // Relies on the wheel carrying no action except the spin; any other animation on it would
    // count as spinning.
    return wheel_ && wheel_->getNumberOfRunningActions() > 0;
}

void LuckyWheel::showObtainAward(EnumLuckyAward award) {
    Audio::getInstance()->stopLuckyMusic();
    // Kept for onGet(), which credits it. Until then nothing has been added to the player's
    // belongings.
    currentAward_ = award;
    show(award_, true);
    // Moves the wheel out and, by the same step, the award panel in.
    moveOffScreen();
    if (light_) {
        // After onAgain() the light is still turning. Without this stop a second endless turn
        // would be added to the first and the light would go round faster.
        light_->stopActionByTag(kLightActionTag);
        zv::Action* turn =
            zv::RepeatForever::create(zv::RotateBy::create(kLightTurnSeconds, 360.0f));
        turn->setTag(kLightActionTag);
        light_->runAction(turn);
    }
    const char* gift = LuckyAward::giftPicture(award);
    const char* number = LuckyAward::numberPicture(award);
    if (gift_ && gift) gift_->setSpriteFrame(gift);
    if (number_ && number) number_->setSpriteFrame(number);
    const bool oneMore = award == OneMore;
    // OneMore offers another round or closing; every other award can only be taken.
    show(get_, !oneMore);
    show(awardClose_, oneMore);
    show(again_, oneMore);
}

// Amounts of 0 are skipped, so Gold_M, for example, makes a single call that adds 1000 gold.
void LuckyWheel::handleGetAward(EnumLuckyAward award) {
    const LuckyAward::Prize prize = LuckyAward::prize(award);
    GAMEDATA* game = GAMEDATA::getInstance();
    if (prize.bomb) game->addBomb(prize.bomb);
    if (prize.cross) game->addCross(prize.cross);
    if (prize.missile) game->addMissile(prize.missile);
    if (prize.sameColor) game->addSameColor(prize.sameColor);
    if (prize.gold) game->addGold(prize.gold);
    if (prize.diamond) game->addDiamond(prize.diamond);
}

void LuckyWheel::onGet() {
    Audio::getInstance()->playClick();
    {
        // The pause and the prize go into one batch, so that they are stored together.
        UserData::Batch batch;
        LuckyTimeManager::getInstance()->saveTime();
        handleGetAward(currentAward_);
        if (!batch.commit()) zv::log("lucky wheel: the prize could not be stored");
    }
    // Called after saveTime(), so the button is refreshed with the new pause.
    GAMEDATA::getInstance()->updateLuckyBtn();
    // The layer stays where it is: the wheel is already parked, so hiding the panel clears the
    // screen.
    show(award_, false);
    if (light_) light_->stopActionByTag(kLightActionTag);
}

void LuckyWheel::onAgain() {
    Audio::getInstance()->playClick();
    // Brings the wheel back, which carries the award panel off to the right without hiding it. No
    // time is saved, so the extra round comes before the pause.
    moveOnScreen();
    show(start_, true);
}

void LuckyWheel::onCloseAward() {
    Audio::getInstance()->playClick();
    // Closing gives up the extra round: no prize is added, but the pause begins as if one had been
    // taken.
    LuckyTimeManager::getInstance()->saveTime();
    // The menu's wheel button shows the pause that just began.
    GAMEDATA::getInstance()->updateLuckyBtn();
    show(award_, false);
    if (light_) light_->stopActionByTag(kLightActionTag);
}

void LuckyWheel::onCloseWheel() {
    moveOffScreen();
    Audio::getInstance()->playClick();
    // A spin in progress is cancelled: no panel, no prize, no pause.
    if (wheel_) wheel_->stopAllActions();
    Audio::getInstance()->stopLuckyMusic();
    // Clears the request as onExit() does, for a wheel that is closed while its scene goes on
    // running.
    if (UserData::getLuckyVideo()) UserData::setLuckyVideo(false);
}

void LuckyWheel::onBackKey() {
    if (isAwardShown()) {
        if (awardClose_ && awardClose_->isVisible()) {
            onCloseAward();
        } else {
            onGet();
        }
    } else if (isWheelShown()) {
        onCloseWheel();
    }
}

bool LuckyWheel::isWheelShown() const {
    // A layer outside the running scene does not count as shown, wherever it stands.
    return isRunning() && isVisible() && std::fabs(getPositionX()) < winSize().width;
}

bool LuckyWheel::isAwardShown() const {
    if (!isRunning() || !isVisible() || !award_ || !award_->isVisible()) return false;
    // Adding the parking distance gives the panel's offset from its place on screen. With a
    // distance of 1136 and a width of 640, a layer at −1136 gives 0 and the panel is shown; a
    // layer at 0 gives 1136 and it is not.
    return std::fabs(getPositionX() + parkingDistance()) < winSize().width;
}
