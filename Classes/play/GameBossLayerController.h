// The boss of a boss level: its figure, blood bar and animations, and the damage it has taken.
#pragma once

#include <functional>

#include "platform/base/Geometry.h"
#include "platform/scene/Scene.h"
#include "rules/LevelRules.h"

namespace zv {
class Node;
class ParticleSystem;
class Sprite;
}  // namespace zv

// Built by the game layer at the first boss level of a scene and kept, moved out of sight, for
// the rest of it. Every fight starts full (onGameStart), takes bullets (onAttrackBoss) and ends
// with the boss destroyed once the damage reaches the hit points, or alive when the level ends.
// Hits while the layer is off the screen or after the boss's death change nothing.
//
// The boss never stands over the stars, where the player taps, nor under the score panel: it
// rests and enters in the room between the two (or beside the board, where a wide screen has
// more room there), fitted to it. Which of the two figures fights follows the level, so a
// continue of a boss level meets the boss it lost to.
class GameBossLayerController : public zv::Layer {
public:
    static constexpr int kHitPoints = LevelRules::kBossHitPoints;
    // Action tags of the idle loops.
    static constexpr int kBobTag = 300;
    static constexpr int kHandTag = 301;
    static constexpr int kHand2Tag = 302;
    // Z order of the burst emitter on the figure.
    static constexpr int kParticleZ = 100;
    // Action tags of the entrance (on the figure) and of the defeat banner's showing.
    static constexpr int kEntranceTag = 305;
    static constexpr int kBannerTag = 306;

    // The figure of the boss of a level (1-based number): "boss" or "boss2", one after the other.
    static const char* figureForLevel(int levelNumber);

    // Nothing when the layout "Boss.csb" cannot be built.
    static GameBossLayerController* create();
    bool init() override;

    void onEnter() override;
    void onExit() override;

    // A new fight: full bar, a figure picked at random, the show animation, then the idle loop.
    // Only while the layer is on the screen. A fight resumed starts from the damage it had
    // taken (`damage`), its bar drawn to match.
    void onGameStart(int damage = 0);
    // While held, a fight that starts keeps its figure and blood bar out of sight and its show
    // waiting for the release: the show grows the figure to five times its size, and must not
    // play over a panel. The fight itself (damage, death, the figure drawn) starts on time.
    void holdEntrance(bool held) { entranceHeld_ = held; }
    // Ends the hold; a fight waiting for its show gets it now.
    void releaseEntrance();
    bool isEntranceWaiting() const { return entranceWaiting_; }
    // The level's fight has begun: no damage, alive (the show follows with onGameStart).
    void prepareFight();
    // The figure is still coming on.
    bool isEntering() const;
    // A bullet of `value` hit the boss.
    void onAttrackBoss(int value);
    bool bossIsDeath() const { return death_; }
    bool isEnter() const { return entered_; }
    // The boss's death: idle loop stopped, explosion, death flag, and the defeat moment: the
    // blood bar's cloud leaves and a "BOSS DEFEATED!" banner shows for 1.55 s.
    void onGameOver();

    // Presentation steps.
    void reset();
    void resetBoss();
    void initalBoss();
    // Adds `value` to the damage and draws what is left of the hit points.
    void updateBloodBar(int value);
    void setHurtBossVisible(bool visible);
    void playBossShowEffect(std::function<void()> callback);
    void playAttrackEffect();
    void playBossActiveEffect();
    void stopBossActiveEffect();
    void playBossDeathEffect();
    void playBombEffect();
    void initBossBombParticleSystem();

    int getDamage() const { return damage_; }
    float getBossScale() const { return bossScale_; }
    zv::Vec2 getRestPosition() const { return {restX_, restY_}; }
    zv::Node* getBoss() const { return boss_; }
    zv::Sprite* getBloodPlate() const { return bloodPlate_; }
    zv::Sprite* getBloodBar() const { return bloodBar_; }
    zv::Node* getCloud() const { return cloud_; }
    zv::Sprite* getBanner() const { return banner_; }
    zv::ParticleSystem* getParticles() const { return particles_; }
    // The share of the hit points the bar shows, 0 to 1.
    float getBloodShare() const;

protected:
    GameBossLayerController() = default;

private:
    zv::Node* layout_ = nullptr;
    zv::Sprite* bloodPlate_ = nullptr;
    zv::Sprite* bloodBar_ = nullptr;
    zv::Node* boss_ = nullptr;
    zv::Node* head_ = nullptr;
    zv::Node* hand_ = nullptr;
    zv::Node* hand2_ = nullptr;
    zv::Node* hurtHead_ = nullptr;
    zv::Node* hurtHand_ = nullptr;
    zv::Node* hurtHand2_ = nullptr;
    zv::Node* hurtBody_ = nullptr;
    zv::ParticleSystem* particles_ = nullptr;
    zv::Node* cloud_ = nullptr;
    zv::Sprite* banner_ = nullptr;
    // Where the figure rests during the fight (layout space), and the cloud and the banner: in
    // the room between the board and the score panel, or the figure beside the board.
    void placeInRoom();
    // The figure's parts around its origin, at scale 1 and at rest.
    zv::Rect figureExtent() const;
    // The figure and its blood bar come on with the show animation.
    void playEntrance();
    // The cloud back in its place for a new fight, shown or not.
    void resetCloud(bool visible);
    void playDefeatMoment();

    float restX_ = 0, restY_ = 0;
    float bossScale_ = 1;
    // The largest scale of the screen's class, before fitting the figure to the room.
    float classScale_ = 1;
    float cloudScale_ = 0.8f;
    float cloudX_ = 0, cloudY_ = 0, cloudRise_ = 0;
    float bannerScale_ = 1;
    bool entered_ = false;
    bool entranceHeld_ = false;
    bool entranceWaiting_ = false;
    int damage_ = 0;
    bool death_ = false;
    // The bar's texture rectangle at the first update; every later width is a share of it.
    bool barRectTaken_ = false;
    zv::Rect barRect_;
};
