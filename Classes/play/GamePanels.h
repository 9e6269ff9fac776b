// The panels the game layer opens over the game: the tool shop (with its level-start panel)
// and the currency shop, and the node they are drawn in.
#pragma once

#include "board/Star.h"
#include "platform/base/Ref.h"

class BuyLayer;
class INPayLayer;
class ToolShopOwner;
namespace zv {
class Node;
}

// Both shops are built parked off screen and kept for the layer's life.
class GamePanels {
public:
    static constexpr int kCurrencyShopZ = 16;

    // `layer` hosts the panels until a panel host is set; `owner` is what the tool shop asks.
    GamePanels(zv::Node& layer, ToolShopOwner& owner) : layer_(layer), owner_(owner) {}

    void buildToolShop();
    void buildCurrencyShop();
    // The tool shop must not call an owner that is gone.
    void forgetOwner();

    // Where the panels are drawn: a node of the scene above everything else the game shows,
    // kept alive here. The panels built already (and `extra`, when it hangs where they do)
    // move there; without a host they are children of the layer.
    void setHost(zv::Node* host, zv::Node* extra);
    // The panel host, or the layer itself without one.
    zv::Node* parent();

    // At every level start the tool shop shows its level-start panel with the one-level power
    // stars of the level before cleared.
    void showLevelStartPanel(bool loaded);
    void hideToolShop();
    // The tool shop's panel that sells `type` for diamonds.
    void openToolPanel(ToolType type);
    // The currency shop comes on screen with its gold or its diamond panel.
    void showBuyGoldUI();
    void showBuyDiamondUI();
    bool currencyShopOnScreen() const;

    // nullptr when its layout could not be built.
    BuyLayer* toolShop() const { return buyLayer_; }
    INPayLayer* currencyShop() const { return inPayLayer_; }

private:
    zv::Node& layer_;
    ToolShopOwner& owner_;
    zv::RefPtr<zv::Node> host_;
    BuyLayer* buyLayer_ = nullptr;
    INPayLayer* inPayLayer_ = nullptr;
};
