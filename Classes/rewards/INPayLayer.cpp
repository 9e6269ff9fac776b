#include "rewards/INPayLayer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/UserData.h"
#include "host/DomobAdvertisement.h"
#include "platform/action/CompositeActions.h"
#include "platform/action/EaseActions.h"
#include "platform/action/InstantActions.h"
#include "platform/action/IntervalActions.h"
#include "platform/base/Log.h"
#include "platform/scene/Button.h"
#include "platform/scene/Director.h"
#include "platform/scene/LabelAtlas.h"
#include "platform/scene/LayoutReader.h"
#include "platform/scene/Sprite.h"
#include "state/Audio.h"
#include "state/GAMEDATA.h"
#include "state/GameUtil.h"
#include "state/ReducedMotion.h"

using zv::Vec2;

namespace {

const char* const kLayoutFile = "INPayLayer.csb";
const char* const kBackdrop = "bg_pause.png";
// The layout's root is raised by these shares of the screen height.
constexpr float kPhoneRaise = 0.13f;
constexpr float kPadRaise = 0.008f;
constexpr float kOtherRaise = 0.05f;
// The confirmation rises this far in this time.
constexpr float kSuccessRise = 150;
constexpr float kSuccessSeconds = 0.5f;
constexpr int kRewardHintZ = 50;
constexpr int kShortNoteZ = 49;
// The word about too few diamonds pops in from this scale, this fast, this far under the row.
constexpr float kShortNoteFrom = 0.6f, kShortNotePop = 0.25f, kShortNoteGap = 14;

// This array and the three below are read in parallel: index k names the row, gold label, button
// and price label of one bundle. Reordering one of them alone would sell one bundle's gold at
// another's price.
const char* const kRowNames[INPayLayer::kBundles] = {"row_bg1", "row_bg2", "row_bg3", "row_bg4"};
const char* const kGoldLabels[INPayLayer::kBundles] = {"row1_price", "row2_price", "row3_price",
                                                       "row4_price"};
const char* const kBuyButtons[INPayLayer::kBundles] = {"btn_1", "btn_6", "btn_12", "btn_24"};
// The price label is looked up beneath the buy button, not beneath the row, so the same name can
// serve several bundles.
const char* const kPriceLabels[INPayLayer::kBundles] = {"price", "price", "price", "price_2"};

zv::Size winSize() {
    return zv::Director::getInstance()->getWinSize();
}

// A label's text as a positive decimal number; 0 (and a log line) for anything else.
int amountOf(const zv::LabelAtlas* label, const char* name) {
    // A missing label was already logged by child(), so 0 is returned quietly here.
    if (!label) return 0;
    const std::string& text = label->getString();
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The whole text has to be a number: "250" gives 250, while "1,000" stops the parser at the
    // comma and gives 0. The upper limit of 1000000000 keeps the cast to int below from
    // overflowing. errno is cleared beforehand because strtol sets it on overflow but does not
    // reset it on success.
    if (text.empty() || *end != 0 || errno == ERANGE || value <= 0 || value > 1000000000L) {
        zv::logf("currency shop: %s holds \"%s\", not an amount; its bundle is not sold", name,
                 text.c_str());
        return 0;
    }
    return static_cast<int>(value);
}

}  // namespace

INPayLayer* INPayLayer::create() {
    return zv::initialised(new INPayLayer());
}

INPayLayer::~INPayLayer() {
    // Withdraws the same INPayLayerLink base that GAMEDATA knows the shop by. With two base
    // classes its address may differ from that of the layer, hence the cast.
    GAMEDATA::getInstance()->withdraw(static_cast<INPayLayerLink*>(this));
}

bool INPayLayer::init() {
    // A modal panel: a touch that misses its buttons goes no further while it is on screen.
    if (!zv::ModalPanel::init()) return false;
    setLayoutName("currency shop", kLayoutFile);
    layout_ = zv::LayoutReader::createNodeWithFile(kLayoutFile);
    if (!layout_) {
        zv::log("currency shop: the layout could not be built");
        return false;
    }
    // The screen beneath is dimmed: what lies there (the relive offer, the tool shop) does not
    // take touches while the shop is open.
    addBackdrop(kBackdrop);

    const float raise = GameUtil::isPhone() ? kPhoneRaise
                        : GameUtil::isPad() ? kPadRaise
                                            : kOtherRaise;
    layout_->setPositionY(winSize().height * raise);
    addChild(layout_);
    goldPanel_ = child<zv::Node>(layout_, "Gold");
    diamondPanel_ = child<zv::Node>(layout_, "Diamond");
    buildGoldPanel();
    buildDiamondPanel();
    return true;
}

// Fills rows_, gold_ and price_ for each bundle. A missing row leaves both numbers at 0; a missing
// button leaves the price at 0 even if the gold was read. onBuyGold() refuses a bundle when either
// is 0, so a partly built row cannot be bought.
void INPayLayer::buildGoldPanel() {
    if (!goldPanel_) return;
    if (auto* close = child<zv::Button>(goldPanel_, "btn_close")) {
        close->addClickEventListener([this](zv::Ref*) { onClose(); });
    }
    buySuccess_ = child<zv::Sprite>(goldPanel_, "buysuccess");
    if (buySuccess_) buySuccess_->setVisible(false);
    for (int k = 0; k < kBundles; ++k) {
        rows_[k] = child<zv::Node>(goldPanel_, kRowNames[k]);
        if (!rows_[k]) continue;
        gold_[k] = amountOf(child<zv::LabelAtlas>(rows_[k], kGoldLabels[k]), kGoldLabels[k]);
        auto* buy = child<zv::Button>(rows_[k], kBuyButtons[k]);
        if (!buy) continue;
        price_[k] = amountOf(child<zv::LabelAtlas>(buy, kPriceLabels[k]), kPriceLabels[k]);
        // k is captured by value, because the loop variable is gone by the time the button is
        // pressed.
        buy->addClickEventListener([this, k](zv::Ref*) { onBuyGold(k); });
    }
}

void INPayLayer::buildDiamondPanel() {
    if (!diamondPanel_) return;
    if (auto* close = child<zv::Button>(diamondPanel_, "btn_close")) {
        close->addClickEventListener([this](zv::Ref*) { onClose(); });
    }
    zv::Node* row = child<zv::Node>(diamondPanel_, "row_bg1");
    if (!row) return;
    if (auto* amount = child<zv::LabelAtlas>(row, "row1_price")) {
        amount->setString(std::to_string(kVideoDiamonds));
    }
    videoButton_ = child<zv::Button>(row, "btn_1");
    if (videoButton_) videoButton_->addClickEventListener([this](zv::Ref*) { onVideo(); });
    shortNote_ = zv::Sprite::create("ui_short_diamonds.png");
    shortNote_->setVisible(false);
    addChild(shortNote_, kShortNoteZ);
}

// --- Panels ------------------------------------------------------------------------------------

void INPayLayer::showBuyGoldUI() {
    if (diamondPanel_) diamondPanel_->setVisible(false);
    if (goldPanel_) goldPanel_->setVisible(true);
    hideShortNote();
}

void INPayLayer::showBuyDiamondUI() {
    if (videoButton_) {
        const bool video = DomobAdvertisement::hasAwardRedeo();
        videoButton_->setBright(video);
        videoButton_->setEnabled(video);
    }
    if (diamondPanel_) diamondPanel_->setVisible(true);
    if (goldPanel_) goldPanel_->setVisible(false);
    hideShortNote();
}

void INPayLayer::hideShortNote() {
    if (!shortNote_) return;
    shortNote_->stopAllActions();
    shortNote_->setVisible(false);
}

void INPayLayer::showShortOfDiamonds() {
    showBuyDiamondUI();
    if (!shortNote_) return;
    placeShortNote();
    shortNote_->setVisible(true);
    shortNote_->setScale(1);
    if (ReducedMotion::isOn()) return;
    shortNote_->setScale(kShortNoteFrom);
    shortNote_->runAction(zv::EaseBackOut(zv::ScaleTo::create(kShortNotePop, 1)));
}

void INPayLayer::placeShortNote() {
    zv::Node* row = diamondPanel_ ? zv::findByName(diamondPanel_, "row_bg1") : nullptr;
    if (!row) {
        shortNote_->setPosition(winSize().width / 2, winSize().height / 2);
        return;
    }
    // In the shop's own units, which its grow-in does not change.
    const zv::Rect box = row->getBoundingBox();
    const Vec2 bottom = convertToNodeSpace(
        row->getParent()->convertToWorldSpace(Vec2(box.getMidX(), box.getMinY())));
    shortNote_->setPosition(bottom.x,
                            bottom.y - kShortNoteGap - shortNote_->getContentSize().height / 2);
}

bool INPayLayer::isGoldShown() const {
    return isOnScreen() && goldPanel_ && goldPanel_->isVisible();
}

bool INPayLayer::isDiamondShown() const {
    return isOnScreen() && diamondPanel_ && diamondPanel_->isVisible();
}

int INPayLayer::getGoldAmount(int bundle) const {
    return bundle >= 0 && bundle < kBundles ? gold_[bundle] : 0;
}

int INPayLayer::getDiamondPrice(int bundle) const {
    return bundle >= 0 && bundle < kBundles ? price_[bundle] : 0;
}

// --- Buttons -----------------------------------------------------------------------------------

void INPayLayer::onBuyGold(int bundle) {
    Audio::getInstance()->playBuy();
    if (bundle < 0 || bundle >= kBundles || gold_[bundle] <= 0 || price_[bundle] <= 0) {
        zv::logf("currency shop: bundle %d has no amount or price and is not sold", bundle + 1);
        return;
    }
    GAMEDATA* game = GAMEDATA::getInstance();
    if (game->getDiamond() < price_[bundle]) {
        zv::log("您的钻石不足");
        showShortOfDiamonds();
        return;
    }
    {
        // The gold and the diamonds that paid for it are stored together.
        UserData::Batch batch;
        game->addGold(gold_[bundle]);
        game->useDiamond(price_[bundle]);
        if (!batch.commit()) zv::log("currency shop: the bought gold could not be stored");
    }
    playBuySuccessTip(Vec2(winSize().width / 2, rows_[bundle]->getPositionY()));
}

void INPayLayer::playBuySuccessTip(const Vec2& position) {
    if (!buySuccess_) return;
    // A second purchase within half a second restarts the confirmation. Without the stop, the
    // earlier sequence would go on moving the picture and hide it too soon.
    buySuccess_->stopAllActions();
    buySuccess_->setPosition(position);
    buySuccess_->setVisible(true);
    buySuccess_->runAction(zv::Sequence::create(
        zv::MoveBy::create(kSuccessSeconds, Vec2(0, kSuccessRise)), zv::Hide::create()));
}

void INPayLayer::onVideo() {
    if (videoButton_) {
        // Switched off before the request so that a second tap does not ask for another video. No
        // diamonds are added here.
        videoButton_->setEnabled(false);
        videoButton_->setBright(false);
    }
    zv::log("观看视频可免费获得钻石5");
    Audio::getInstance()->playBuy();
    DomobAdvertisement::showAwardRedeo();
}

void INPayLayer::showVideoRewardHint() {
    // The diamonds are here: the word about too few of them gives way to the reward.
    hideShortNote();
    const zv::Size win = winSize();
    zv::Sprite* light = zv::Sprite::create("luck_light.png");
    light->setPosition(win.width / 2, win.height / 2);
    zv::Sprite* diamonds = zv::Sprite::createWithSpriteFrameName("2.png");
    const zv::Size lightSize = light->getContentSize();
    diamonds->setPosition(lightSize.width / 2, lightSize.height / 2);
    light->addChild(diamonds);
    light->setName(kRewardHintName);
    placeRewardHint(light);
    addChild(light, kRewardHintZ);
    // The reward comes on with a pop, swells once while it is held, and shrinks away as it
    // fades; with reduced motion it stands still and fades. It keeps to its place under the
    // row the player used, and is gone after kRewardHintSeconds either way.
    constexpr float kPopSeconds = 0.25f, kSwellSeconds = 0.5f, kGoSeconds = 0.5f;
    // Held a little smaller than the room it was fitted to, so that the pop's overshoot and the
    // swell stay clear of the row above.
    const float scale = light->getScale() * 0.9f;
    light->setScale(scale);
    std::vector<zv::FiniteTimeAction*> steps;
    if (ReducedMotion::isOn()) {
        steps.push_back(zv::DelayTime::create(kRewardHintSeconds - kGoSeconds));
        steps.push_back(zv::FadeOut::create(kGoSeconds));
    } else {
        light->setScale(0);
        steps.push_back(zv::EaseBackOut(zv::ScaleTo::create(kPopSeconds, scale)));
        steps.push_back(zv::EaseSineInOut(zv::ScaleTo::create(kSwellSeconds / 2, scale * 1.08f)));
        steps.push_back(zv::EaseSineInOut(zv::ScaleTo::create(kSwellSeconds / 2, scale)));
        steps.push_back(
            zv::DelayTime::create(kRewardHintSeconds - kPopSeconds - kSwellSeconds - kGoSeconds));
        steps.push_back(
            zv::Spawn::create({zv::EaseSineIn(zv::ScaleTo::create(kGoSeconds, scale * 0.4f)),
                               zv::FadeOut::create(kGoSeconds)}));
    }
    steps.push_back(zv::RemoveSelf::create());
    light->runAction(zv::Sequence::create(steps));
    GAMEDATA::getInstance()->addDiamond(kVideoDiamonds);
}

void INPayLayer::placeRewardHint(zv::Sprite* light) const {
    // At the screen's centre the picture would lie over the diamond row, whose button the
    // player has just used; it comes out under the row instead, as large as the room down to
    // the screen's edge allows.
    zv::Node* row = diamondPanel_ ? zv::findByName(diamondPanel_, "row_bg1") : nullptr;
    const float height = light->getContentSize().height;
    if (!row || height <= 0) return;
    constexpr float kGap = 6;
    const float top = convertToNodeSpace(Vec2(0, row->getWorldBoundingBox().getMinY())).y - kGap;
    const float bottom =
        convertToNodeSpace(Vec2(0, zv::Director::getInstance()->getVisibleRect().getMinY())).y;
    if (top <= bottom) return;
    const float scale = std::min(1.0f, (top - bottom) / height);
    light->setScale(scale);
    light->setPositionY(top - scale * height / 2);
}

// Only parks the layer. The panel last shown stays marked visible, which is why isGoldShown() and
// isDiamondShown() also test isOnScreen().
void INPayLayer::onClose() {
    Audio::getInstance()->playClick();
    moveOffScreen();
}
