/*
 * Simulates particles and draws them as textured quads. Creation seeds the system's generator and
 * sizes the particle pool, then either a property list or the setters fill in the emission
 * settings. Entering the scene schedules update(), which emits new particles, then ages and moves
 * the live ones, and finally may queue the node's own removal; draw() turns the live ones into one
 * batch of world-space quads. The steps share particles_, whose first count_ slots are live, with
 * count_ never above total_. Most settings are copied into a particle when it is emitted, so
 * changing them affects later particles only, while gravity_, mode_ and positionType_ are read
 * afresh for live ones.
 */
#include "platform/scene/ParticleSystem.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/action/InstantActions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/SafeNumber.h"
#include "platform/base/Log.h"
#include "platform/scene/Plist.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/SpriteFrame.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/scene/Texture.h"
#include "platform/scene/TextureCache.h"

namespace zv {
namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180.0f;
// Files from some editors hold far more than any effect needs; beyond this a file is refused.
constexpr int kMaxParticles = 10000;

// The counter is incremented before use and the mixing steps map only 0 to 0, so the first seed is
// already nonzero, which the generator in random11() depends on.
uint64_t nextSeed() {
    static uint64_t counter = 0;
    // SplitMix64 of a counter: distinct, well-spread seeds in creation order.
    uint64_t z = (++counter) * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Keeps the trailing slash so that a file name can be appended directly: "fx/fire.plist" gives
// "fx/", and a path without a slash gives an empty string.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* p = new ParticleSystem();
    p->initWithFile(plistFile);
    p->autorelease();
    return p;
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int count) {
    auto* p = new ParticleSystem();
    p->initWithTotalParticles(count);
    p->autorelease();
    return p;
}

// The rate is taken from the clamped total, so the whole pool fits in the 0.1 s duration: 50
// particles give 500 per second. An angle of 90 ± 360 degrees spans two full turns, so all
// directions are equally likely.
ParticleSystem* ParticleSystem::createExplosion(int count) {
    ParticleSystem* p = createWithTotalParticles(count);
    p->setDuration(0.1f);
    p->setEmissionRate(static_cast<float>(p->getTotalParticles()) / 0.1f);
    p->setAngle(90);
    p->setAngleVar(360);
    p->setSpeed(80);
    p->setSpeedVar(40);
    p->setLife(1.0f);
    p->setLifeVar(0.3f);
    p->setStartSize(12);
    p->setStartSizeVar(4);
    p->setEndSize(kStartSizeEqualToEndSize);
    p->setStartColor(Color4F(1, 1, 1, 1));
    p->setEndColor(Color4F(1, 1, 1, 0));
    return p;
}

// The default rate just keeps the pool full: 100 particles living 2 s need 50 per second. It is
// computed here once, so a later setLife() or setTotalParticles() does not adjust it.
bool ParticleSystem::initWithTotalParticles(int count) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    rng_ = nextSeed();
    setTotalParticles(count);
    emissionRate_ = life_ > 0 ? total_ / life_ : 0;
    return true;
}

// Returns true even when the file fails. readPlist() may have stored some settings before failing,
// so the pool is emptied again, and the zero duration makes the system stop at the next update
// even after a resetSystem().
bool ParticleSystem::initWithFile(const std::string& plistFile) {
    initWithTotalParticles(0);
    if (!readPlist(plistFile)) {
        // Nothing to show: a quiet system that removes itself like a finished one would.
        setTotalParticles(0);
        active_ = false;
        duration_ = 0;
    }
    return true;
}

// Zero is replaced because an xorshift state of zero stays zero, and random11() would then return
// -1 on each call.
void ParticleSystem::setRandomSeed(uint64_t seed) {
    rng_ = seed ? seed : 0x9E3779B97F4A7C15ull;
}

// Each call advances rng_, so the number and order of draws decide what every later particle looks
// like; adding a draw changes the rest of a seeded run.
float ParticleSystem::random11() {
    // xorshift64*: uniform enough for decoration, and independent of lrand48.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    // Shifting by 11 leaves 53 bits, as many as a double holds exactly, and the factor is 1 /
    // 2^53. A unit of 0.75 becomes 0.5; values just under 1 can round up to 1 as a float.
    uint64_t r = rng_ * 0x2545F4914F6CDD1Dull;
    double unit = static_cast<double>(r >> 11) * (1.0 / 9007199254740992.0);  // [0, 1)
    return static_cast<float>(unit * 2.0 - 1.0);
}

// Keeps particles_.size() equal to total_ and count_ within it. Shrinking drops the live particles
// in the slots cut off; a negative count gives an empty pool.
void ParticleSystem::setTotalParticles(int count) {
    total_ = std::clamp(count, 0, kMaxParticles);
    particles_.resize(static_cast<size_t>(total_));
    count_ = std::min(count_, total_);
}

// Fills the settings from the file and returns false when the system cannot be used. Settings are
// stored as they are read, so a false return can leave some changed, and the caller must
// neutralise the system. A missing picture is not a failure.
bool ParticleSystem::readPlist(const std::string& plistFile) {
    std::string path = FileUtils::getInstance().fullPathForFilename(plistFile);
    if (path.empty()) {
        logf("particle file \"%s\" not found", plistFile.c_str());
        return false;
    }
    std::string text;
    if (!FileUtils::readFile(path, &text)) {
        logf("particle file \"%s\" cannot be read", plistFile.c_str());
        return false;
    }
    Plist::Value root;
    std::string error;
    if (!Plist::parse(text, &root, &error)) {
        logf("particle file \"%s\" %s", plistFile.c_str(), error.c_str());
        return false;
    }
    if (!root.isDict()) {
        logf("particle file \"%s\" is not a dictionary", plistFile.c_str());
        return false;
    }
    // A missing key quietly takes the fallback; a key that is present but not a finite number is
    // logged first.
    auto num = [&](const char* key, float fallback) {
        double d;
        const Plist::Value* v = root.find(key);
        if (!v) return fallback;
        if (!Plist::readNumber(v, &d) || !std::isfinite(d)) {
            logf("particle file \"%s\": \"%s\" is not a number; %g is used", plistFile.c_str(), key,
                 fallback);
            return fallback;
        }
        return static_cast<float>(d);
    };
    auto color = [&](const char* prefix, Color4F fallback) {
        std::string p(prefix);
        return Color4F(num((p + "Red").c_str(), fallback.r), num((p + "Green").c_str(), fallback.g),
                       num((p + "Blue").c_str(), fallback.b),
                       num((p + "Alpha").c_str(), fallback.a));
    };
    // The range is checked before the conversion to int, and a missing key reads as 0 and is
    // refused. A fraction is cut off, so 12.7 gives 12.
    float maxParticles = num("maxParticles", 0);
    if (!(maxParticles >= 1) || maxParticles > kMaxParticles) {
        logf("particle file \"%s\": maxParticles %g is not from 1 to %d", plistFile.c_str(),
             maxParticles, kMaxParticles);
        return false;
    }
    setTotalParticles(static_cast<int>(maxParticles));
    angle_ = num("angle", 0);
    angleVar_ = num("angleVariance", 0);
    duration_ = num("duration", kDurationInfinity);
    // update() compares with kDurationInfinity exactly, so any negative duration has to be turned
    // into that one value.
    if (duration_ < 0) duration_ = kDurationInfinity;
    // GL enums: small whole numbers. A value beyond int is no factor, not a conversion.
    auto code = [&](const char* key, int fallback, int* out) {
        double d = fallback;
        const Plist::Value* v = root.find(key);
        // An unreadable value becomes NaN instead of keeping the fallback, so it is not mistaken
        // for a missing key.
        if (v && !Plist::readNumber(v, &d)) d = NAN;
        return SafeNumber::toInt(d, INT_MIN, INT_MAX, out);
    };
    int src = 0, dst = 0;
    BlendFunc blend;
    // Both factors are converted into a local first, so blend_ never receives a half-converted
    // pair.
    if (code("blendFuncSource", 770, &src) && code("blendFuncDestination", 1, &dst) &&
        BlendFunc::factorFromGL(src, &blend.src) && BlendFunc::factorFromGL(dst, &blend.dst))
        blend_ = blend;
    else
        logf("particle file \"%s\": the blend factors are not known GL factors; additive is used",
             plistFile.c_str());
    startColor_ = color("startColor", Color4F(1, 1, 1, 1));
    startColorVar_ = color("startColorVariance", Color4F(0, 0, 0, 0));
    endColor_ = color("finishColor", Color4F(1, 1, 1, 0));
    endColorVar_ = color("finishColorVariance", Color4F(0, 0, 0, 0));
    startSize_ = num("startParticleSize", 8);
    startSizeVar_ = num("startParticleSizeVariance", 0);
    endSize_ = num("finishParticleSize", kStartSizeEqualToEndSize);
    endSizeVar_ = num("finishParticleSizeVariance", 0);
    // The file's source position moves the node itself, not sourcePosition_, so a later
    // setPosition() by the caller replaces it.
    setPosition(num("sourcePositionx", 0), num("sourcePositiony", 0));
    posVar_ = Vec2(num("sourcePositionVariancex", 0), num("sourcePositionVariancey", 0));
    startSpin_ = num("rotationStart", 0);
    startSpinVar_ = num("rotationStartVariance", 0);
    endSpin_ = num("rotationEnd", 0);
    endSpinVar_ = num("rotationEndVariance", 0);
    int type = -1;
    if (!code("emitterType", 0, &type) || (type != 0 && type != 1)) {
        logf("particle file \"%s\": emitterType is neither 0 (gravity) nor 1 (radius)",
             plistFile.c_str());
        return false;
    }
    mode_ = type == 0 ? Mode::Gravity : Mode::Radius;
    gravity_ = Vec2(num("gravityx", 0), num("gravityy", 0));
    speed_ = num("speed", 0);
    speedVar_ = num("speedVariance", 0);
    radialAccel_ = num("radialAcceleration", 0);
    radialAccelVar_ = num("radialAccelVariance", 0);
    tangentialAccel_ = num("tangentialAcceleration", 0);
    tangentialAccelVar_ = num("tangentialAccelVariance", 0);
    bool dir = false;
    Plist::readBool(root.find("rotationIsDir"), &dir);
    rotationIsDir_ = dir;
    // The start radius comes from maxRadius and the end radius from minRadius, so particles
    // normally spiral inwards. Both modes' settings are read whichever mode the file selects.
    startRadius_ = num("maxRadius", 0);
    startRadiusVar_ = num("maxRadiusVariance", 0);
    endRadius_ = num("minRadius", kStartRadiusEqualToEndRadius);
    endRadiusVar_ = num("minRadiusVariance", 0);
    rotatePerSecond_ = num("rotatePerSecond", 0);
    rotatePerSecondVar_ = num("rotatePerSecondVariance", 0);
    int positionType = 0;
    if (!code("positionType", 0, &positionType))
        logf("particle file \"%s\": positionType is not a number from 0 to 2; 0 (free) is used",
             plistFile.c_str());
    // Any other number, such as 3, also falls to Free, without a log line.
    positionType_ = positionType == 1   ? PositionType::Relative
                    : positionType == 2 ? PositionType::Grouped
                                        : PositionType::Free;
    life_ = std::max(0.0f, num("particleLifespan", 1));
    lifeVar_ = num("particleLifespanVariance", 0);
    // Needs total_ and life_ to be set already: 200 particles living 4 s default to 50 per second.
    // A zero lifespan gives 0 here instead of a division by zero.
    emissionRate_ = num("emissionRate", life_ > 0 ? total_ / life_ : 0);
    if (!(emissionRate_ >= 0)) emissionRate_ = 0;

    // The name is looked up as a sheet frame first, then as a file beside the particle file, then
    // through the search folders.
    std::string textureName;
    Plist::readString(root.find("textureFileName"), &textureName);
    if (textureName.empty()) {
        logf(
            "particle file \"%s\" names no picture (embedded pictures are not read); its "
            "particles draw nothing",
            plistFile.c_str());
    } else if (SpriteFrame* f = SpriteFrameCache::getInstance().getSpriteFrameByName(textureName)) {
        setDisplayFrame(f);
    } else {
        // A picture beside the particle file wins over one of that name elsewhere.
        std::string beside = folderOf(path) + textureName;
        Texture* t = FileUtils::getInstance().fullPathForFilename(beside).empty()
                         ? TextureCache::getInstance().addImage(textureName)
                         : TextureCache::getInstance().addImage(beside);
        if (t) setTexture(t);
    }
    return true;
}

void ParticleSystem::setTexture(Texture* texture) {
    frame_ = texture ? SpriteFrame::createWithTexture(texture) : nullptr;
}

void ParticleSystem::setDisplayFrame(SpriteFrame* frame) {
    frame_ = frame;
}

// A name that yields no frame leaves the current picture in place.
void ParticleSystem::setTextureName(const std::string& name) {
    if (SpriteFrame* f = Sprite::findFrame(name)) frame_ = f;
}

Texture* ParticleSystem::getTexture() const {
    return frame_ ? frame_->getTexture() : nullptr;
}

// Live particles vanish at once because count_ drops to 0. The settings and rng_ are kept, so the
// next run continues the random sequence and does not repeat the last one.
void ParticleSystem::resetSystem() {
    active_ = true;
    removing_ = false;
    elapsed_ = 0;
    emitCounter_ = 0;
    count_ = 0;
}

// Only emission ends; live particles go on moving in update() until their time runs out.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Gives the emitter's place in the space its particles are pinned to: world for Free, the parent's
// for Relative, and a constant for Grouped, which needs no correction. addParticle() stores it and
// draw() subtracts the current one, so the position type must not change while particles are live.
Vec2 ParticleSystem::emitterOrigin() const {
    if (positionType_ == PositionType::Free) return convertToWorldSpace(Vec2());
    if (positionType_ == PositionType::Relative) return getPosition();
    return Vec2();
}

void ParticleSystem::addParticle() {
    if (count_ >= total_) return;
    Particle& p = particles_[static_cast<size_t>(count_++)];
    // The slot may still hold a dead particle, so all its fields are reset before the new values
    // go in.
    p = Particle();
    p.timeToLive = std::max(0.0f, life_ + lifeVar_ * random11());
    p.pos = Vec2(sourcePosition_.x + posVar_.x * random11(),
                 sourcePosition_.y + posVar_.y * random11());
    // The channels are drawn into variables first because C++ does not fix the order in which
    // arguments are evaluated, and that order would change a seeded run.
    auto vary = [&](const Color4F& c, const Color4F& v) {
        float r = c.r + v.r * random11(), g = c.g + v.g * random11();
        float b = c.b + v.b * random11(), a = c.a + v.a * random11();
        return Color4F(clamp01(r), clamp01(g), clamp01(b), clamp01(a));
    };
    Color4F start = vary(startColor_, startColorVar_);
    Color4F end = vary(endColor_, endColorVar_);
    p.color = start;
    // The deltas below are changes per second, so an alpha going from 1 to 0 over 2 s gets -0.5. A
    // lifetime of 0 would divide by zero; 1 stands in, and the particle dies in the same update
    // anyway.
    float ttl = p.timeToLive > 0 ? p.timeToLive : 1;
    p.deltaColor = Color4F((end.r - start.r) / ttl, (end.g - start.g) / ttl,
                           (end.b - start.b) / ttl, (end.a - start.a) / ttl);
    float startSize = std::max(0.0f, startSize_ + startSizeVar_ * random11());
    p.size = startSize;
    // The marker is tested before the variance is applied, so endSizeVar_ has no effect with it.
    // Other negative end sizes are raised to 0 unless the variance lifts them.
    if (endSize_ == kStartSizeEqualToEndSize) {
        p.deltaSize = 0;
    } else {
        float endSize = std::max(0.0f, endSize_ + endSizeVar_ * random11());
        p.deltaSize = (endSize - startSize) / ttl;
    }
    float startSpin = startSpin_ + startSpinVar_ * random11();
    float endSpin = endSpin_ + endSpinVar_ * random11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / ttl;
    p.startPos = emitterOrigin();
    float a = (angle_ + angleVar_ * random11()) * kDegToRad;
    if (mode_ == Mode::Gravity) {
        float s = speed_ + speedVar_ * random11();
        // Angles run counter-clockwise from the x axis: 90 degrees at speed 80 gives about (0,
        // 80), straight up.
        p.dir = Vec2(std::cos(a) * s, std::sin(a) * s);
        p.radialAccel = radialAccel_ + radialAccelVar_ * random11();
        p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * random11();
        // Rotation is clockwise while atan2 is counter-clockwise, hence the minus: a particle
        // heading up gets -90. It is set at emission only and does not follow a path that bends
        // later.
        if (rotationIsDir_) p.rotation = -std::atan2(p.dir.y, p.dir.x) / kDegToRad;
    } else {
        float startRadius = startRadius_ + startRadiusVar_ * random11();
        float endRadius = endRadius_ == kStartRadiusEqualToEndRadius
                              ? startRadius
                              : endRadius_ + endRadiusVar_ * random11();
        // update() computes pos from angle and radius before the first draw, so sourcePosition_
        // and posVar_ do not matter in this mode.
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / ttl;
        p.angle = a;
        // Despite its name, the field holds radians per second, as update() adds it straight to
        // the angle.
        p.degreesPerSecond = (rotatePerSecond_ + rotatePerSecondVar_ * random11()) * kDegToRad;
    }
}

void ParticleSystem::update(float dt) {
    if (active_ && emissionRate_ > 0) {
        // This is the number of seconds between two particles. At 50 per second it is 0.02, so a
        // dt of 0.05 emits two and carries 0.01 over to the next update.
        float rate = 1.0f / emissionRate_;
        // Time is not saved up while the pool is full; otherwise freed slots would be refilled in
        // a burst.
        if (count_ < total_) emitCounter_ += dt;
        while (count_ < total_ && emitCounter_ > 0 && emitCounter_ >= rate - 1e-6f) {
            addParticle();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        // Checked after emitting, so the last step still emits for its whole dt.
        if (duration_ != kDurationInfinity && elapsed_ >= duration_ - 1e-6f) stopSystem();
    } else if (active_ && duration_ != kDurationInfinity) {
        // A system with no emission rate still runs out its duration, so it can finish and be
        // auto-removed.
        elapsed_ += dt;
        if (elapsed_ >= duration_ - 1e-6f) stopSystem();
    }
    int i = 0;
    while (i < count_) {
        Particle& p = particles_[static_cast<size_t>(i)];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last live particle takes the dead one's slot.
            particles_[static_cast<size_t>(i)] = particles_[static_cast<size_t>(count_ - 1)];
            --count_;
            // i stays put because the particle just moved into this slot has not been stepped yet.
            // With three live and slot 0 dead, slot 2 moves to slot 0 and is stepped next.
            continue;
        }
        if (mode_ == Mode::Gravity) {
            Vec2 radial;
            float len = p.pos.length();
            // A particle exactly at the centre has no outward direction; skipping the division
            // leaves it with gravity alone.
            if (len > 0) radial = Vec2(p.pos.x / len, p.pos.y / len);
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + gravity_;
            // Velocity changes before position: with gravity (0, -100) and dt 0.1, a velocity of
            // (0, 80) becomes (0, 70) and the particle rises by 7.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The signs put angle 0 on the left: radius 10 gives (-10, 0), opposite to where the
            // same angle points in gravity mode.
            p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    // removing_ keeps later updates from queueing a second removal while the first is pending;
    // resetSystem() clears it.
    if (!active_ && count_ == 0 && autoRemove_ && !removing_ && getParent()) {
        // Removed by an action, not from inside this update, so the scheduler never steps a
        // node that is gone.
        removing_ = true;
        runAction(RemoveSelf::create());
    }
}

void ParticleSystem::draw(Renderer* renderer, const AffineTransform& nodeToWorld, float opacity,
                          Color3B color) {
    if (!renderer || count_ == 0) return;
    if (!frame_ || !frame_->getTexture()) {
        if (!loggedNoTexture_) {
            loggedNoTexture_ = true;
            log("particle system without a picture: its particles draw nothing");
        }
        return;
    }
    // The buffer is reused to avoid an allocation per draw, so its contents last only until the
    // next particle system draws on this thread.
    thread_local std::vector<TexturedQuad> quads;
    quads.clear();
    Tex2F uv[4];
    frame_->getTexCoords(false, false, uv);
    Rect source = frame_->getTexelRect();
    // Free and relative particles keep the place they were emitted from: they are offset by
    // how far the emitter has moved since, in the space they were emitted in.
    Vec2 origin = emitterOrigin();
    AffineTransform world = nodeToWorld;
    // nodeToWorld is the parent's transform times the node's own, so multiplying by the inverse of
    // the latter leaves the parent's.
    AffineTransform parentToWorld = nodeToWorld * getNodeToParentTransform().inverse();
    for (int i = 0; i < count_; ++i) {
        const Particle& p = particles_[static_cast<size_t>(i)];
        if (p.size <= 0) continue;
        Vec2 centre;
        if (positionType_ == PositionType::Free) {
            // An emitter that emitted at x = 100 and now stands at 130 puts a particle with pos.x
            // 5 at 135; adding 100 - 130 brings it back to 105.
            Vec2 here = world.apply(p.pos);
            centre = here + (p.startPos - origin);
        } else if (positionType_ == PositionType::Relative) {
            // The correction is made in the parent's space and only then taken to world space, so
            // particles follow the parent but not the emitter.
            Vec2 local = getNodeToParentTransform().apply(p.pos) + (p.startPos - origin);
            centre = parentToWorld.apply(local);
        } else {
            centre = world.apply(p.pos);
        }
        float half = p.size / 2;
        // Rotation is in clockwise degrees, while the formula below turns counter-clockwise in
        // radians.
        float r = -p.rotation * kDegToRad;
        float c = std::cos(r), s = std::sin(r);
        // Corner k is paired with uv[k], so this order has to match the one getTexCoords() fills
        // in.
        const Vec2 corner[4] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
        TexturedQuad q;
        for (int k = 0; k < 4; ++k) {
            Vec2 rotated(corner[k].x * c - corner[k].y * s, corner[k].x * s + corner[k].y * c);
            // Sizes follow the emitter's scale and rotation.
            Vec2 v(world.a * rotated.x + world.c * rotated.y,
                   world.b * rotated.x + world.d * rotated.y);
            q.corners[k] = centre + v;
            q.texCoords[k] = uv[k];
        }
        // Opacity scales only alpha, and the node's colour only the other channels. Adding 0.5
        // rounds to nearest: half of 255 is 127.5 and becomes 128.
        float alpha = clamp01(p.color.a) * opacity;
        q.color = Color4B(static_cast<uint8_t>(clamp01(p.color.r) * color.r + 0.5f),
                          static_cast<uint8_t>(clamp01(p.color.g) * color.g + 0.5f),
                          static_cast<uint8_t>(clamp01(p.color.b) * color.b + 0.5f),
                          static_cast<uint8_t>(alpha * 255 + 0.5f));
        q.sourceRect = source;
        quads.push_back(q);
    }
    if (!quads.empty())
        renderer->drawQuads(frame_->getTexture(), quads.data(), quads.size(), blend_);
}

}  // namespace zv
