// The tool shop of a game: the level-start panel (one-level power stars for gold) and the tool
// panel (tools for diamonds).
#pragma once

#include "board/Star.h"
#include "platform/scene/ModalPanel.h"
#include "rewards/ToolShopOwner.h"
#include "rules/PowerStarChoice.h"
#include "rules/ShopRules.h"

namespace zv {
class Button;
class EventListenerCustom;
class LabelAtlas;
class Node;
class Sprite;
}  // namespace zv

// One modal panel kept by the game layer and parked off screen (x = −screen width); the game
// layer moves it to x = 0 and opens one of its two panels. While it is on screen it swallows
// every touch that none of its buttons takes, so nothing reaches the board beneath the panel.
// The back key closes the panel shown, as its close button does.
//
// The tool panel shows the diamonds owned where a player looks for what they can spend; a
// purchase they do not cover opens the diamond shop, which says that the diamonds fall short.
//
// The level-start panel's selections make the choice of one-level power stars (choice()). A
// selection is only granted while the gold owned covers it together with those already chosen,
// and the start button pays for the choice (ShopRules::pay) and hands what was paid to the game
// layer, which hands it to the board: no power star is ever placed unpaid.
class BuyLayer : public zv::ModalPanel {
public:
    // One power star on the level-start panel, in gold.
    static constexpr int kTempToolPrice = ShopRules::kPowerStarPrice;
    // One tool on the tool panel, in diamonds.
    static constexpr int kToolPrice = ShopRules::kToolPrice;

    // Nothing when the layout "BuyLayer.csb" cannot be built.
    static BuyLayer* create();
    ~BuyLayer() override;
    bool init() override;

    // The game layer receives the start of the level and the currency-shop requests; `resumed`
    // is handed back to it unchanged when the level starts. Not owned: the game layer owns the
    // shop and clears this before it goes.
    void setGameLayer(ToolShopOwner* layer, bool resumed);
    // "level" shows the level number being played.
    void updateLevelNum();
    // The level-start panel: the level's target, or the boss text on boss levels.
    void buyTempToolUI();
    // A new level's panel starts with nothing chosen (the marks of a panel closed before are
    // left as they were).
    void forgetChoice() { choice_ = PowerStarChoice{}; }
    // What the start button would pay for now.
    const PowerStarChoice& choice() const { return choice_; }
    // The tool panel for one tool type, with the quantity and price back at 0.
    void buyForeverToolUI(ToolType tool);

    void onBackKey() override;
    // Which panel the player sees now.
    bool isStartPanelShown() const {
        return isOnScreen() && startPanel_ && startPanel_->isVisible();
    }
    bool isToolPanelShown() const { return isOnScreen() && toolPanel_ && toolPanel_->isVisible(); }
    // The level-start panel's count of the gold owned.
    zv::LabelAtlas* getGoldLabel() const { return goldLabel_; }
    // The tool panel's count of the diamonds owned, beside the price each tool asks.
    zv::LabelAtlas* getDiamondLabel() const { return diamondLabel_; }

    bool isRowSelected() const { return rowSelected_; }
    bool isColumnSelected() const { return columnSelected_; }
    bool isBombSelected() const { return bombSelected_; }
    int getQuantity() const { return quantity_; }
    int getPrice() const { return price_; }
    ToolType getTool() const { return tool_; }
    zv::Node* getLayout() const { return layout_; }

private:
    BuyLayer() = default;

    // The three power stars of the level-start panel.
    enum TempTool { Row = 0, Column = 1, Bomb = 2 };

    void buildLayout();
    void onTempTool(TempTool which);
    void onStart();
    void onCloseStartPanel();
    void onAdd();
    void onCut();
    void onBuyTools();
    void onCloseToolPanel();

    bool& selection(TempTool which);
    void showSelection(TempTool which, bool selected);
    int selectedCount() const;
    void showQuantityAndPrice();
    void showGold();
    void showDiamonds();
    // The currency shop's panels, through the game layer.
    void openGoldShop();
    void openDiamondShop();

    ToolShopOwner* gameLayer_ = nullptr;
    bool resumed_ = false;
    bool rowSelected_ = false;
    bool columnSelected_ = false;
    bool bombSelected_ = false;
    // The choice the start button pays for; cleared only by forgetChoice.
    PowerStarChoice choice_;
    int quantity_ = 0;
    int price_ = 0;
    ToolType tool_ = ToolNone;

    // Children of the layout; any of them may be missing from a damaged layout file.
    zv::Node* layout_ = nullptr;
    zv::Node* startPanel_ = nullptr;
    zv::Node* toolPanel_ = nullptr;
    zv::Node* rootClose_ = nullptr;
    zv::LabelAtlas* levelLabel_ = nullptr;
    zv::LabelAtlas* targetLabel_ = nullptr;
    zv::Node* targetCaption_ = nullptr;
    zv::Node* bossText_ = nullptr;
    zv::Node* marks_[3] = {nullptr, nullptr, nullptr};
    zv::Button* toggles_[3] = {nullptr, nullptr, nullptr};
    zv::Sprite* toolPicture_ = nullptr;
    zv::LabelAtlas* quantityLabel_ = nullptr;
    zv::LabelAtlas* diamondLabel_ = nullptr;
    zv::LabelAtlas* goldLabel_ = nullptr;
    zv::EventListenerCustom* goldListener_ = nullptr;
    zv::EventListenerCustom* diamondListener_ = nullptr;
};
