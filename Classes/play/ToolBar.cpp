/*
 * Lays out the four tools in one row and carries each from tap to use. A tap on an idle icon arms
 * its slot; from then on either the next touch goes through useFirstArmed or a drag ends in
 * releaseAt, and both finish in tryTool, which disarms the slot before it asks the board. The
 * armed and dragging flags live in slots_, while counts are read from GAMEDATA whenever they are
 * needed. Neither building the bar nor spending a tool writes the count labels here; updateNum
 * does that when it is called.
 */
#include "play/ToolBar.h"

#include <string>

#include "board/StarMatrix.h"
#include "data/UserData.h"
#include "platform/action/CompositeActions.h"
#include "platform/action/IntervalActions.h"
#include "platform/base/Log.h"
#include "platform/scene/Director.h"
#include "state/DigitFonts.h"
#include "state/GAMEDATA.h"
#include "state/GameUtil.h"
#include "state/ReducedMotion.h"

using zv::Vec2;

namespace {

// This table and the two below it are indexed by Slot, so their entries must keep the enum's
// order: bomb, colour change, cross, same colour.
const char* const kIconFrames[ToolBar::kSlots] = {"star_bomb_s.png", "changecolor.png", "cross.png",
                                                  "samecolorcolor.png"};
const char* const kSlotNames[ToolBar::kSlots] = {"bomb", "missile", "cross", "samecolor"};
const ToolType kToolTypes[ToolBar::kSlots] = {ToolBomb, ToolMissile, ToolCross, ToolSameColor};

const char* const kPlateFrame = "bg_tool.png";
const char* const kBadgeFrame = "bg_bomb_num.png";

const char* const kRingFrame = "tool_armed.png";
// The ring lies behind its plate and shows only around it; the drag image lies above the icons and
// badges of all slots.
constexpr int kRingZ = -1, kPlateZ = 0, kIconZ = 1, kBadgeZ = 2, kDragZ = 3;
// An armed slot's ring glows on and off, twice a second, for as long as the tool stays armed.
constexpr float kRingPulseSeconds = 0.25f;
constexpr uint8_t kRingDimOpacity = 150;
constexpr uint8_t kDragOpacity = 200;
// The armed icon jumps this high, again every half second.
constexpr float kBounceHeight = 30;
constexpr float kBounceDelay = 0.5f;
constexpr int kBounceTag = 1;

float toolScale() {
    if (GameUtil::isPhone()) return 1.0f;
    return GameUtil::isPad() ? 0.7f : 0.85f;
}

}  // namespace

// The bar is returned autoreleased, so the caller has to add it to a parent to keep it. A failed
// init deletes it and gives nullptr.
ToolBar* ToolBar::create(float plateY, float plateHeight) {
    auto* bar = new ToolBar();
    if (!bar->initWithPlate(plateY, plateHeight)) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool ToolBar::initWithPlate(float plateY, float plateHeight) {
    if (!zv::Node::init()) return false;
    const bool phone = GameUtil::isPhone();
    const float width = zv::Director::getInstance()->getWinSize().width;
    scale_ = toolScale();
    // The badge's offset shrinks with the plate on every screen that is not a phone.
    const float f = phone ? 1.0f : 0.7f;

    // Every slot is laid out with the bomb icon's size.
    const zv::Size icon = zv::Sprite::create(kIconFrames[Bomb])->getContentSize();
    // The row hangs from the plate's lower edge, and rowY_ is the icons' centre. With plateY 600,
    // plateHeight 800 and an icon 100 high, a phone gets 600 - 400 - 100 - 30 = 70, other screens
    // 600 - 400 - 100 + 35 = 135.
    rowY_ = phone ? plateY - plateHeight / 2 - icon.height - 30
                  : plateY - plateHeight / 2 - icon.height + 35;
    // The order on screen differs from the slot order. With a width of 1080 and an icon 100 wide,
    // step is 180, which puts the cross at 380, the bomb at 560, same colour at 740 and the colour
    // change at 920.
    const float step = 1.5f * icon.width + 30;
    const float x[kSlots] = {width - 160 - 2 * step, width - 160, width - 160 - 3 * step,
                             width - 160 - step};

    for (int k = 0; k < kSlots; ++k) {
        ToolSlot& slot = slots_[k];
        const Vec2 at(x[k], rowY_);
        slot.plate = zv::Sprite::create(kPlateFrame);
        slot.plate->setPosition(at);
        addChild(slot.plate, kPlateZ);

        slot.ring = zv::Sprite::create(kRingFrame);
        slot.ring->setPosition(at);
        slot.ring->setVisible(false);
        addChild(slot.ring, kRingZ);

        slot.icon = zv::Sprite::create(kIconFrames[k]);
        slot.icon->setPosition(at);
        addChild(slot.icon, kIconZ);

        const zv::Size plate = slot.plate->getContentSize();
        slot.badge = zv::Sprite::create(kBadgeFrame);
        // The badge sits right of and below the plate's centre. It is the plate's sibling, so the
        // plate's scale does not move it and f has to shorten the offset: for a plate 120 wide, 54
        // on a phone and 37.8 elsewhere.
        slot.badge->setPosition(x[k] + 0.45f * plate.width * f, rowY_ - 0.45f * plate.height * f);
        addChild(slot.badge, kBadgeZ);
        slot.count = DigitFonts::number(DigitFonts::kSmall);
        const zv::Size badge = slot.badge->getContentSize();
        slot.count->setPosition(badge.width / 2, badge.height / 2);
        // As a child of the badge, the label takes on the badge's scale and needs no entry in the
        // scaling loop below.
        slot.badge->addChild(slot.count);

        slot.dragImage = zv::Sprite::create(kIconFrames[k]);
        slot.dragImage->setPosition(at);
        slot.dragImage->setOpacity(kDragOpacity);
        slot.dragImage->setVisible(false);
        addChild(slot.dragImage, kDragZ);

        if (!phone) {
            for (zv::Node* part :
                 {static_cast<zv::Node*>(slot.icon), static_cast<zv::Node*>(slot.plate),
                  static_cast<zv::Node*>(slot.badge), static_cast<zv::Node*>(slot.ring)}) {
                part->setScale(scale_);
            }
        }
    }
    return true;
}

const char* ToolBar::slotName(Slot slot) {
    return kSlotNames[slot];
}

ToolType ToolBar::slotToolType(Slot slot) {
    return kToolTypes[slot];
}

// Read afresh on each call, so a unit gained or spent elsewhere counts at once.
int ToolBar::countOf(Slot slot) {
    GAMEDATA* game = GAMEDATA::getInstance();
    switch (slot) {
        case Bomb:
            return game->getBomb();
        case Missile:
            return game->getMissile();
        case Cross:
            return game->getCross();
        case SameColor:
            return game->getSameColor();
        default:
            return 0;
    }
}

// Arming one slot leaves the others as they are, so several can be armed together. tapSlotAt
// passes on idle slots only; the toggle back to idle happens when tap is called directly.
void ToolBar::tap(Slot k) {
    ToolSlot& slot = slots_[k];
    if (countOf(k) > 0) {
        slot.armed = !slot.armed;
    } else {
        slot.armed = false;
        if (shopOpener_) {
            shopOpener_(kToolTypes[k]);
        } else {
            zv::logf("tool bar: no tool shop to offer tool %d", static_cast<int>(kToolTypes[k]));
        }
    }
    // The drag image is placed before setToolStatus starts the bounce, so it takes the icon's rest
    // position.
    if (slot.armed && slot.dragImage && slot.icon) {
        slot.dragImage->setPosition(slot.icon->getPosition());
        slot.dragImage->setVisible(true);
    }
    setToolStatus(slot.armed, slot.icon);
    slot.dragging = false;
}

void ToolBar::setToolStatus(bool active, zv::Node* icon) {
    if (!icon) return;
    if (active) {
        GameUtil::jellyJump(icon, kBounceHeight, true, kBounceDelay, kBounceTag, scale_);
    } else {
        // The bounce can be stopped in mid-air or while the icon is deformed, so scale and height
        // are put back by hand.
        icon->stopAllActions();
        icon->setScale(scale_);
        icon->setPositionY(rowY_);
    }
    for (ToolSlot& slot : slots_) {
        // The slot is found by comparing icon pointers, since callers pass the icon and not the
        // slot.
        if (slot.icon != icon) continue;
        slot.armed = active;
        // The bounce comes and goes; the ring says "armed" without a pause until the tool is
        // used or disarmed.
        if (!slot.ring) continue;
        // The old pulse is stopped first, or arming twice would leave two fades running on one
        // ring. Full opacity is restored because the pulse may have stopped at a dim moment.
        slot.ring->stopAllActions();
        slot.ring->setOpacity(255);
        slot.ring->setVisible(active);
        // A glow going on and off is a flash: with reduced motion the ring stays lit.
        if (active && !ReducedMotion::isOn())
            slot.ring->runAction(zv::RepeatForever::create(
                zv::Sequence::create(zv::FadeTo::create(kRingPulseSeconds, kRingDimOpacity),
                                     zv::FadeTo::create(kRingPulseSeconds, 255))));
    }
}

// The edges belong to the icon: one of 100 by 80 at (560, 70) is hit from x 510 to 610 and from y
// 30 to 110.
bool ToolBar::isToolTouched(const Vec2& p, const zv::Node* icon) {
    if (!icon) return false;
    const Vec2 c = icon->getPosition();
    const zv::Size size = icon->getContentSize();
    return c.x - size.width / 2 <= p.x && p.x <= c.x + size.width / 2 &&
           c.y - size.height / 2 <= p.y && p.y <= c.y + size.height / 2;
}

void ToolBar::updateNum(Slot slot) {
    if (slots_[slot].count) slots_[slot].count->setString(std::to_string(countOf(slot)));
}

void ToolBar::updateAllNums() {
    for (int k = 0; k < kSlots; ++k) updateNum(static_cast<Slot>(k));
}

void ToolBar::disarmAll() {
    for (ToolSlot& slot : slots_) {
        // Cleared here as well, because setToolStatus returns early for a slot without an icon.
        slot.armed = false;
        slot.dragging = false;
        setToolStatus(false, slot.icon);
    }
}

bool ToolBar::tapSlotAt(const Vec2& p) {
    for (int k = 0; k < kSlots; ++k) {
        // An armed slot is passed over, so a second touch on its icon returns false and the caller
        // can treat it as a point for the armed tool.
        if (!slots_[k].armed && isToolTouched(p, slots_[k].icon)) {
            tap(static_cast<Slot>(k));
            return true;
        }
    }
    return false;
}

bool ToolBar::hasArmed() const {
    for (const ToolSlot& slot : slots_) {
        if (slot.armed) return true;
    }
    return false;
}

bool ToolBar::useFirstArmed(StarMatrix* board, const Vec2& p) {
    for (int k = 0; k < kSlots; ++k) {
        // Only the first armed slot is tried, even when the board refuses it; later armed slots
        // wait for another touch.
        if (slots_[k].armed) return tryTool(static_cast<Slot>(k), board, p);
    }
    return false;
}

void ToolBar::dragTo(const Vec2& p) {
    // Checked for all slots before anything moves, so a missing drag image leaves every slot
    // untouched and the loop below needs no test.
    for (const ToolSlot& slot : slots_) {
        if (!slot.dragImage) return;
    }
    for (ToolSlot& slot : slots_) {
        if (!slot.armed) continue;
        slot.dragImage->setPosition(p);
        slot.dragImage->setVisible(true);
        slot.dragging = true;
    }
}

bool ToolBar::releaseAt(StarMatrix* board, const Vec2& p) {
    if (!slots_[Bomb].dragImage || !board) return false;
    bool taken = false;
    for (int k = 0; k < kSlots; ++k) {
        ToolSlot& slot = slots_[k];
        if (!slot.armed) continue;
        resetDragImage(slot);
        // A slot that was armed but never dragged stays armed, which lets a tap be followed by a
        // separate touch on the board. tryTool stands left of the || so that each dragged slot is
        // tried even after an earlier one was taken.
        if (slot.dragging) taken = tryTool(static_cast<Slot>(k), board, p) || taken;
    }
    return taken;
}

void ToolBar::cancelDrag() {
    for (ToolSlot& slot : slots_) {
        resetDragImage(slot);
        slot.dragging = false;
    }
}

void ToolBar::resetDragImage(ToolSlot& slot) {
    if (!slot.dragImage) return;
    slot.dragImage->setVisible(false);
    // Uses rowY_ and not the icon's current height, because an armed icon may be in mid-bounce.
    if (slot.icon) slot.dragImage->setPosition(slot.icon->getPositionX(), rowY_);
}

bool ToolBar::tryTool(Slot k, StarMatrix* board, const Vec2& p) {
    ToolSlot& slot = slots_[k];
    // Disarmed before the outcome is known: a refused tool costs no unit but has to be armed
    // again.
    slot.armed = false;
    slot.dragging = false;
    setToolStatus(false, slot.icon);
    // A count that fell to 0 while armed (spent elsewhere) is not tried.
    if (!board || countOf(k) < 1) return false;
    GAMEDATA* game = GAMEDATA::getInstance();
    // The spent tool is stored with the board and the score it changed: the board saves what
    // the tool did (its points too, when they land later) inside this one transaction.
    UserData::Batch batch;
    switch (k) {
        case Bomb:
            // The board is asked first, so a refused point leaves the count alone. The cross and
            // same colour keep the same order.
            if (!board->onBomb(p)) return false;
            game->useBomb(1);
            return true;
        case Missile:
            // The colour panel spends the unit once a different colour is picked.
            return board->onMissile(p);
        case Cross:
            if (!board->onCross(p)) return false;
            game->useCross(1);
            return true;
        case SameColor:
            if (!board->onSameColor(p)) return false;
            game->useSameColor(1);
            return true;
        default:
            return false;
    }
}

std::vector<std::string> ToolBar::armedTools() const {
    std::vector<std::string> names;
    for (int k = 0; k < kSlots; ++k) {
        if (slots_[k].armed) names.emplace_back(kSlotNames[k]);
    }
    return names;
}
