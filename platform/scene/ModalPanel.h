// A panel over a screen that has to be answered before the screen beneath it works again.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/scene/LayoutReader.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"

namespace zv {

// What every such panel shares, so that each one behaves the same way:
// - a dim backdrop stretched over the whole screen (past the design area on a wide one), under
//   everything the panel shows;
// - a touch blocker: while the panel is shown, a touch that none of its own controls takes goes
//   no further, whatever is drawn beneath (a screen's buttons, the board);
// - a parking place beside the screen, where a panel built once waits until it is opened;
// - look-up of a layout's named children, with a line naming the panel, the layout and the
//   child when a damaged layout lacks one;
// - the back key: the topmost panel shown answers it with its own way out (close, cancel).
//
// A panel is shown while it is visible, part of the running scene and on screen (its x closer
// to 0 than the screen's width); a panel may define more (one of two views, a flag of its own).
// The blocker follows drawing order: it is heard after the panel's own controls and before
// anything drawn under the panel, so a panel must be drawn above what it covers.
class ModalPanel : public Layer {
public:
    // Where the panel waits while it is closed.
    enum class Parking { Left, Right };

    // A plain panel (for one built when opened and removed when closed).
    static ModalPanel* create();
    bool init() override;

    // `picture` over the whole screen beneath `parent` (this panel when nullptr), whose origin
    // lies `raise` above the screen's bottom, at z-order `z` of the parent, with `opacity`.
    Sprite* addBackdrop(const std::string& picture, Node* parent = nullptr, float raise = 0,
                        int z = 0, uint8_t opacity = 255);

    // A title ribbon across the top edge of `plate` (a child of this panel), drawn above it.
    Sprite* addTitle(const std::string& picture, Sprite* plate);

    // A further blocker on another node of the panel (a view of it drawn elsewhere, or moved
    // apart from the rest), live while `shown` says so.
    void blockTouchesOn(Node* view, std::function<bool()> shown);

    // Left by default, the visible screen's width away (0: that width).
    void setParking(Parking side, float distance = 0);
    float parkingDistance() const;
    // Coming on, the panel fades in and grows to its size (kMotionSeconds); it counts as shown
    // from the moment it starts coming in, and its buttons work at once. Going off, it fades
    // and shrinks (kCloseSeconds) and then parks; it counts as closed from the moment it starts
    // going, and while it goes it takes every touch (its buttons and the screen beneath hear
    // none). Without motion (the query answers false) it comes at once and is gone from sight
    // at once, but takes the touches for kCloseSeconds all the same, so that the game plays
    // the same with and without motion. Without a query (a bare engine), or outside the
    // running scene, it is there, or parked, at once.
    void moveOnScreen();
    void moveOffScreen();
    // On its way out (see moveOffScreen).
    bool isClosing() const { return closing_; }
    // Whether the node lies in a panel on its way out, whose buttons take no touch.
    static bool isInClosingPanel(const Node* node);
    // Whether any panel under `root` is on its way out.
    static bool anyClosing(Node* root);
    // Visible, within a screen's width of x = 0, and not on its way out.
    virtual bool isOnScreen() const;
    // Whether panels move as they come and go; by default (no query) they do not. The game
    // answers with the player's wish for less motion.
    static void setMotionQuery(std::function<bool()> moves);
    static bool panelsMove();
    // While it grows or shrinks, its backdrops keep covering the screen as they do at its size.
    void holdBackdrops();
    // How long a panel takes to come in or go out.
    static constexpr float kMotionSeconds = 0.25f;
    // The scale a panel grows from, and shrinks to as it goes.
    static constexpr float kMotionScale = 0.85f;
    // How long a panel takes to go out.
    static constexpr float kCloseSeconds = 0.2f;

    // What the blocker and the back key ask: on screen and in the running scene by default.
    virtual bool isModalShown() const;
    // The back key reached this panel as the topmost one shown: it takes its own way out. The
    // handler set here is used by default; without one the key is taken and nothing happens,
    // since nothing beneath a modal panel is meant to hear it.
    virtual void onBackKey();
    void setBackHandler(std::function<void()> handler) { backHandler_ = std::move(handler); }

    // Panels stack: one opened over another (a shop over the tool shop, over the relive offer)
    // hides the one beneath while it is shown, so that one dim, one title and one close button
    // are seen, and the one beneath comes back as it was when the one above goes. How much of
    // this panel a shown panel with a dim drawn above it hides: 0 none, 1 all (partly while
    // the one above fades in or out).
    float coveredBy() const;
    // A dim of its own over the whole screen: what hides the panels beneath.
    bool dimsTheScreen() const { return !backdrops_.empty(); }
    void visit(Renderer* renderer, const AffineTransform& parentToWorld, float parentOpacity,
               Color3B parentColor) override;

    // The topmost panel shown under `root` in drawing order, or nullptr.
    static ModalPanel* topmost(Node* root);
    // Gives the back key to the topmost panel shown under `root`; false when there is none.
    static bool backToTopmost(Node* root);

    // The panel's name in log lines ("tool shop") and the layout its children come from.
    void setLayoutName(const std::string& panel, const std::string& file);
    // A child named `name` of `parent`, or nullptr (with a line) when there is none or it is not
    // a T. `file` names another layout than the panel's own.
    template <typename T>
    T* child(Node* parent, const std::string& name, const char* file = nullptr) const {
        return findChild<T>(parent, panelName_, file ? std::string(file) : layoutFile_, name);
    }
    // The same for any layout: "<panel>: "<file>" has no <name>".
    template <typename T>
    static T* findChild(Node* parent, const std::string& panel, const std::string& file,
                        const std::string& name) {
        T* node = parent ? findByName<T>(parent, name) : nullptr;
        if (!node) logMissing(panel, file, name);
        return node;
    }

protected:
    ModalPanel() = default;

private:
    static void logMissing(const std::string& panel, const std::string& file,
                           const std::string& name);
    // The most a shown panel with a dim drawn above hides of this one, and the child of this
    // one that holds that panel (nullptr when it lies elsewhere).
    struct Cover {
        float amount = 0;
        Node* inside = nullptr;
    };
    Cover cover() const;
    void addBlocker(Node* view, std::function<bool()> shown);
    void stopMotion();
    void restoreLooks();
    void keepBackdropLooks();
    void park();
    void finishClosing();

    Parking parking_ = Parking::Left;
    float parkingDistance_ = 0;
    std::function<void()> backHandler_;
    std::string panelName_ = "panel";
    std::string layoutFile_;
    std::vector<RefPtr<Sprite>> backdrops_;
    struct Held {
        RefPtr<Sprite> backdrop;
        Vec2 position;
        float scaleX, scaleY;
    };
    std::vector<Held> held_;
    bool closing_ = false;
    Node* shield_ = nullptr;
};

}  // namespace zv
