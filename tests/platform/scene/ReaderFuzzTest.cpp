// Every reader of outside files survives any input: real resource files, mutated at random,
// go through the readers that load them in the game. A bad file may give nothing, never a crash.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "rules/BoardBlobs.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/scene/Image.h"
#include "platform/scene/LayoutReader.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/SpriteFrameCache.h"
#include "support/SceneFixture.h"
#include "support/TempDir.h"

#ifndef ZELVORA_DEFAULT_RESOURCES
// The fallback is a relative path, so it depends on the directory the tests are started from.
#define ZELVORA_DEFAULT_RESOURCES "resources"
#endif

namespace {

class ReaderFuzzTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        quiet_ = zv::setLogSink(zv::discardLogLine);
    }
    void TearDown() override {
        zv::setLogSink(quiet_);
        zv::SpriteFrameCache::getInstance().removeSpriteFrames();
        SceneFixture::TearDown();
    }

    // readFile's result is not looked at; a file that gives nothing shows up as an empty string,
    // on which the test skips.
    static std::string resource(const std::string& relative) {
        std::string s;
        zv::FileUtils::readFile(std::string(ZELVORA_DEFAULT_RESOURCES) + "/" + relative, &s);
        return s;
    }

    // A few random byte changes, a cut, or a doubled stretch.
    std::string mutate(const std::string& in) {
        std::string s = in;
        // The cases below take remainders by s.size(), which must not be zero.
        if (s.empty()) return s;
        switch (rng_() % 4) {
            case 0:
                // The bound is drawn anew on each pass, but it is at least 1 and at most 8, so one
                // to eight bytes are overwritten.
                for (int k = 0; k < 1 + static_cast<int>(rng_() % 8); ++k)
                    s[rng_() % s.size()] = static_cast<char>(rng_());
                break;
            case 1:
                // The new length is 0 to size - 1, so this cuts at least one byte and may leave
                // nothing.
                s.resize(rng_() % s.size());
                break;
            case 2: {
                size_t at = rng_() % s.size();
                s.insert(at, s.substr(at, rng_() % 64));
                break;
            }
            default:
                // About one character in 50 becomes punctuation that text formats give a meaning
                // to, which upsets structure more than random bytes would. The literal has 13
                // characters, so the index never reaches its terminating zero.
                for (char& c : s)
                    if (rng_() % 50 == 0) c = "<>{}[]\",:0-.e"[rng_() % 13];
        }
        return s;
    }

    // The fixed seed repeats the same draws on each run, so a failing round can be reproduced.
    std::mt19937 rng_{20261223};
    // Holds the sink that was in place before SetUp, not the silent one; TearDown puts it back.
    zv::LogSink quiet_;
    TempDir dir_;
};

TEST_F(ReaderFuzzTest, SheetsParticlesLayoutsAndPicturesSurviveDamage) {
    const std::string sheet = resource("iphone/all_image_phone.plist");
    const std::string particle = resource("public/bossBomb.plist");
    const std::string layout = resource("SignLayer.csb");
    const std::string picture = resource("iphone/ice.png");
    if (sheet.empty() || particle.empty() || layout.empty() || picture.empty())
        GTEST_SKIP() << "the build made no resources";
    // The sheet's picture and the particle's texture sit beside the damaged copies.
    dir_.write("all_image_phone.png", resource("iphone/all_image_phone.png"));
    dir_.write("particle_star.png", resource("public/particle_star.png"));
    for (int round = 0; round < 400; ++round) {
        std::string sheetPath = dir_.write("sheet.plist", mutate(sheet));
        zv::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheetPath);
        zv::SpriteFrameCache::getInstance().removeSpriteFrames();

        std::string particlePath = dir_.write("p.plist", mutate(particle));
        if (zv::ParticleSystem* p = zv::ParticleSystem::create(particlePath)) {
            scene()->addChild(p);
            // Some bad values do harm only once the system updates and emits, so loading alone
            // would not be enough.
            frames(2);
            p->removeFromParent();
        }

        if (zv::Node* n = zv::LayoutReader::createNodeWithString(mutate(layout), "fuzz.csb")) {
            scene()->addChild(n);
            frames(1);
            n->removeFromParent();
        }

        std::string png = mutate(picture);
        zv::Image image;
        std::string error;
        // Refusing the damaged picture is fine; only one reported as loaded must have content.
        if (image.initWithPngData(png.data(), png.size(), &error)) {
            EXPECT_FALSE(image.empty());
        }
        // Empties the pool in each round, so that released objects do not pile up over all 400.
        zv::AutoreleasePool::getInstance().clear();
    }
}

TEST_F(ReaderFuzzTest, SavedBoardBlobsOfAnyBytesRestoreAValidBoardOrNone) {
    for (int round = 0; round < 2000; ++round) {
        // Two rounds in three use the 100 cells of a 10 × 10 board. The others draw 0 to 199,
        // which can also be 100, so the check below tests n and not the round.
        size_t n = round % 3 == 0 ? rng_() % 200 : 100;
        // The ice length varies on its own, and a wrong one must not cost the board: a grid is
        // demanded whenever there are 100 colours.
        BoardBlobs::Blob colors(n), ice(rng_() % 2 ? 100 : rng_() % 200);
        // Three bytes in four are codes from 0 to 8 and the rest arbitrary, so valid and invalid
        // cells mix on one board.
        for (auto& b : colors) b = static_cast<uint8_t>(rng_() % 4 ? rng_() % 9 : rng_());
        for (auto& b : ice) b = static_cast<uint8_t>(rng_() % 3 ? rng_() % 2 : rng_());
        auto grid = BoardBlobs::decodeSaved(colors, ice);
        if (n != 100) {
            EXPECT_FALSE(grid.has_value());
            continue;
        }
        ASSERT_TRUE(grid.has_value());
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j) {
                int code = grid->code({i, j});
                EXPECT_TRUE(code == BoardGrid::kEmpty || (code >= 0 && code <= 8));
                // The ice bytes are drawn without regard to the colours and may mark an empty
                // cell; the decoded grid must show no ice there.
                if (grid->isIce({i, j})) {
                    EXPECT_TRUE(grid->hasStar({i, j}));
                }
            }
    }
}

}  // namespace
