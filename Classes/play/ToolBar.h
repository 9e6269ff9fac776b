// The four tools under the board: counts, arming by tap, dragging, and their use on a board.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "board/Star.h"
#include "platform/base/Geometry.h"
#include "platform/scene/LabelAtlas.h"
#include "platform/scene/Node.h"
#include "platform/scene/Sprite.h"

class StarMatrix;

// The bar sits at the game layer's origin, so its children's positions are scene points and
// a touch can be tested against an icon's position directly.
//
// A slot is idle or armed; an armed icon bounces and a glowing ring stands round its plate until
// it is disarmed. A tool is spent only
// when the board accepts the point: the bomb, cross and same-colour units here, the colour
// change by the board's colour panel when a different colour is picked. Every loop over the
// slots runs in touch order: bomb, colour change, cross, same colour.
class ToolBar : public zv::Node {
public:
    enum Slot { Bomb, Missile, Cross, SameColor, kSlots };

    // The board's background plate: centre height and displayed height, in scene units.
    static ToolBar* create(float plateY, float plateHeight);
    bool initWithPlate(float plateY, float plateHeight);

    // Where an empty slot sends the player: the tool shop's offer for that tool.
    void setShopOpener(std::function<void(ToolType)> opener) { shopOpener_ = std::move(opener); }

    // A tap on a slot: with a count above 0 the slot toggles armed; at 0 the shop opens.
    void tap(Slot slot);
    // Starts or stops the bounce of `icon` and stores `active` as its slot's armed flag; an
    // icon of no slot changes no flag.
    void setToolStatus(bool active, zv::Node* icon);
    // The icon's unscaled rectangle around its position; no icon never hits.
    static bool isToolTouched(const zv::Vec2& p, const zv::Node* icon);
    // The slot's count label shows the count the game state holds.
    void updateNum(Slot slot);
    void updateAllNums();

    // --- The game layer's touch steps --------------------------------------------------------

    // The level has ended: nothing stays armed or dragged, nothing bounces.
    void disarmAll();
    // A touch on the icon of a slot that is not armed taps that slot; false when none is hit.
    bool tapSlotAt(const zv::Vec2& p);
    bool hasArmed() const;
    // The first armed slot is disarmed and tried at p. True when the board took it (and the
    // unit was spent); false without an armed slot, with a count of 0, or when refused.
    bool useFirstArmed(StarMatrix* board, const zv::Vec2& p);
    // A finger moved: every armed slot's drag image follows it and the slot is dragging.
    void dragTo(const zv::Vec2& p);
    // The finger lifted at p: drag images go back; dragged slots are disarmed and tried at p.
    // True when the board took at least one.
    bool releaseAt(StarMatrix* board, const zv::Vec2& p);
    // The touch was taken away: drag images go back and nothing is tried; armed slots stay.
    void cancelDrag();

    // --- Inspection ----------------------------------------------------------------------------

    bool isArmed(Slot slot) const { return slots_[slot].armed; }
    bool isDragging(Slot slot) const { return slots_[slot].dragging; }
    zv::Sprite* getIcon(Slot slot) const { return slots_[slot].icon; }
    zv::Sprite* getPlate(Slot slot) const { return slots_[slot].plate; }
    // Shown, glowing, while the slot is armed.
    zv::Sprite* getRing(Slot slot) const { return slots_[slot].ring; }
    zv::Sprite* getBadge(Slot slot) const { return slots_[slot].badge; }
    zv::LabelAtlas* getCountLabel(Slot slot) const { return slots_[slot].count; }
    zv::Sprite* getDragImage(Slot slot) const { return slots_[slot].dragImage; }
    // 1 on a phone, 0.7 on a tablet, 0.85 on a screen of neither class.
    float getToolScale() const { return scale_; }
    // The icons' rest height (their centre).
    float getRowY() const { return rowY_; }
    // "bomb", "missile", "cross", "samecolor".
    static const char* slotName(Slot slot);
    static ToolType slotToolType(Slot slot);
    // The names of the armed slots, in touch order.
    std::vector<std::string> armedTools() const;
    // The count the game state holds for the slot's tool.
    static int countOf(Slot slot);

protected:
    ToolBar() = default;

private:
    struct ToolSlot {
        zv::Sprite* icon = nullptr;
        zv::Sprite* plate = nullptr;
        zv::Sprite* ring = nullptr;
        zv::Sprite* badge = nullptr;
        zv::LabelAtlas* count = nullptr;
        zv::Sprite* dragImage = nullptr;
        bool armed = false;
        bool dragging = false;
    };

    // Disarms the slot and, when a unit is left, hands the point to the board; spends the
    // unit the bar is responsible for when the board takes it.
    bool tryTool(Slot slot, StarMatrix* board, const zv::Vec2& p);
    void resetDragImage(ToolSlot& slot);

    ToolSlot slots_[kSlots];
    std::function<void(ToolType)> shopOpener_;
    float scale_ = 1;
    float rowY_ = 0;
};
