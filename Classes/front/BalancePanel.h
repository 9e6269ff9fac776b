// One of the main menu's balances: the gold or the diamonds the player holds, with a "+" to buy.
#pragma once

#include <functional>

#include "platform/scene/Sprite.h"

namespace zv {
class LabelAtlas;
}

// A "label_goal.png" plate with the currency's icon at its left end, the count in the middle
// and the "+" button at its right end.
class BalancePanel : public zv::Sprite {
public:
    static BalancePanel* create(const char* icon, std::function<void()> onAdd);

    void setCount(int count);
    zv::LabelAtlas* getLabel() const { return label_; }

protected:
    BalancePanel() = default;

private:
    void build(const char* icon, std::function<void()> onAdd);

    zv::LabelAtlas* label_ = nullptr;
};
