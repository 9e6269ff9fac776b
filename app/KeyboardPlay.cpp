/*
 * Turns key names into taps at world positions, passed to the callback given at construction, and
 * keeps a mark on the spot such a tap would hit. press() finds out what is on screen, then moves
 * the cursor, moves the focus or taps, and ends in update(), which places one mark or none. The
 * board and the focused button are kept between calls as bare pointers, so followBoard() and
 * validFocus() look them up again before they are used.
 */
#include "KeyboardPlay.h"

#include <algorithm>
#include <vector>

#include "TouchTargets.h"
#include "board/StarMatrix.h"
#include "platform/scene/Director.h"
#include "platform/scene/Menu.h"
#include "play/GameLayer.h"
#include "play/GameScene.h"
#include "play/PauseLayer.h"
#include "play/PauseMenu.h"
#include "play/ToolBar.h"
#include "state/GAMEDATA.h"

namespace {
constexpr int kCentre = 4;
constexpr int kLast = 9;

GameLayer* gameLayer() {
    return dynamic_cast<GameLayer*>(GAMEDATA::getInstance()->getGameLayer());
}

zv::Vec2 worldCell(const StarMatrix* board, int i, int j) {
    return board->convertToWorldSpace(StarMatrix::getPositionByIndex(i, j));
}

zv::Vec2 worldPosition(const zv::Node* n) {
    return n->getParent() ? n->getParent()->convertToWorldSpace(n->getPosition())
                          : n->getPosition();
}
}  // namespace

KeyboardPlay::KeyboardPlay(std::function<void(zv::Vec2)> tap)
    : tap_(std::move(tap)), overlay_(KeyboardOverlay::create()) {}

KeyboardPlay::~KeyboardPlay() = default;

// The cursor is recentred on a change of pointer. board_ is also cleared when no board is in play,
// so coming back to the same board after a call that found none recentres it too.
StarMatrix* KeyboardPlay::followBoard() {
    GameLayer* layer = gameLayer();
    StarMatrix* board = layer ? layer->getStarMatrix() : nullptr;
    // Only the game scene's board is played; a menu over a kept game shows none.
    if (board && !dynamic_cast<GameScene*>(zv::Director::getInstance()->getRunningScene()))
        board = nullptr;
    if (board && board != board_) {
        row_ = column_ = kCentre;
    }
    board_ = board;
    return board;
}

// The focused button may have left the screen or been destroyed since it was chosen, so focus_ is
// compared with the current buttons and dropped when it is not among them.
zv::Node* KeyboardPlay::validFocus() {
    if (!focus_) return nullptr;
    std::vector<zv::Node*> buttons =
        TouchTargets::buttons(zv::Director::getInstance()->getRunningScene());
    if (std::find(buttons.begin(), buttons.end(), focus_) == buttons.end()) focus_ = nullptr;
    return focus_;
}

void KeyboardPlay::moveFocus(int step) {
    std::vector<zv::Node*> buttons =
        TouchTargets::buttons(zv::Director::getInstance()->getRunningScene());
    if (buttons.empty()) {
        focus_ = nullptr;
        return;
    }
    auto at = std::find(buttons.begin(), buttons.end(), focus_);
    const int n = static_cast<int>(buttons.size());
    // Without a focus among the buttons, a forward step takes the first and a backward one the
    // last. Otherwise n is added so that the remainder cannot go negative: with 3 buttons, back
    // from index 0 gives (0 - 1 + 3) % 3 = 2.
    int index = at == buttons.end() ? (step > 0 ? 0 : n - 1)
                                    : (static_cast<int>(at - buttons.begin()) + step + n) % n;
    focus_ = buttons[static_cast<size_t>(index)];
}

bool KeyboardPlay::boardCovered() const {
    GameLayer* layer = gameLayer();
    PauseMenu* pause = layer ? layer->getPauseMenu() : nullptr;
    return (pause && pause->isShown()) ||
           TouchTargets::modalPanelShown(zv::Director::getInstance()->getRunningScene());
}

void KeyboardPlay::tapCursor(StarMatrix* board) {
    if (board) tap_(worldCell(board, row_, column_));
}

void KeyboardPlay::tapTool(int n) {
    GameLayer* layer = gameLayer();
    ToolBar* bar = layer && followBoard() ? layer->getToolBar() : nullptr;
    if (!bar) return;
    std::vector<zv::Node*> icons;
    for (int slot = 0; slot < ToolBar::kSlots; ++slot)
        if (zv::Node* icon = bar->getIcon(static_cast<ToolBar::Slot>(slot))) icons.push_back(icon);
    // Slot numbers need not follow the screen, so the icons found are ordered by world x: key 1 is
    // the leftmost, and with three icons key 4 does nothing.
    std::stable_sort(icons.begin(), icons.end(), [](zv::Node* a, zv::Node* b) {
        return worldPosition(a).x < worldPosition(b).x;
    });
    if (n < 1 || n > static_cast<int>(icons.size())) return;
    tap_(worldPosition(icons[static_cast<size_t>(n - 1)]));
}

void KeyboardPlay::pause() {
    auto* game = dynamic_cast<GameScene*>(zv::Director::getInstance()->getRunningScene());
    PauseLayer* layer = game ? game->getPauseLayer() : nullptr;
    if (!layer) return;
    PauseMenu* menu = layer->getPauseMenu();
    // The menu's first item resumes; the pause button's only item opens it.
    zv::Menu* items = menu && menu->isShown() ? menu->getMenu() : layer->getPauseButton();
    if (!items || !items->isVisible() || items->getChildren().empty()) return;
    zv::Node* item = items->getChildren().front();
    tap_(TouchTargets::centreOf(item));
}

KeyboardPlay::Front KeyboardPlay::front() const {
    Front f;
    zv::Scene* scene = zv::Director::getInstance()->getRunningScene();
    f.scene = scene;
    f.panel = TouchTargets::topModalPanel(scene);
    GameLayer* layer = gameLayer();
    f.board = layer ? layer->getStarMatrix() : nullptr;
    return f;
}

bool KeyboardPlay::press(const std::string& key, bool held) {
    static const char* const kKeys[] = {"left",      "right", "up", "down", "space", "enter", "tab",
                                        "shift+tab", "1",     "2",  "3",    "4",     "p"};
    if (std::none_of(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return key == k; }))
        return false;
    // A repeat is swallowed when the screen differs from that of the last fresh press: true says
    // the key is known, but nothing moves, and hidden marks stay hidden because active_ is set
    // further down. Repeats do not renew the record.
    if (held) {
        auto pressed = pressedIn_.find(key);
        if (pressed == pressedIn_.end() || !(pressed->second == front())) return true;
    } else {
        pressedIn_[key] = front();
    }
    active_ = true;
    // A board under a panel or the pause menu is out of play: the keys serve the buttons.
    StarMatrix* board = followBoard();
    // Only the local pointer is cleared; board_ stays, so the cursor keeps its cell while the
    // board is covered.
    if (board && boardCovered()) board = nullptr;
    if (key == "left" || key == "right" || key == "up" || key == "down") {
        if (!board) {
            moveFocus(key == "left" || key == "up" ? -1 : 1);
        } else {
            // The focus outranks the cursor in update(), so it must go for the moved cursor to
            // show.
            focus_ = nullptr;
            if (key == "left") column_ = std::max(0, column_ - 1);
            if (key == "right") column_ = std::min(kLast, column_ + 1);
            if (key == "up") row_ = std::max(0, row_ - 1);
            if (key == "down") row_ = std::min(kLast, row_ + 1);
        }
    } else if (key == "tab" || key == "shift+tab") {
        moveFocus(key == "tab" ? 1 : -1);
    } else if (key == "space" || key == "enter") {
        zv::Node* focus = validFocus();
        if (board && (key == "space" || !focus)) {
            tapCursor(board);
        } else if (focus) {
            tap_(TouchTargets::centreOf(focus));
        }
    } else if (key == "p") {
        pause();
    } else {
        tapTool(key[0] - '0');
    }
    // The tap may have changed the screen, so the marks are worked out afresh.
    update();
    return true;
}

// focus_, row_ and column_ are kept, so the next key carries on from the same place.
void KeyboardPlay::pointerUsed() {
    active_ = false;
    overlay_->hideCursor();
    overlay_->hideFocus();
}

void KeyboardPlay::update() {
    if (!active_) return;
    StarMatrix* board = followBoard();
    zv::Node* focus = validFocus();
    // One mark at a time: the focus while a button is chosen, else the cursor.
    if (focus) {
        zv::Rect box = focus->getWorldBoundingBox();
        constexpr float kMargin = 6;
        overlay_->showFocus(zv::Rect(box.getMinX() - kMargin, box.getMinY() - kMargin,
                                     box.size.width + 2 * kMargin, box.size.height + 2 * kMargin));
        overlay_->hideCursor();
    } else if (board && !boardCovered()) {
        zv::Vec2 c = worldCell(board, row_, column_);
        // The cell size is measured between two neighbouring cells in world units, so it follows
        // the board's scale. A cell centred at x 100 with a pitch of 48 gets a box from 76 to 124;
        // the floor of 1 keeps the box from collapsing.
        zv::Vec2 next = worldCell(board, 0, 1) - worldCell(board, 0, 0);
        float pitch = std::max(std::abs(next.x), 1.0f);
        overlay_->showCursor(zv::Rect(c.x - pitch / 2, c.y - pitch / 2, pitch, pitch));
        overlay_->hideFocus();
    } else {
        overlay_->hideCursor();
        overlay_->hideFocus();
    }
}

zv::Node* KeyboardPlay::focused() {
    update();
    return overlay_->isFocusShown() ? focus_ : nullptr;
}

bool KeyboardPlay::isCursorShown() {
    update();
    return overlay_->isCursorShown();
}
