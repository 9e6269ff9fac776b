// One cell's star: its colour code, its flags and grid indexes, its overlays and its glide.
#pragma once

#include <string>

#include "platform/base/Geometry.h"
#include "platform/base/Ref.h"
#include "platform/scene/Sprite.h"

// The kinds of tools; the values are part of saved and shared data. Every star on the board
// carries ToolNone; the other values name the tool bar's tools and the rewards.
enum ToolType {
    ToolNone = 0,
    // The tool that recolours one star.
    ToolMissile = 1,
    ToolCross = 2,
    ToolBomb = 3,
    ToolSameColor = 4,
    // A reward kind only.
    ToolGold = 5,
};

// A sprite showing the frame of its colour code (getImage). The star keeps its plain code under
// the ice overlay (tag kIceTag): a star is iced exactly while it has that child. The grey overlay
// of a frozen star carries no tag, so it never makes a star iced.
//
// The rules never look at where a star is drawn: the displayed position trails the destination
// by a few frames while the star glides (updatePosition), and taps use the grid cell.
class Star : public zv::Sprite {
public:
    // The ice overlay's tag.
    static constexpr int kIceTag = 10;
    // The hint pulse's action tag.
    static constexpr int kTipEffectTag = 1000;
    // perColor of a star that was never frozen.
    static constexpr int kNoPerColor = 10;
    // Units a star glides per frame, down and to the left.
    static constexpr float kGlideStep = 12;

    // A star showing getImage(color), with its selection and light overlays hidden and its
    // twinkle started. Only a failed sprite initialisation gives nullptr.
    static Star* create(int color);
    bool initWithColor(int color);

    // The frame of a colour code; "" for a code outside 0 to 8 (the star then shows nothing).
    static std::string getImage(int color);
    // Cell size: 65 on a phone, 62 otherwise (the rules and the touch mapping depend on it).
    static int getStarWith();
    static int getStarHeight();

    // The code only; the picture stays (setFrame changes it).
    int getColor() const { return color_; }
    void setColor(int color) { color_ = color; }
    // Node tinting stays reachable beside the code.
    using zv::Sprite::setColor;

    // Shows another frame, deselects the star and ends its twinkle.
    void setFrame(const std::string& frameName);
    // A plain code 0 to 4 takes its frame and code; any other value keeps both. Either way the
    // star is deselected and its twinkle ends.
    void changeColor(int color);
    // Freezes the star: code 5 under the grey overlay, no twinkle. The caller saves the plain
    // colour in perColor first.
    void grey();
    bool isGrey() const;
    // True while the ice overlay is this star's child, however it was taken off.
    bool isIce() const { return ice_ && ice_->getParent() == this; }
    // Adds the ice overlay (once; a star already iced keeps its one overlay).
    void addIce();
    // Takes the ice overlay off, if the star has one.
    void removeIce();

    // Ignored on a grey star.
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    bool isTipSelected() const { return tipSelected_; }
    void setTipSelected(bool tipSelected) { tipSelected_ = tipSelected; }

    // The hint pulse (tag kTipEffectTag): five times scale 0.5, 1.1, 1.0, 0.5 s each. A pulse
    // already running is replaced, so two pulses never fight over the scale. With reduced motion
    // the star dims and brightens in the same rhythm instead.
    void showTipEffect();
    // Ends the pulse and puts the scale back to 1.0 and the opacity to full.
    void stopTipEffect();

    // The twinkle of the light overlay: after a pause drawn once (1 to 30 s), again and again
    // a small light flares at a random point of the star. Not on a grey star.
    void playLightEffect();

    // The point the star glides toward, board-local.
    void setDesPosition(const zv::Vec2& position) { desPosition_ = position; }
    const zv::Vec2& getDesPosition() const { return desPosition_; }
    // One frame of the glide: each axis that is not at its destination steps 12 units down
    // (or left) and stops at the destination. A destination above or to the right is reached
    // in one step.
    void updatePosition();

    int getIndexI() const { return indexI_; }
    int getIndexJ() const { return indexJ_; }
    void setIndex_ij(int i, int j) {
        indexI_ = i;
        indexJ_ = j;
    }
    ToolType getToolType() const { return toolType_; }
    void setToolType(ToolType type) { toolType_ = type; }
    int getPerColor() const { return perColor_; }
    void setPerColor(int color) { perColor_ = color; }

    zv::Sprite* getSelectedSprite() const { return selectedSprite_; }
    zv::Sprite* getLightSprite() const { return lightSprite_; }

private:
    // Adds a full-size overlay of "ice.png" with its lower-left corner on the star's.
    zv::Sprite* addIceOverlay(int tag);
    void stopLight();

    int color_ = 0;
    int perColor_ = kNoPerColor;
    zv::Vec2 desPosition_;
    bool selected_ = false;
    bool tipSelected_ = false;
    int indexI_ = 0;
    int indexJ_ = 0;
    ToolType toolType_ = ToolNone;
    // Children of the star; they live and die with it.
    zv::Sprite* selectedSprite_ = nullptr;
    zv::Sprite* lightSprite_ = nullptr;
    // The last ice overlay added. The board asks isIce of every star several times a tap, so
    // the star keeps its overlay at hand instead of searching its children by tag; the overlay
    // being a child stays the truth.
    zv::RefPtr<zv::Sprite> ice_;
};
