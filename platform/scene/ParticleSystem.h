// Particle effects: bursts and streams of small tinted pictures, from `.plist` descriptions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/Node.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SpriteFrame.h"

namespace zv {

// Reads the standard particle property list (maxParticles, duration, emitterType, angle, speed,
// gravityx/y, particleLifespan, start/finish sizes and colours with their variances, the radius
// mode's maxRadius/minRadius/rotatePerSecond, blendFuncSource/Destination, textureFileName, …);
// every setter below changes one of those properties.
//
// Each "variance" widens its value to value ± variance, drawn uniformly. The draws come from the
// system's own generator, seeded per system in creation order, so a run is reproducible and the
// game's own random sequence is left alone. Colours are on the 0–1 scale; larger values act as
// 1. A duration of kDurationInfinity emits until stopSystem(); otherwise the system stops
// emitting after its duration, and with auto-remove it leaves its parent once its last
// particle has died.
class ParticleSystem : public Node {
public:
    static constexpr float kDurationInfinity = -1;
    // A finish size of kStartSizeEqualToEndSize keeps each particle at its start size; a
    // minRadius of kStartRadiusEqualToEndRadius keeps the radius constant.
    static constexpr float kStartSizeEqualToEndSize = -1;
    static constexpr float kStartRadiusEqualToEndRadius = -1;

    enum class Mode { Gravity, Radius };
    // Free: particles stay where they were emitted when the emitter moves. Relative: they follow
    // the emitter's parent. Grouped: they move with the emitter.
    enum class PositionType { Free, Relative, Grouped };

    // A system described by a particle file (found through the search folders). A missing or
    // broken file is logged and gives a system that emits nothing, never nullptr.
    static ParticleSystem* create(const std::string& plistFile);
    // An empty system with room for `count` particles, to be set up in code.
    static ParticleSystem* createWithTotalParticles(int count);
    // A ready burst: every particle leaves at once from the centre in all directions and fades
    // out; the game sets its picture, sizes, colours, life and gravity.
    static ParticleSystem* createExplosion(int count);

    bool initWithFile(const std::string& plistFile);
    bool initWithTotalParticles(int count);

    // Life.
    void resetSystem();
    void stopSystem();
    bool isActive() const { return active_; }
    bool isFull() const { return count_ >= total_; }
    int getParticleCount() const { return count_; }
    void setAutoRemoveOnFinish(bool remove) { autoRemove_ = remove; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    void setRandomSeed(uint64_t seed);

    // Emitter.
    void setTotalParticles(int count);
    int getTotalParticles() const { return total_; }
    void setDuration(float d) { duration_ = d; }
    float getDuration() const { return duration_; }
    void setEmissionRate(float perSecond) { emissionRate_ = perSecond; }
    float getEmissionRate() const { return emissionRate_; }
    void setEmitterMode(Mode m) { mode_ = m; }
    Mode getEmitterMode() const { return mode_; }
    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType getPositionType() const { return positionType_; }
    void setSourcePosition(const Vec2& p) { sourcePosition_ = p; }
    const Vec2& getSourcePosition() const { return sourcePosition_; }
    void setPosVar(const Vec2& v) { posVar_ = v; }
    const Vec2& getPosVar() const { return posVar_; }

    // Particles.
    void setLife(float s) { life_ = s; }
    float getLife() const { return life_; }
    void setLifeVar(float s) { lifeVar_ = s; }
    void setAngle(float degrees) { angle_ = degrees; }
    float getAngle() const { return angle_; }
    void setAngleVar(float degrees) { angleVar_ = degrees; }
    void setStartSize(float s) { startSize_ = s; }
    float getStartSize() const { return startSize_; }
    void setStartSizeVar(float s) { startSizeVar_ = s; }
    void setEndSize(float s) { endSize_ = s; }
    float getEndSize() const { return endSize_; }
    void setEndSizeVar(float s) { endSizeVar_ = s; }
    void setStartSpin(float degrees) { startSpin_ = degrees; }
    void setStartSpinVar(float degrees) { startSpinVar_ = degrees; }
    void setEndSpin(float degrees) { endSpin_ = degrees; }
    void setEndSpinVar(float degrees) { endSpinVar_ = degrees; }
    void setStartColor(const Color4F& c) { startColor_ = c; }
    const Color4F& getStartColor() const { return startColor_; }
    void setStartColorVar(const Color4F& c) { startColorVar_ = c; }
    void setEndColor(const Color4F& c) { endColor_ = c; }
    const Color4F& getEndColor() const { return endColor_; }
    void setEndColorVar(const Color4F& c) { endColorVar_ = c; }

    // Gravity mode.
    void setGravity(const Vec2& g) { gravity_ = g; }
    const Vec2& getGravity() const { return gravity_; }
    void setSpeed(float s) { speed_ = s; }
    float getSpeed() const { return speed_; }
    void setSpeedVar(float s) { speedVar_ = s; }
    void setRadialAccel(float a) { radialAccel_ = a; }
    void setRadialAccelVar(float a) { radialAccelVar_ = a; }
    void setTangentialAccel(float a) { tangentialAccel_ = a; }
    void setTangentialAccelVar(float a) { tangentialAccelVar_ = a; }
    void setRotationIsDir(bool b) { rotationIsDir_ = b; }

    // Radius mode.
    void setStartRadius(float r) { startRadius_ = r; }
    void setStartRadiusVar(float r) { startRadiusVar_ = r; }
    void setEndRadius(float r) { endRadius_ = r; }
    void setEndRadiusVar(float r) { endRadiusVar_ = r; }
    void setRotatePerSecond(float degrees) { rotatePerSecond_ = degrees; }
    void setRotatePerSecondVar(float degrees) { rotatePerSecondVar_ = degrees; }

    // Look. The picture may be a texture, a sheet frame or a name (frame, else file).
    void setTexture(Texture* texture);
    void setDisplayFrame(SpriteFrame* frame);
    void setTextureName(const std::string& name);
    Texture* getTexture() const;
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    // One particle's state, for tests and tools.
    struct Particle {
        Vec2 pos;       // relative to the emitter
        Vec2 startPos;  // the emitter's origin when it was emitted (see PositionType)
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        Vec2 dir;  // gravity mode: velocity
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;  // radius mode
    };
    const std::vector<Particle>& getParticles() const { return particles_; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld, float opacity,
              Color3B color) override;

private:
    bool readPlist(const std::string& plistFile);
    void addParticle();
    float random11();  // uniform in [-1, 1]
    Vec2 emitterOrigin() const;

    std::vector<Particle> particles_;  // the live ones, count_ of them
    int count_ = 0;
    int total_ = 0;
    bool active_ = true;
    bool autoRemove_ = false;
    bool removing_ = false;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    uint64_t rng_ = 0;

    float duration_ = kDurationInfinity;
    float emissionRate_ = 0;
    Mode mode_ = Mode::Gravity;
    PositionType positionType_ = PositionType::Free;
    Vec2 sourcePosition_, posVar_;
    float life_ = 1, lifeVar_ = 0;
    float angle_ = 90, angleVar_ = 0;
    float startSize_ = 8, startSizeVar_ = 0, endSize_ = kStartSizeEqualToEndSize, endSizeVar_ = 0;
    float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;
    Color4F startColor_{1, 1, 1, 1}, startColorVar_{0, 0, 0, 0};
    Color4F endColor_{1, 1, 1, 0}, endColorVar_{0, 0, 0, 0};
    Vec2 gravity_;
    float speed_ = 0, speedVar_ = 0;
    float radialAccel_ = 0, radialAccelVar_ = 0, tangentialAccel_ = 0, tangentialAccelVar_ = 0;
    bool rotationIsDir_ = false;
    float startRadius_ = 0, startRadiusVar_ = 0, endRadius_ = kStartRadiusEqualToEndRadius,
          endRadiusVar_ = 0;
    float rotatePerSecond_ = 0, rotatePerSecondVar_ = 0;

    RefPtr<SpriteFrame> frame_;
    BlendFunc blend_ = BlendFunc::ADDITIVE;
    bool loggedNoTexture_ = false;
};

}  // namespace zv
