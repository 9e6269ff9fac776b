/*
 * Checks that the sprite factory gives a textured sprite of the picture's size, or null and a log
 * entry when the picture cannot be found.
 */
#include "play/LightSprite.h"

#include <gtest/gtest.h>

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

}  // namespace
