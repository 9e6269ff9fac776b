/*
 * Runs particle systems frame by frame and checks how many particles live, where they are and
 * whether anything is drawn. Several tests take the values of one plain burst, change a few, write
 * them out as a plist and load that through ParticleSystem::create; another sets up an explosion
 * in code. The expected counts follow from the emission rate, the lifespan and a frame of 1/60 s,
 * so a change to the burst's values or to the frame length shifts them.
 */
#include "platform/scene/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "support/RenderFixture.h"

using namespace zv;

namespace {

std::string particlePlist(const std::map<std::string, std::string>& values) {
    std::string body;
    for (const auto& kv : values) {
        // The file name is the one value written as a string; the rest become reals. Values go in
        // unescaped, so they must hold no markup characters.
        bool text = kv.first == "textureFileName";
        body += "<key>" + kv.first + "</key>" + (text ? "<string>" : "<real>") + kv.second +
                (text ? "</string>" : "</real>");
    }
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}

// The base case emits 50 / 0.5 = 100 particles a second for half a second. It sets no variance, so
// counts and paths can be predicted.
std::map<std::string, std::string> burst() {
    return {{"maxParticles", "50"},
            {"duration", "0.5"},
            {"particleLifespan", "0.5"},
            {"emitterType", "0"},
            {"angle", "90"},
            {"speed", "100"},
            {"gravityy", "-100"},
            {"startParticleSize", "4"},
            {"finishParticleSize", "4"},
            {"startColorRed", "1"},
            {"startColorGreen", "1"},
            {"startColorBlue", "1"},
            {"startColorAlpha", "1"},
            {"finishColorAlpha", "1"},
            {"finishColorRed", "1"},
            {"finishColorGreen", "1"},
            {"finishColorBlue", "1"},
            {"blendFuncSource", "770"},
            {"blendFuncDestination", "1"},
            {"textureFileName", "dot.png"}};
}

class ParticleSystemTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // burst() names its texture without a folder, so the picture has to sit in fx/ beside the
        // plists.
        writeSolid("fx/dot.png", 4, 4, Color4B(255, 255, 255, 255));
    }
    int litPixels() {
        Image img = screen();
        int n = 0;
        // The mask drops the top byte, so a pixel counts when any of its other three bytes is not
        // zero. A scene that draws nothing must therefore be black to give 0.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0x00FFFFFFu) != 0;
        return n;
    }
};

TEST_F(ParticleSystemTest, EmitsForItsDurationThenDiesAndLeavesItsParent) {
    writeText("fx/burst.plist", particlePlist(burst()));
    // The test still reads the system after it has removed itself from the scene, so it needs a
    // reference of its own.
    RefPtr<ParticleSystem> p = ParticleSystem::create("fx/burst.plist");
    EXPECT_EQ(p->getTotalParticles(), 50);
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 100);  // maxParticles / particleLifespan
    EXPECT_TRUE(p->getBlendFunc().isAdditive());
    p->setAutoRemoveOnFinish(true);
    p->setPosition(300, 300);
    scene()->addChild(p.get());
    frames(15);  // a quarter of a second at 100 a second
    // 15 frames are 0.25 s, and 100 a second makes 25; the tolerance of 1 allows for a birth that
    // falls on a frame's edge.
    EXPECT_NEAR(p->getParticleCount(), 25, 1);
    for (int i = 0; i < p->getParticleCount(); ++i) {
        // Speed 100 upwards against gravity 100 downwards gains 100t - 50t² in height: 21.875
        // after 0.25 s, and still rising.
        EXPECT_GT(p->getParticles()[i].pos.y, 0);  // thrown upwards
    }
    EXPECT_GT(litPixels(), 0);
    // Now 30 frames have passed, the whole duration of 0.5 s. Emission is over, but the particles
    // born last are still alive.
    frames(15);
    EXPECT_FALSE(p->isActive());
    int count = p->getParticleCount();
    frames(5);
    EXPECT_LT(p->getParticleCount(), count);  // none born, some dead
    // That makes 35 frames since the emission ended, more than the 30 a particle lives, so even
    // the last-born are dead.
    frames(30);
    EXPECT_EQ(p->getParticleCount(), 0);
    EXPECT_EQ(p->getParent(), nullptr);
    EXPECT_EQ(litPixels(), 0);
}

TEST_F(ParticleSystemTest, RadiusModeKeepsParticlesOnTheirCircle) {
    auto values = burst();
    values["emitterType"] = "1";
    // With equal radii the distance has nothing to change over a life, so a particle only turns at
    // 50 from the centre. The angle variance of 180 spreads them all the way round.
    values["maxRadius"] = "50";
    values["minRadius"] = "50";
    values["rotatePerSecond"] = "90";
    values["angleVariance"] = "180";
    writeText("fx/ring.plist", particlePlist(values));
    ParticleSystem* p = ParticleSystem::create("fx/ring.plist");
    EXPECT_EQ(p->getEmitterMode(), ParticleSystem::Mode::Radius);
    scene()->addChild(p);
    frames(20);
    // With no particles the loop below would pass without checking anything.
    ASSERT_GT(p->getParticleCount(), 0);
    for (int i = 0; i < p->getParticleCount(); ++i)
        EXPECT_NEAR(p->getParticles()[i].pos.length(), 50, 1e-3);
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
    // burst() has no variance for a seed to act on; the spread in angle and speed is what makes
    // positions depend on it.
    writeText("fx/burst.plist", particlePlist([] {
                  auto v = burst();
                  v["angleVariance"] = "45";
                  v["speedVariance"] = "30";
                  return v;
              }()));
    ParticleSystem* a = ParticleSystem::create("fx/burst.plist");
    ParticleSystem* b = ParticleSystem::create("fx/burst.plist");
    // c gets no seed from the test and is the counter-check: without it, systems that ignored
    // their seed and all drew alike would pass.
    ParticleSystem* c = ParticleSystem::create("fx/burst.plist");
    a->setRandomSeed(42);
    b->setRandomSeed(42);
    for (ParticleSystem* p : {a, b, c}) scene()->addChild(p);
    frames(10);
    ASSERT_EQ(a->getParticleCount(), b->getParticleCount());
    bool differs = false;
    for (int i = 0; i < a->getParticleCount(); ++i) {
        EXPECT_EQ(a->getParticles()[i].pos, b->getParticles()[i].pos);
        differs = differs || a->getParticles()[i].pos != c->getParticles()[i].pos;
    }
    EXPECT_TRUE(differs) << "a system with its own seed draws its own particles";
}

TEST_F(ParticleSystemTest, ABadFileGivesALoggedSystemThatShowsNothing) {
    // This file breaks off after a key with no value, while the next is well formed but gives no
    // maxParticles.
    writeText("fx/broken.plist", "<plist><dict><key>maxParticles</key>");
    writeText("fx/none.plist", particlePlist({{"duration", "1"}}));
    for (const char* file : {"fx/missing.plist", "fx/broken.plist", "fx/none.plist"}) {
        SCOPED_TRACE(file);
        LogLines log;
        // create() returns a system for a bad file too. It holds no particles, and with
        // auto-removal it leaves the scene within two frames.
        RefPtr<ParticleSystem> p = ParticleSystem::create(file);
        EXPECT_EQ(log.count({file}), 1) << log.joined();
        p->setAutoRemoveOnFinish(true);
        scene()->addChild(p.get());
        frames(2);
        EXPECT_EQ(p->getParticleCount(), 0);
        EXPECT_EQ(p->getParent(), nullptr);
    }
}

// Codes far beyond int (the reproducers of a fuzzing run) are refused, never converted.
TEST_F(ParticleSystemTest, CodesBeyondTheirRangeAreRefusedWithALogLine) {
    struct Case {
        const char* key;
        const char* value;
        // Whether particles still appear: a bad blend factor or position type falls back to a
        // default, while a bad emitterType stops the system from emitting.
        bool loads;
        const char* logged;
    };
    // 1e39 is too large even for a float, whose limit is about 3.4e38, while 3e9 fits a float but
    // not a 32-bit int, which ends at 2147483647.
    const Case cases[] = {
        {"blendFuncSource", "1e39", true, "blend factors"},
        {"blendFuncSource", "3e9", true, "blend factors"},
        {"blendFuncDestination", "1e39", true, "blend factors"},
        {"blendFuncDestination", "-3e9", true, "blend factors"},
        {"emitterType", "1e39", false, "emitterType"},
        {"emitterType", "3e9", false, "emitterType"},
        {"positionType", "1e39", true, "positionType"},
        {"positionType", "3e9", true, "positionType"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        std::map<std::string, std::string> values = burst();
        values["blendFuncSource"] = "1";  // not the default, to see the fallback
        // This must follow the line above, so that a source case overwrites the 1. In the
        // destination cases the valid 1 stays, yet the source is still expected as SrcAlpha: one
        // bad factor resets the pair.
        values[c.key] = c.value;
        writeText("fx/odd.plist", particlePlist(values));
        LogLines log;
        RefPtr<ParticleSystem> p = ParticleSystem::create("fx/odd.plist");
        EXPECT_EQ(log.count({"fx/odd.plist", c.logged}), 1) << log.joined();
        scene()->addChild(p.get());
        frames(3);
        EXPECT_EQ(p->getParticleCount() > 0, c.loads);
        p->removeFromParent();
        if (c.loads && std::string(c.key) != "positionType") {
            EXPECT_EQ(p->getBlendFunc().src, BlendFactor::SrcAlpha);
            EXPECT_EQ(p->getBlendFunc().dst, BlendFactor::One);
        }
        if (c.loads && std::string(c.key) == "positionType") {
            EXPECT_EQ(p->getPositionType(), ParticleSystem::PositionType::Free);
        }
    }
}

TEST_F(ParticleSystemTest, AnExplosionSetUpInCodeBurstsAndFades) {
    RefPtr<ParticleSystem> p = ParticleSystem::createExplosion(40);
    p->setTextureName("fx/dot.png");
    p->setStartColor(Color4F(128, 128, 32, 1));  // beyond 1: drawn as 1
    p->setEndColor(Color4F(128, 128, 32, 1));
    p->setGravity(Vec2(0, -128));
    p->setLife(2);
    p->setLifeVar(0);
    p->setAutoRemoveOnFinish(true);
    p->setPosition(384, 512);
    scene()->addChild(p.get());
    frames(7);  // longer than the 0.1 s it emits for
    EXPECT_EQ(p->getParticleCount(), 40);
    EXPECT_FALSE(p->isActive());
    EXPECT_GT(litPixels(), 0);
    // 127 frames are about 2.117 s, just past the 2.1 s at which a particle born at the end of the
    // 0.1 s emission dies.
    frames(120);
    EXPECT_EQ(p->getParent(), nullptr);
}

}  // namespace
