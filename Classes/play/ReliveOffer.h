// The continue offer of a lost level: continue after a video, continue for diamonds, or give
// up; the game layer opens it and answers its buttons here.
#pragma once

class BossFight;
class GameLayer;
class GamePanels;
class ReliveLayer;

class ReliveOffer {
public:
    // A continue for diamonds costs this many.
    static constexpr int kReliveDiamonds = 10;
    static constexpr int kReliveZ = 15;

    ReliveOffer(GameLayer& layer, GamePanels& panels, BossFight& boss)
        : layer_(layer), panels_(panels), boss_(boss) {}

    // The offer comes on among the layer's panels, with the sound of a close or a far miss.
    // Without it the player could never leave the frozen board: the game is over at once.
    void open();
    void close();
    bool isOpen() const { return reliveLayer_ != nullptr; }
    ReliveLayer* layer() const { return reliveLayer_; }

    // "diamond_relive": a rewarded video; its end continues the level.
    void onVideo();
    // "Button_3": the diamonds continue the level; with fewer the diamond shop opens and the
    // offer stays.
    void onDiamonds();
    // "close": the game is over.
    void onClose();

private:
    GameLayer& layer_;
    GamePanels& panels_;
    BossFight& boss_;
    ReliveLayer* reliveLayer_ = nullptr;
};
