// Finds the nodes a script can press by name: on screen and taking touches.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Geometry.h"

namespace zv {
class Node;
}

// A node matches NAME when its own name is NAME, or, for a picture button or menu item, when
// the picture or frame it shows is NAME. It counts when it takes touches (an enabled button, an
// enabled item of an enabled menu, or a node with a touch listener of its own, none of them in
// a panel on its way out), when it and
// every node above it are visible, and when its box overlaps the screen.
class TouchTargets {
public:
    // Matches in drawing order (the last is the topmost).
    static std::vector<zv::Node*> find(zv::Node* root, const std::string& name);
    // The press target: the topmost match, or with n ≥ 1 the n-th match ordered by centres
    // from left to right, then top to bottom. nullptr when there is none.
    static zv::Node* pick(const std::vector<zv::Node*>& matches, int n);
    // The buttons a keyboard player can move the focus over: every on-screen button and menu
    // item that takes touches and is drawn above the topmost modal panel on screen (a node
    // with a touch listener of its own that is neither a button nor a menu), in reading
    // order: rows from the top, each from the left.
    static std::vector<zv::Node*> buttons(zv::Node* root);
    // Whether a modal panel (as buttons() tells them) is on screen.
    static bool modalPanelShown(zv::Node* root);
    // The topmost one on screen, or nullptr.
    static zv::Node* topModalPanel(zv::Node* root);
    // The name a script presses the node by: its own, else the picture it shows.
    static std::string nameOf(const zv::Node* node);
    // The centre of the node's box on screen.
    static zv::Vec2 centreOf(const zv::Node* node);
};
