/*
 * Builds the tool bar and decides for each touch whether it works a tool or plays the board. The
 * listener hands its events to the game layer, while began, moved, ended and cancelled hold the
 * routing. A touch goes first to an idle tool's icon, then to an armed tool, and only then to the
 * board as a normal move. The board is fetched from the layer anew for each step, because a move
 * can replace it.
 */
#include "play/TouchRouter.h"

#include "platform/base/Log.h"
#include "platform/event/EventDispatcher.h"
#include "platform/scene/Director.h"
#include "platform/scene/Sprite.h"
#include "play/GameLayer.h"
#include "play/ToolBar.h"

namespace {

// The tool bar sits over the boards and under the reward bar.
constexpr int kToolBarZ = 5;

}  // namespace

void TouchRouter::buildToolBar(const zv::Sprite* plate) {
    if (!plate) return;
    // The height as displayed: a plate 400 high at scale 1.5 counts as 600.
    const float plateHeight = plate->getContentSize().height * plate->getScaleY();
    toolBar_ = ToolBar::create(plate->getPositionY(), plateHeight);
    if (!toolBar_) {
        zv::log("game layer: the tool bar could not be built");
        return;
    }
    GameLayer* layer = &layer_;
    toolBar_->setShopOpener([layer](ToolType type) { layer->openToolPanel(type); });
    // Above the boards, so that a dragged tool shows over the stars.
    layer_.addChild(toolBar_, kToolBarZ);
}

void TouchRouter::listen() {
    // A second call without stopListening changes nothing; two registrations would handle each
    // touch twice.
    if (listener_) return;
    listener_ = zv::EventListenerTouchOneByOne::create();
    // The callbacks hold a bare pointer to the layer, so stopListening has to run before the layer
    // is destroyed.
    GameLayer* layer = &layer_;
    listener_->onTouchBegan = [layer](zv::Touch* t, zv::Event* e) {
        return layer->onTouchBegan(t, e);
    };
    listener_->onTouchMoved = [layer](zv::Touch* t, zv::Event* e) { layer->onTouchMoved(t, e); };
    listener_->onTouchEnded = [layer](zv::Touch* t, zv::Event* e) { layer->onTouchEnded(t, e); };
    listener_->onTouchCancelled = [layer](zv::Touch* t, zv::Event* e) {
        layer->onTouchCancelled(t, e);
    };
    zv::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        listener_.get(), kTouchPriority);
}

void TouchRouter::stopListening() {
    if (!listener_) return;
    // At shutdown the director may already be gone; then only the reference is dropped. Resetting
    // it lets listen register again.
    if (zv::Director* director = zv::Director::peekInstance()) {
        director->getEventDispatcher()->removeEventListener(listener_.get());
    }
    listener_.reset();
}

bool TouchRouter::pauseMenuOpen() const {
    const PauseMenu* menu = layer_.getPauseMenu();
    return menu && menu->isEnter();
}

bool TouchRouter::began(zv::Touch* touch) {
    if (pauseMenuOpen()) return true;
    const zv::Vec2 p = touch->getLocation();
    layer_.clearPrevGreyMatrix();
    // The board may be replaced by what it starts; it stays alive for this touch.
    const zv::RefPtr<StarMatrix> board = layer_.getStarMatrix();
    // Tested before the icons, so that no tool can be armed and no shop opened on a finished
    // level.
    if (board && board->isMatrixEnded()) {
        if (toolBar_) toolBar_->disarmAll();
        return true;
    }
    // A touch on a tool's icon does not count as play: the idle hint keeps counting.
    if (toolBar_ && toolBar_->tapSlotAt(p)) return true;
    if (board) {
        // With a tool armed the touch never reaches onTouch, even when the board refuses the tool,
        // so a missed tool does not also play a star.
        if (!toolBar_ || !toolBar_->hasArmed()) {
            board->onTouch(p);
            layer_.clearPrevGreyMatrix();
        } else {
            toolTaken(toolBar_->useFirstArmed(board.get(), p));
        }
    }
    layer_.resetIdle();
    return true;
}

void TouchRouter::moved(zv::Touch* touch) {
    if (!toolBar_ || pauseMenuOpen()) return;
    toolBar_->dragTo(touch->getLocation());
}

void TouchRouter::ended(zv::Touch* touch) {
    if (!toolBar_ || pauseMenuOpen()) return;
    const zv::RefPtr<StarMatrix> board = layer_.getStarMatrix();
    // The touch that armed a tool ends here too. Without a move in between, the tool is not tried
    // and stays armed; after a move it is tried where the finger lifts.
    toolTaken(toolBar_->releaseAt(board.get(), touch->getLocation()));
}

void TouchRouter::cancelled() {
    // Not held back by the pause menu, so a drag cut short still puts its image away.
    if (toolBar_) toolBar_->cancelDrag();
}

void TouchRouter::toolTaken(bool taken) {
    if (taken) layer_.clearPrevGreyMatrix();
}
