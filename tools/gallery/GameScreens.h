// The game's screens in the states a player meets them, built on the director for the gallery
// to draw and for the layout test to measure.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/Geometry.h"

namespace zv {
class Node;
}

// Each state starts from a fresh in-memory store and game state on the director's present
// screen size (set it, and reset the screen class, before building). The pictures and the level
// file must be loaded. Building runs the frames the state needs; the caller may run more to see
// what moves.
class GameScreens {
public:
    // The states, in the order the gallery draws them.
    static const std::vector<std::string>& names();
    // False for a name that is not a state, or a screen that could not be built.
    static bool build(const std::string& name);
    // A touch down and up at a node's centre, through the event dispatcher.
    static void tap(const zv::Node* node);

    struct Part {
        std::string name;
        zv::Rect box;
        // For a panel's button: the plate it has to sit on, when it has one.
        std::optional<zv::Rect> plate;
    };
    // What the running scene shows now, in design units.
    struct Parts {
        zv::Rect screen;
        std::optional<zv::Rect> scorePanel;
        std::vector<Part> stars;     // the current board's stars
        std::vector<Part> toolBar;   // the tool bar's icons and plates
        std::vector<Part> buttons;   // buttons of the panels on screen
        std::vector<Part> controls;  // every button and menu item at least partly on screen
        std::vector<Part> captions;  // the first-level guide's captions now shown
        std::vector<Part> pointed;   // the stars the guide points at now
        std::vector<Part> tips;      // the link tip and the percent tip while shown
        std::vector<Part> words;     // combo words and flying scores
        // The boss's figure, its blood bar's cloud, its defeat banner and explosion while shown;
        // the figure while it comes on from the screen's edge apart.
        std::vector<Part> boss;
        std::vector<Part> bossEntering;
        // Groups of parts that must never meet one another: the menu's right-hand column (the
        // sign-in and wheel buttons, the wheel's countdown, the gift button), and the currency
        // shop's diamond row with the video reward's picture.
        std::vector<std::vector<Part>> apart;
        // Words and stamps a panel shows (the new best, the diamonds falling short), wholly on
        // screen.
        std::vector<Part> marks;
        // The panels with a dim a player sees now (one that a panel above hides wholly is not
        // seen), by their class.
        std::vector<std::string> panelsSeen;
    };
    static Parts measure();
    // The box of a node and its shown descendants, in world space; empty when not shown.
    static std::optional<zv::Rect> shownBox(const zv::Node* node);
};
