#include "play/LightSprite.h"

#include <gtest/gtest.h>

#include "platform/base/FileUtils.h"
#include "platform/scene/Image.h"
#include "support/GameResources.h"
#include "support/LogCapture.h"
#include "support/SceneFixture.h"

namespace {

class LightSpriteTest : public SceneFixture {
protected:
    GameResources resources_;
};

TEST_F(LightSpriteTest, ShowsItsPictureOrIsNotMade) {
    ASSERT_TRUE(resources_.loaded());
    LightSprite* sweep = LightSprite::spriteWithFile("shine.png");
    ASSERT_TRUE(sweep);
    EXPECT_TRUE(sweep->getTexture());
    EXPECT_EQ(sweep->getContentSize(), zv::Size(160, 800));

    // Capturing starts after the successful load, so the entry counted below comes from the failed
    // one.
    LogCapture log;
    EXPECT_EQ(LightSprite::spriteWithFile("no_such_light.png"), nullptr);
    EXPECT_GE(log.count("no_such_light.png"), 1) << "the missing picture is named in the log";
}

// The sweep adds its colour over the stars in proportion to their alpha: a light that is not
// white, as loaded, dims what it crosses instead of lighting it.
TEST_F(LightSpriteTest, TheLightIsWhiteSoItOnlyBrightensTheStars) {
    ASSERT_TRUE(resources_.loaded());
    zv::Image shine;
    std::string error;
    ASSERT_TRUE(shine.initWithPngFile(zv::FileUtils::getInstance().fullPathForFilename("shine.png"),
                                      &error))
        << error;
    int lit = 0, grey = 0;
    for (int y = 0; y < shine.height(); ++y)
        for (int x = 0; x < shine.width(); ++x) {
            const zv::Color4B c = shine.colorAt(x, y);  // premultiplied, as drawn
            if (c.a < 16) continue;
            ++lit;
            if (c.r + 2 < c.a || c.g + 2 < c.a || c.b + 2 < c.a) ++grey;
        }
    EXPECT_GT(lit, 1000) << "a band of light";
    EXPECT_EQ(grey, 0) << "texels darker than white light of their strength";
}

}  // namespace
