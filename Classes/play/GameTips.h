// The tips over the board: the link tip (size and points of the group just cleared) and the
// percent tip (the share of players the running score beats).
#pragma once

class ToolBar;
namespace zv {
class LabelAtlas;
class Node;
class Sprite;
}  // namespace zv

// Builds its nodes as children of the layer it is given; the layer keeps them alive.
class GameTips {
public:
    explicit GameTips(zv::Node& layer) : layer_(layer) {}

    void build();
    // On a tablet the percent tip rests in the free band under the tool bar.
    void placePercentTipBelow(const ToolBar* toolBar);
    // The link tip shows n and its points; never on a boss level.
    void updateBeatTip(bool show, int n);
    // At every score refresh: the percent tip pops at 5 %, then again at the first multiple of
    // 5 reached after a multiple of 6.
    void updatePercentTip();

    zv::Sprite* linkTip() const { return linkTip_; }
    zv::Sprite* percentCaption() const { return percentCaption_; }
    zv::LabelAtlas* percentNumber() const { return percentNumber_; }
    zv::Sprite* percentSign() const { return percentSign_; }

private:
    zv::Node& layer_;
    zv::Sprite* linkTip_ = nullptr;
    zv::LabelAtlas* linkCount_ = nullptr;
    zv::LabelAtlas* linkPoints_ = nullptr;
    zv::Sprite* percentCaption_ = nullptr;
    zv::LabelAtlas* percentNumber_ = nullptr;
    zv::Sprite* percentSign_ = nullptr;
    bool percentShown_ = false;
};
