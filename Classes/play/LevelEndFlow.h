// A level's end as the game layer runs it: the reward bar with the stars left and their bonus,
// then the bonus and the board's decision in one commit, and the stored end of a game.
#pragma once

class GameLayer;
class StarMatrix;
namespace zv {
class LabelAtlas;
class Sprite;
}  // namespace zv

// The reward bar is a child of the layer, which keeps it alive.
class LevelEndFlow {
public:
    // Action tag of the reward bar's flight.
    static constexpr int kRewardTag = 200;

    explicit LevelEndFlow(GameLayer& layer) : layer_(layer) {}

    void buildRewardBar();
    // With `show`, the bar flies in with the stars left and their bonus, then out, then the
    // bonus is added and the board decides. Without `show` only an ended board whose end is not
    // being shown yet starts it (with no stars counted). Once per end.
    void showReword(bool show, int left);
    // A checkpoint of the store; during a decision it waits for the decision's commit.
    void checkpoint();
    // Game over once the boards are gone: the music, the stored end of the game, the event.
    void endGame();

    zv::Sprite* rewardBar() const { return rewardBar_; }

private:
    // After the reward bar has flown out: the bonus, then the board's decision.
    void addBonusAndDecide(int left);

    GameLayer& layer_;
    zv::Sprite* rewardBar_ = nullptr;
    zv::Sprite* leftLabel_ = nullptr;
    zv::LabelAtlas* leftNumber_ = nullptr;
    zv::Sprite* rewardLabel_ = nullptr;
    zv::LabelAtlas* rewardNumber_ = nullptr;
    // The reward bar is showing an end; the bonus and the decision follow once per end.
    bool rewardShowing_ = false;
    // A level's decision runs inside the commit of its bonus; checkpoints asked for meanwhile
    // wait for that commit.
    bool deciding_ = false;
    bool checkpointDue_ = false;
};
