/*
 * Shows the new-player gift as a panel built from a layout file and ends it in one of two ways.
 * Building checks the layout's required parts first, then wires the buttons, raises the layout and
 * parks the panel off screen. Taking the gift stores the amounts and the taken flag, tells the
 * owner and removes the panel; closing only stops it from opening by itself and removes it.
 */
#include "front/GiftBag.h"

#include <string>
#include <utility>

#include "data/ResourceUtil.h"
#include "data/UserData.h"
#include "platform/base/Log.h"
#include "platform/scene/Button.h"
#include "platform/scene/Director.h"
#include "platform/scene/LayoutReader.h"
#include "state/Audio.h"
#include "state/GAMEDATA.h"
#include "state/GameUtil.h"

namespace {

const char* const kLayout = "GiftBagLayer.csb";
// It dims the menu beneath the bag.
const char* const kBackdrop = "bg_pause.png";
constexpr int kBackdropZ = -1;
// The bag sits higher on a phone's taller screen.
constexpr float kPhoneRaise = 0.13f;
constexpr float kTabletRaise = 0.05f;

constexpr int kGiftTools = 1;
constexpr int kGiftDiamonds = 40;
constexpr int kGiftGold = 10000;

}  // namespace

GiftBag* GiftBag::create(std::function<void()> onReceived) {
    return zv::initialised(new GiftBag(std::move(onReceived)));
}

bool GiftBag::init() {
    zv::Node* layout = zv::LayoutReader::createNodeWithFile(kLayout);
    zv::Node* panel = layout ? zv::findByName(layout, "pop_bg") : nullptr;
    if (!panel) {
        zv::logf("menu: the gift bag could not be built from \"%s\"", kLayout);
        ResourceUtil::reportDamagedInstallation(std::string("no usable ") + kLayout);
        return false;
    }
    auto* close = findChild<zv::Button>(panel, "menu", kLayout, "btn_close");
    if (!close) {
        ResourceUtil::reportDamagedInstallation(std::string(kLayout) + " has no btn_close");
        return false;
    }
    if (!zv::ModalPanel::init()) return false;
    setLayoutName("gift bag", kLayout);
    close->addClickEventListener([this](zv::Ref*) { onClose(); });
    // Unlike the close button, this one may be missing: the bag then still opens and can be
    // closed, but the gift cannot be taken from it.
    if (auto* receive = findChild<zv::Button>(panel, "menu", kLayout, "btn_receive"))
        receive->addClickEventListener([this](zv::Ref*) { onReceive(); });

    const float height = zv::Director::getInstance()->getWinSize().height;
    // A share of the screen's height: on a tablet 1024 units high the layout goes up by 1024 *
    // 0.05 = 51.2 units.
    const float raise = height * (GameUtil::isPhone() ? kPhoneRaise : kTabletRaise);
    layout->setPositionY(raise);
    addBackdrop(kBackdrop, layout, raise, kBackdropZ);
    addChild(layout);
    layout_ = layout;
    // Parked until it is brought on, so that it grows in as every panel does.
    moveOffScreen();
    return true;
}

void GiftBag::onReceive() {
    Audio::getInstance()->playClick();
    zv::log("get gift bag");
    {
        // The gift and its taken flag are stored together.
        UserData::Batch batch;
        GAMEDATA* game = GAMEDATA::getInstance();
        game->addBomb(kGiftTools);
        game->addMissile(kGiftTools);
        game->addSameColor(kGiftTools);
        game->addDiamond(kGiftDiamonds);
        game->addGold(kGiftGold);
        // Must stay in the same batch as the amounts: stored apart, a crash between them could
        // leave the gift granted and still on offer, or marked taken and never received.
        UserData::setGiftBagFlag(true);
        if (!batch.commit()) zv::log("menu: the new-player gift could not be stored");
    }
    // Runs after the batch has ended, so the owner's own writes are not part of it, and before the
    // removal, which may destroy this object and its handler.
    if (onReceived_) onReceived_();
    remove();
}

void GiftBag::onClose() {
    Audio::getInstance()->playClick();
    // The taken flag is left alone, so the gift itself is not given up.
    UserData::setAutoGiftBagFlag(false);
    remove();
}

void GiftBag::remove() {
    // The last reference may be its parent's.
    const zv::RefPtr<GiftBag> keep(this);
    removeFromParent();
}
