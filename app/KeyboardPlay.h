// Plays the game from the keyboard: a cursor over the board, a focus over the buttons on screen.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "KeyboardOverlay.h"
#include "platform/base/Geometry.h"
#include "platform/base/Ref.h"

namespace zv {
class Node;
}
class StarMatrix;

// Every key ends as a tap where a player's finger would go, so the game cannot tell keys from
// touches and nothing of its own changes:
//   arrows    move the cursor one cell (it starts on a new board's centre and stops at the
//             edges); without a board in play (none, or one under a panel or the pause menu)
//             they move the focus back and forth;
//   space     taps the cell under the cursor (a tool armed before is used there); without a
//             board in play, presses the focused button;
//   enter     presses the focused button; without a focus, taps the cursor's cell;
//   tab       moves the focus to the next button on screen (TouchTargets::buttons), round;
//   shift+tab moves it back to the previous one, round;
//   1 to 4    tap the tool bar's tools from left to right (arming, or opening the shop);
//   p         opens the pause menu, or resumes from it.
// The marks show from the first key and hide when the mouse is used; the cursor also hides
// while a panel or the pause menu covers the board. The focus only ever moves over the buttons
// of the topmost panel shown (or of the screen when there is none).
//
// A key held down acts again with each repeat only while the screen in front is still the one
// it was pressed on (the same scene, the same topmost panel, the same board): arrows held as a
// level ends do not walk the focus over the next level's panel, where a Space would then press
// one of its buttons.
class KeyboardPlay {
public:
    explicit KeyboardPlay(std::function<void(zv::Vec2)> tap);
    ~KeyboardPlay();

    // Carries out one key by its script name; false for a key that is not one of the above.
    // `held`: a repeat of the key held down since its last press.
    bool press(const std::string& key, bool held = false);
    // The mouse took over: the marks hide until the next key.
    void pointerUsed();
    // Places the marks over the screen about to be drawn (a new board recentres the cursor).
    void update();
    // The node the director draws over the scenes.
    KeyboardOverlay* overlay() const { return overlay_.get(); }

    // What a player sees now: the focused button (nullptr without a focus shown), whether the
    // cursor is shown, and its cell.
    zv::Node* focused();
    bool isCursorShown();
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }

private:
    StarMatrix* followBoard();
    zv::Node* validFocus();
    // A panel or the pause menu lies over the board: the cursor does not show through it.
    bool boardCovered() const;
    void moveFocus(int step);
    void tapCursor(StarMatrix* board);
    void tapTool(int n);
    void pause();

    // What is in front of the player, to tell whether a held key still acts on it; compared
    // only, never followed.
    struct Front {
        const void* scene = nullptr;
        const void* panel = nullptr;
        const void* board = nullptr;
        bool operator==(const Front& o) const {
            return scene == o.scene && panel == o.panel && board == o.board;
        }
    };
    Front front() const;

    std::function<void(zv::Vec2)> tap_;
    // Where each key was last pressed.
    std::map<std::string, Front> pressedIn_;
    zv::RefPtr<KeyboardOverlay> overlay_;
    const StarMatrix* board_ = nullptr;  // compared only: the board the cursor was placed on
    zv::Node* focus_ = nullptr;          // compared only, until found among the buttons again
    int row_ = 4, column_ = 4;
    bool active_ = false;
};
