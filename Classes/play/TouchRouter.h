// The game layer's touches: each works the tool bar or goes to the board, through one
// single-touch listener registered while the layer is on screen.
#pragma once

#include "platform/base/Ref.h"
#include "platform/event/EventListener.h"

class GameLayer;
class ToolBar;
namespace zv {
class Sprite;
class Touch;
}  // namespace zv

// The tool bar is a child of the layer, which keeps it alive.
class TouchRouter {
public:
    // Fixed priority of the listener.
    static constexpr int kTouchPriority = 12;

    explicit TouchRouter(GameLayer& layer) : layer_(layer) {}

    // The tool bar, laid out under the board's plate; its empty slots open the tool shop.
    void buildToolBar(const zv::Sprite* plate);
    void listen();
    void stopListening();

    // Every touch is claimed so that its moves and end follow. None does anything while the
    // pause menu is open, and the first one after the board's level has ended only disarms the
    // tools. A touch on the board or with an armed tool restarts the idle count.
    bool began(zv::Touch* touch);
    void moved(zv::Touch* touch);
    void ended(zv::Touch* touch);
    // A touch taken away: the drag images go back, nothing is tried, armed tools stay armed.
    void cancelled();

    // nullptr without a board's plate or when it could not be built.
    ToolBar* toolBar() const { return toolBar_; }

private:
    bool pauseMenuOpen() const;
    // A tool the board took: the previous level's board goes.
    void toolTaken(bool taken);

    GameLayer& layer_;
    ToolBar* toolBar_ = nullptr;
    zv::RefPtr<zv::EventListenerTouchOneByOne> listener_;
};
