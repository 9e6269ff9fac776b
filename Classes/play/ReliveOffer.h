// The continue offer of a lost level: continue after a video, continue for diamonds, or give
// up; the game layer opens it, answers its buttons and makes the continue here.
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
    // Action tag, on the layer, of the continue's wait after a video.
    static constexpr int kReliveTag = 201;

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

    // The continue after a watched video: 0.5 s later the level restarts with the score it
    // began with.
    void continueAfterVideo();
    // A continue of the lost level: the level restarts with the score it began with, in a new
    // game scene that takes this one's place. With `paid` the diamonds are spent in the same
    // store transaction as the new scene's save, and nothing happens when they are not there.
    void continueInNewScene(bool paid);
    // The game has moved on to a continue's new scene: leaving the layer saves nothing, since
    // the lost board must not overwrite the new scene's fresh one.
    bool continued() const { return continued_; }

private:
    GameLayer& layer_;
    GamePanels& panels_;
    BossFight& boss_;
    ReliveLayer* reliveLayer_ = nullptr;
    bool continued_ = false;
};
