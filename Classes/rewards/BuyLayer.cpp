#include "rewards/BuyLayer.h"

#include <string>

#include "data/ResourceUtil.h"
#include "data/UserData.h"
#include "platform/base/Log.h"
#include "platform/event/EventListener.h"
#include "platform/scene/Button.h"
#include "platform/scene/Director.h"
#include "platform/scene/LabelAtlas.h"
#include "platform/scene/LayoutReader.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/ToggleButton.h"
#include "rewards/INPayLayer.h"
#include "rules/LevelRules.h"
#include "state/Audio.h"
#include "state/GAMEDATA.h"
#include "state/GameEvent.h"
#include "state/GameUtil.h"

using zv::Vec2;

namespace {

const char* const kLayoutFile = "BuyLayer.csb";
const char* const kBackdrop = "bg_pause.png";
// The layout sits higher on a phone's taller screen.
constexpr float kPhoneRaise = 0.13f;
constexpr float kTabletRaise = 0.05f;
constexpr float kLevelScale = 1.3f;
constexpr float kTargetScale = 0.8f;

// Index k means the same star in these four tables, in sharedFlag() and as a TempTool value, so
// their orders must change together.
const char* const kToggleNames[3] = {"btn_row", "btn_col", "btn_bomb"};
const char* const kToggleHolders[3] = {"bg_tool1", "bg_tool2", "bg_tool3"};
const char* const kMarkNames[3] = {"buyed1", "buyed2", "buyed3"};
const char* const kPriceNames[3] = {"price_num1", "price_num2", "price_num3"};

// The picture of "buy_tool" for each tool the tool panel sells; nullptr for any other value.
const char* toolPicture(ToolType tool) {
    switch (tool) {
        case ToolMissile:
            return "changecolor.png";
        case ToolCross:
            return "cross.png";
        case ToolBomb:
            return "star_bomb.png";
        case ToolSameColor:
            return "samecolorcolor.png";
        default:
            return nullptr;
    }
}

bool isSoldTool(ToolType tool) {
    // A range test: a new ToolType value placed between these two would count as sold here, yet
    // have no case in toolPicture() or onBuyTools().
    return tool >= ToolMissile && tool <= ToolSameColor;
}

bool PowerStarChoice::*const kChoiceOf[3] = {
    &PowerStarChoice::rowMissile, &PowerStarChoice::columnMissile, &PowerStarChoice::bombStar};

zv::Size winSize() {
    return zv::Director::getInstance()->getWinSize();
}

// Accepts null, like setText() below, so a child that the layout lacks is skipped at each refresh
// and callers need no test of their own.
void show(zv::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

void setText(zv::LabelAtlas* label, int value) {
    if (label) label->setString(std::to_string(value));
}

}  // namespace

BuyLayer* BuyLayer::create() {
    return zv::initialised(new BuyLayer());
}

bool BuyLayer::init() {
    // A modal panel: a touch that misses its buttons goes no further while it is on screen.
    if (!zv::ModalPanel::init()) return false;
    // A named child that a damaged layout lacks is logged once, when the panel is built.
    setLayoutName("tool shop", kLayoutFile);
    layout_ = zv::LayoutReader::createNodeWithFile(kLayoutFile);
    if (!layout_) {
        zv::log("tool shop: the layout could not be built");
        ResourceUtil::reportDamagedInstallation(std::string("no usable ") + kLayoutFile);
        return false;
    }
    const zv::Size win = winSize();

    addBackdrop(kBackdrop);

    layout_->setPositionY(win.height * (GameUtil::isPhone() ? kPhoneRaise : kTabletRaise));
    addChild(layout_);
    buildLayout();

    // Gold bought in the currency shop over the panel shows at once.
    goldListener_ = GameEvent::regEvent(GoldChange, [this](zv::EventCustom*) { showGold(); });
    // So do diamonds a video brings in the diamond shop over the tool panel.
    diamondListener_ =
        GameEvent::regEvent(DiamondChange, [this](zv::EventCustom*) { showDiamonds(); });
    return true;
}

BuyLayer::~BuyLayer() {
    // A director already gone took the listeners with it.
    if (!zv::Director::peekInstance()) return;
    if (goldListener_) GameEvent::unregEvent(goldListener_);
    if (diamondListener_) GameEvent::unregEvent(diamondListener_);
}

void BuyLayer::buildLayout() {
    // The level-start panel's close is a child of the root; the tool panel has one of its own.
    for (zv::Node* node : layout_->getChildren()) {
        if (node->getName() == "btn_close") rootClose_ = node;
    }
    if (!rootClose_) zv::logf("tool shop: \"%s\" has no btn_close", kLayoutFile);
    startPanel_ = child<zv::Node>(layout_, "buy_bg");
    if (!startPanel_)
        ResourceUtil::reportDamagedInstallation(std::string(kLayoutFile) + " has no buy_bg");
    toolPanel_ = child<zv::Node>(layout_, "buytool_bg");

    if (auto* close = dynamic_cast<zv::Button*>(rootClose_)) {
        close->addClickEventListener([this](zv::Ref*) { onCloseStartPanel(); });
    }
    if (startPanel_) {
        levelLabel_ = child<zv::LabelAtlas>(startPanel_, "level");
        if (levelLabel_) levelLabel_->setScale(kLevelScale);
        targetLabel_ = child<zv::LabelAtlas>(startPanel_, "target");
        if (targetLabel_) targetLabel_->setScale(kTargetScale);
        bossText_ = child<zv::Node>(startPanel_, "label_target_boss_txt");
        targetCaption_ = child<zv::Node>(startPanel_, "target_score");
        for (int k = 0; k < 3; ++k) {
            setText(child<zv::LabelAtlas>(startPanel_, kPriceNames[k]), kTempToolPrice);
            marks_[k] = child<zv::Node>(startPanel_, kMarkNames[k]);
            show(marks_[k], false);
            zv::Node* holder = child<zv::Node>(startPanel_, kToggleHolders[k]);
            toggles_[k] = holder ? child<zv::Button>(holder, kToggleNames[k]) : nullptr;
            const auto which = static_cast<TempTool>(k);
            if (toggles_[k]) {
                toggles_[k]->addClickEventListener([this, which](zv::Ref*) { onTempTool(which); });
            }
        }
        // The gold owned, beside the prices it has to cover.
        if (zv::Node* holder = child<zv::Node>(startPanel_, "gold_own_bg"))
            goldLabel_ = child<zv::LabelAtlas>(holder, "gold_own");
        showGold();
        if (auto* start = child<zv::Button>(startPanel_, "btn_star")) {
            start->addClickEventListener([this](zv::Ref*) { onStart(); });
        } else {
            // Without it no level can start: the game waits on this panel for ever.
            ResourceUtil::reportDamagedInstallation(std::string(kLayoutFile) + " has no btn_star");
        }
    }
    if (toolPanel_) {
        struct Wiring {
            const char* name;
            void (BuyLayer::*handler)();
        };
        const Wiring buttons[] = {{"btn_close", &BuyLayer::onCloseToolPanel},
                                  {"btn_add", &BuyLayer::onAdd},
                                  {"btn_cut", &BuyLayer::onCut},
                                  {"Button_8", &BuyLayer::onBuyTools}};
        for (const Wiring& w : buttons) {
            if (auto* button = child<zv::Button>(toolPanel_, w.name)) {
                auto handler = w.handler;
                button->addClickEventListener([this, handler](zv::Ref*) { (this->*handler)(); });
            }
        }
        if (zv::Node* plate = child<zv::Node>(toolPanel_, "bg_tool")) {
            toolPicture_ = child<zv::Sprite>(plate, "buy_tool");
            quantityLabel_ = child<zv::LabelAtlas>(plate, "buy_num");
        }
        if (zv::Node* caption = child<zv::Node>(toolPanel_, "label_diamond")) {
            diamondLabel_ = child<zv::LabelAtlas>(caption, "price_diamond");
        }
        showDiamonds();
    }
}

// --- Opening -----------------------------------------------------------------------------------

void BuyLayer::setGameLayer(ToolShopOwner* layer, bool resumed) {
    // Both values are used by later clicks: the layer starts the level and opens the currency
    // shop, and the resumed flag is passed on to levelTip(). Without a layer those clicks write a
    // log line instead.
    gameLayer_ = layer;
    resumed_ = resumed;
}

void BuyLayer::updateLevelNum() {
    // The stored level counts from 0, so level 0 is shown as 1.
    setText(levelLabel_, GAMEDATA::getInstance()->getCurLevel() + 1);
}

void BuyLayer::showGold() {
    setText(goldLabel_, GAMEDATA::getInstance()->getGold());
}

void BuyLayer::showDiamonds() {
    setText(diamondLabel_, GAMEDATA::getInstance()->getDiamond());
}

void BuyLayer::buyTempToolUI() {
    showGold();
    show(startPanel_, true);
    show(toolPanel_, false);
    show(rootClose_, true);
    const bool boss = GameUtil::bossCome();
    show(bossText_, boss);
    show(targetCaption_, !boss);
    show(targetLabel_, !boss);
    if (!boss) {
        const int levelNumber = GAMEDATA::getInstance()->getCurLevel() + 1;
        setText(targetLabel_, LevelRules::levelTarget(levelNumber));
    }
}

void BuyLayer::buyForeverToolUI(ToolType tool) {
    // Remembered for onAdd(), onCut() and onBuyTools(), which take no argument. Quantity and price
    // restart at 0 so that nothing carries over from the tool shown before.
    tool_ = tool;
    quantity_ = 0;
    price_ = 0;
    showQuantityAndPrice();
    show(startPanel_, false);
    show(toolPanel_, true);
    // The level-start panel's close lies under the tool panel's own and would show through.
    show(rootClose_, false);
    // A tool without a picture leaves the previous one in place.
    if (const char* picture = toolPicture(tool)) {
        if (toolPicture_) toolPicture_->setSpriteFrame(picture);
    }
}

void BuyLayer::onBackKey() {
    if (isStartPanelShown()) {
        onCloseStartPanel();
    } else if (isToolPanelShown()) {
        onCloseToolPanel();
    }
}

// --- Level-start panel -------------------------------------------------------------------------

bool& BuyLayer::selection(TempTool which) {
    // Returns a reference, so callers both read and assign through it; any value other than Row
    // and Column means the bomb.
    switch (which) {
        case Row:
            return rowSelected_;
        case Column:
            return columnSelected_;
        default:
            return bombSelected_;
    }
}

int BuyLayer::selectedCount() const {
    return (rowSelected_ ? 1 : 0) + (columnSelected_ ? 1 : 0) + (bombSelected_ ? 1 : 0);
}

void BuyLayer::showSelection(TempTool which, bool selected) {
    selection(which) = selected;
    choice_.*kChoiceOf[which] = selected;
    show(marks_[which], selected);
    // A toggle from the layout flips itself on every click; it follows the selection instead.
    if (auto* toggle = dynamic_cast<zv::ToggleButton*>(toggles_[which])) {
        toggle->setSelected(selected);
    }
}

void BuyLayer::onTempTool(TempTool which) {
    Audio::getInstance()->playBuy();
    if (selection(which)) {
        showSelection(which, false);
        return;
    }
    // The gold must cover this star together with those already chosen: all are paid at start.
    if (!ShopRules::canChoose(GAMEDATA::getInstance()->getGold(), selectedCount())) {
        zv::log("您的金币不足");
        showSelection(which, false);
        openGoldShop();
        return;
    }
    showSelection(which, true);
}

void BuyLayer::onStart() {
    if (gameLayer_) gameLayer_->targetBlink();
    Audio::getInstance()->playClick();
    for (int k = 0; k < 3; ++k) {
        const auto which = static_cast<TempTool>(k);
        selection(which) = false;
        show(marks_[k], false);
        if (auto* toggle = dynamic_cast<zv::ToggleButton*>(toggles_[k])) toggle->setSelected(false);
    }
    // Paid before the board places them, and stored with the board that holds them: a star the
    // gold no longer covers is not placed.
    UserData::Batch batch;
    GAMEDATA* game = GAMEDATA::getInstance();
    long long spent = 0;
    const PowerStarChoice paid = ShopRules::pay(choice_, game->getGold(), &spent);
    for (int k = 0; k < 3; ++k) {
        if (choice_.*kChoiceOf[k] && !(paid.*kChoiceOf[k])) zv::log("您的金币不足");
        if (paid.*kChoiceOf[k]) game->useGold(kTempToolPrice);
    }
    choice_ = paid;
    if (gameLayer_) {
        gameLayer_->levelTip(resumed_, paid);
    } else {
        zv::log("tool shop: no game layer to start the level");
    }
    if (!batch.commit()) zv::log("tool shop: the level's power stars could not be stored");
}

// Leaves the chosen stars as they are: this handler changes neither the selection nor the shared
// flags, and no gold is taken.
void BuyLayer::onCloseStartPanel() {
    Audio::getInstance()->playClick();
    // The game scene stays beneath the menu.
    GAMEDATA::getInstance()->pushMenuScene();
}

// --- Tool panel --------------------------------------------------------------------------------

void BuyLayer::showQuantityAndPrice() {
    setText(quantityLabel_, quantity_);
    showDiamonds();
}

void BuyLayer::onAdd() {
    Audio::getInstance()->playBuy();
    if (isSoldTool(tool_)) {
        quantity_ = ShopRules::moreTools(quantity_, GAMEDATA::kMaxCount);
        price_ = ShopRules::toolsPrice(quantity_);
    } else {
        price_ = 0;
    }
    showQuantityAndPrice();
}

void BuyLayer::onCut() {
    Audio::getInstance()->playBuy();
    if (isSoldTool(tool_)) {
        quantity_ = ShopRules::fewerTools(quantity_);
        price_ = ShopRules::toolsPrice(quantity_);
    } else {
        if (quantity_ < 1) quantity_ = 0;
        price_ = 0;
    }
    showQuantityAndPrice();
}

void BuyLayer::onBuyTools() {
    Audio::getInstance()->playClick();
    GAMEDATA* game = GAMEDATA::getInstance();
    if (game->getDiamond() < price_) {
        zv::log("您的钻石不足");
        openDiamondShop();
        // The shop just opened is the topmost panel: it tells the player why it came.
        zv::Scene* scene = zv::Director::getInstance()->getRunningScene();
        if (auto* shop = dynamic_cast<INPayLayer*>(zv::ModalPanel::topmost(scene))) {
            if (shop->isDiamondShown()) shop->showShortOfDiamonds();
        }
        return;
    }
    moveOffScreen();
    // The tools and the diamonds that paid for them are stored together.
    UserData::Batch batch;
    switch (tool_) {
        case ToolMissile:
            game->addMissile(quantity_);
            break;
        case ToolCross:
            game->addCross(quantity_);
            break;
        case ToolBomb:
            game->addBomb(quantity_);
            break;
        case ToolSameColor:
            game->addSameColor(quantity_);
            break;
        default:
            break;
    }
    game->useDiamond(price_);
    if (!batch.commit()) zv::log("tool shop: the bought tools could not be stored");
}

// Quantity and price are left standing; the next buyForeverToolUI() resets them.
void BuyLayer::onCloseToolPanel() {
    moveOffScreen();
}

// --- Currency shop -----------------------------------------------------------------------------

void BuyLayer::openGoldShop() {
    // The refused star is not chosen automatically after the purchase: the gold label refreshes
    // through the listener, and the player clicks the star again.
    if (gameLayer_) {
        gameLayer_->showBuyGoldUI();
    } else {
        zv::log("tool shop: no game layer to open the currency shop");
    }
}

void BuyLayer::openDiamondShop() {
    if (gameLayer_) {
        gameLayer_->showBuyDiamondUI();
    } else {
        zv::log("tool shop: no game layer to open the currency shop");
    }
}
