// What the tool shop asks of the game layer that holds it.
#pragma once

#include "rules/PowerStarChoice.h"

// The shop sits below the game's screens, so it reaches its layer only through this.
class ToolShopOwner {
public:
    // The level-start panel's start button: the level begins with the power stars just bought
    // and paid (`resumed`: a resumed level, whose board is already laid out).
    virtual void levelTip(bool resumed, const PowerStarChoice& bought) = 0;
    // The level-start panel was closed: the score panel's target blinks.
    virtual void targetBlink() = 0;
    // The player is short of gold or diamonds: the currency shop opens on that panel.
    virtual void showBuyGoldUI() = 0;
    virtual void showBuyDiamondUI() = 0;

protected:
    ~ToolShopOwner() = default;
};
