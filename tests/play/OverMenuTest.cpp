/*
 * Runs the game-over screen and checks its numbers, sounds, motion and buttons frame by frame.
 * Each test goes through overAt(), which writes level, score and best into the shared GAMEDATA and
 * then builds a screen parked off to the side. enter() brings it in, refreshes the labels, grants
 * the gold and uses up the stored record flags; percentEffect() starts the landing of the share,
 * the shake and the wait for the interstitial. Time is counted in frames, 60 to the second, so
 * flags and values must be set before the call that reads them.
 */
#include "play/OverMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "front/MenuScene.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/scene/Menu.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Director.h"
#include "state/GAMEDATA.h"
#include "state/GameEvent.h"
#include "state/ReducedMotion.h"
#include "support/CountedSounds.h"
#include "support/GameScreenFixture.h"

namespace {

class OverMenuTest : public GameScreenFixture {
protected:
    // A game that ended at curLevel with score, the best score standing at best.
    OverMenu* overAt(int curLevel, int score, int best = 0) {
        // The values go in before create(), because labels are filled while the screen is built:
        // one test below reads the reward without any enter().
        GAMEDATA* game = GAMEDATA::getInstance();
        game->setCurLevel(curLevel);
        game->setCurScore(score);
        game->setHistoryScore(best);
        OverMenu* menu = OverMenu::create();
        // exit() leaves the screen hidden one window width to the right at height 0, so each test
        // decides itself when enter() happens.
        menu->exit();
        scene()->addChild(menu);
        return menu;
    }
    float height() const { return zv::Director::getInstance()->getWinSize().height; }
    // Firework sprites are the screen's children at z-order −2.
    static int fireworks(OverMenu* menu) {
        int n = 0;
        for (zv::Node* child : menu->getChildren()) n += child->getLocalZOrder() == -2;
        return n;
    }
};

TEST_F(OverMenuTest, EnteringFillsTheScreenAndGrantsTheGoldOnce) {
    GAMEDATA::getInstance()->setGold(50);
    // Level 3 is worth 400 gold here, so 50 becomes 450. enter() has to update the running value
    // in GAMEDATA and the saved one in UserData together.
    OverMenu* menu = overAt(3, 80000, 120000);
    EXPECT_EQ(GAMEDATA::getInstance()->getGold(), 50) << "building grants nothing";
    EXPECT_FALSE(menu->isShown());

    menu->enter();
    EXPECT_TRUE(menu->isShown());
    EXPECT_EQ(menu->getPosition(), zv::Vec2(0, 0));
    EXPECT_EQ(menu->getScoreLabel()->getString(), "80000");
    EXPECT_EQ(menu->getBestScoreLabel()->getString(), "120000");
    EXPECT_EQ(menu->getPercentLabel()->getString(), "62");
    EXPECT_EQ(menu->getRewardLabel()->getString(), "400");
    EXPECT_EQ(menu->getPercentSign()->getPosition(), menu->getPercentLabel()->getPosition());
    EXPECT_TRUE(menu->getBeatenCaption()->isVisible());
    EXPECT_EQ(GAMEDATA::getInstance()->getGold(), 450);
    EXPECT_EQ(UserData::getGold(), 450);
}

TEST_F(OverMenuTest, EveryNumberStaysInsideThePanel) {
    // In the panel's own units: what sits on it keeps inside its edges, whatever the numbers.
    const std::pair<int, int> cases[] = {{0, 0}, {123456, 234567}, {99999999, 2147483647}};
    for (auto [score, best] : cases) {
        SCOPED_TRACE(score);
        OverMenu* menu = overAt(99, score, best);
        menu->enter();
        const zv::Node* panel = menu->getScoreLabel()->getParent();
        const zv::Size size = panel->getContentSize();
        // An inset of 20 at the sides and 10 above and below takes twice that off the size: a
        // panel of 600 by 400 leaves x 20 to 580 and y 10 to 390.
        const zv::Rect inner(20, 10, size.width - 40, size.height - 20);
        auto inside = [&](const zv::Rect& box) {
            return box.getMinX() >= inner.getMinX() && box.getMaxX() <= inner.getMaxX() &&
                   box.getMinY() >= inner.getMinY() && box.getMaxY() <= inner.getMaxY();
        };
        EXPECT_TRUE(inside(menu->getScoreLabel()->getBoundingBox()));
        EXPECT_TRUE(inside(menu->getBestScoreLabel()->getBoundingBox()));
        // The reward's caption holds its number and its coin, all on the panel.
        const zv::Node* reward = menu->getRewardLabel()->getParent();
        // The parts have boxes in the caption's units, the caption in the panel's. Adding the
        // caption's lower left corner converts them, which holds as long as the caption is drawn
        // at scale 1.
        for (const zv::Node* part : reward->getChildren()) {
            const zv::Rect box = part->getBoundingBox();
            EXPECT_TRUE(inside(zv::Rect(reward->getBoundingBox().getMinX() + box.getMinX(),
                                        reward->getBoundingBox().getMinY() + box.getMinY(),
                                        box.size.width, box.size.height)));
        }
        // The score's digits keep their size until they would not fit.
        if (score == 123456) {
            EXPECT_FLOAT_EQ(menu->getScoreLabel()->getScale(), 1.2f);
        }
        menu->exit();
    }
}

TEST_F(OverMenuTest, TheScreenLeavesAsMuchRoomAboveAsBelow) {
    // From the title's top to the home button's bottom, centred on the screen's height.
    OverMenu* menu = overAt(3, 8000);
    // The screen is not entered: parking shifts it sideways and leaves its height at 0, so its
    // children's y values are already the screen's. The −1 remains if no child shows the logo.
    float top = -1;
    for (const zv::Node* child : menu->getChildren()) {
        auto* sprite = dynamic_cast<const zv::Sprite*>(child);
        if (sprite && sprite->getImageName() == "gameover_logo.png")
            top = sprite->getBoundingBox().getMaxY();
    }
    ASSERT_GT(top, 0);
    const zv::Menu* home = menu->getHomeMenu();
    ASSERT_EQ(home->getChildren().size(), 2u) << "home and play again";
    float bottom = height();
    for (const zv::Node* item : home->getChildren())
        bottom = std::min(bottom, home->getPositionY() + item->getBoundingBox().getMinY());
    // Room above is height minus top, room below is bottom itself: 1280 high with top at 980 gives
    // 300 for both. The next check wants more than a fifth of the height, 256 here, so content
    // stretched to both edges fails.
    EXPECT_NEAR(height() - top, bottom, 1.0f);
    EXPECT_GT(bottom, height() * 0.2f);
}

TEST_F(OverMenuTest, AGameLostWithoutPointsEarnsNothing) {
    GAMEDATA::getInstance()->setGold(50);
    // Level 2 gives 300. Entering the same screen at level 0 shows that enter() works the reward
    // out again from GAMEDATA instead of keeping the one from the build.
    OverMenu* menu = overAt(2, 12000);
    EXPECT_EQ(menu->getRewardLabel()->getString(), "300");
    // A restart in the same scene, then a loss before the first clear.
    GAMEDATA::getInstance()->setCurLevel(0);
    GAMEDATA::getInstance()->setCurScore(0);
    menu->enter();
    EXPECT_EQ(menu->getRewardLabel()->getString(), "0");
    EXPECT_EQ(GAMEDATA::getInstance()->getGold(), 50);
}

// Two stored flags choose between two sounds, and the first game over wins: with both set, the
// record sound stays silent. Both must read false afterwards, or the next game over would sound
// them again.
TEST_F(OverMenuTest, RecordSoundsFollowTheStoredFlagsAndClearThem) {
    struct Case {
        bool firstOver, newRecord;
        int firstSound, recordSound;
    } cases[] = {
        {true, false, 1, 0},  // the first game over ever, even without a record
        {true, true, 1, 0},
        {false, true, 0, 1},
        {false, false, 0, 0},
    };
    for (const Case& c : cases) {
        CountedSounds::restart();
        UserData::setFirstOver(c.firstOver);
        UserData::setNewRecord(c.newRecord);
        OverMenu* menu = overAt(0, 500);
        menu->enter();
        EXPECT_EQ(plays(s_music_effect_firstRecord), c.firstSound) << c.firstOver << c.newRecord;
        EXPECT_EQ(plays(s_music_effect_newRecord), c.recordSound) << c.firstOver << c.newRecord;
        EXPECT_FALSE(UserData::IsFirstInOver());
        EXPECT_FALSE(UserData::IsNewRecord());
        menu->removeFromParent();
    }
}

// In frames: 30 for the share to land from scale 5 to 1, 36 for the shake, 84 of waiting, 150 in
// all. The interstitial is still absent at frame 66 and has come once by frame 150.
TEST_F(OverMenuTest, TheShareLandsThenTheScreenShakesThenAnInterstitial) {
    OverMenu* menu = overAt(1, 30000);
    menu->enter();
    menu->percentEffect();
    EXPECT_FLOAT_EQ(menu->getBeatenCaption()->getScale(), 5.0f);
    frames(30);
    EXPECT_FLOAT_EQ(menu->getBeatenCaption()->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(menu->getPercentLabel()->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(menu->getPercentSign()->getScale(), 1.0f);
    frames(36);  // the shake
    EXPECT_EQ(menu->getPosition(), zv::Vec2(0, 0)) << "the shake ends where it began";
    EXPECT_EQ(hostCalls("showInterAd"), 0);
    frames(84);  // 1.4 s
    EXPECT_EQ(hostCalls("showInterAd"), 1);
}

// The screen swings up and down as the share lands: at no moment of the shake may an edge of
// the game beneath show above or below it.
TEST_F(OverMenuTest, TheShakeNeverUncoversTheScreensEdges) {
    OverMenu* menu = overAt(1, 30000);
    menu->enter();
    menu->percentEffect();
    frames(30);
    const zv::Rect visible = director()->getVisibleRect();
    zv::Sprite* backdrop = nullptr;
    for (zv::Node* child : menu->getChildren())
        if (child->getLocalZOrder() == -10) backdrop = dynamic_cast<zv::Sprite*>(child);
    ASSERT_NE(backdrop, nullptr);
    float lowest = 0, highest = 0;
    for (int f = 0; f < 40; ++f) {
        frames(1);
        lowest = std::min(lowest, menu->getPositionY());
        highest = std::max(highest, menu->getPositionY());
        const zv::Size size = backdrop->getContentSize();
        // World corners include the screen's own offset: with the screen at y −25, the backdrop
        // has to reach at least 25 beyond the top of the visible area. Two opposite corners
        // suffice while it is not rotated.
        const zv::Vec2 low = backdrop->convertToWorldSpace(zv::Vec2(0, 0));
        const zv::Vec2 high = backdrop->convertToWorldSpace(zv::Vec2(size.width, size.height));
        EXPECT_LE(low.y, visible.getMinY()) << "frame " << f;
        EXPECT_GE(high.y, visible.getMaxY()) << "frame " << f;
        EXPECT_LE(low.x, visible.getMinX()) << "frame " << f;
        EXPECT_GE(high.x, visible.getMaxX()) << "frame " << f;
    }
    // A screen standing still would pass the edge checks above, so these two demand a swing of
    // more than 20 units each way.
    EXPECT_LT(lowest, -20) << "the screen did shake";
    EXPECT_GT(highest, 20) << "the screen did shake";
}

TEST_F(OverMenuTest, FireworksLoopWhileShownAndStopWithExit) {
    OverMenu* menu = overAt(1, 30000);
    EXPECT_EQ(fireworks(menu), 0);
    menu->enter();
    frames(1);
    EXPECT_EQ(fireworks(menu), 2) << "the low and the high loop each start with a burst";
    frames(300);
    EXPECT_GT(plays(s_music_firework1) + plays(s_music_firework2) + plays(s_music_firework3), 0);

    // exit() stops both loops, looked up by their tags, and leaves launched rockets alone. The
    // longest needs 0.9 + 0.9 + 0.5 = 2.3 s, 138 frames, so any rocket seen after 180 would come
    // from a loop still running.
    menu->exit();
    EXPECT_EQ(menu->getPositionX(), director()->getWinSize().width);
    EXPECT_EQ(menu->getActionByTag(OverMenu::kLowFireworkTag), nullptr);
    EXPECT_EQ(menu->getActionByTag(OverMenu::kHighFireworkTag), nullptr);
    frames(180);  // the longest rocket: 0.9 s trail, 0.9 s burst, 0.5 s fade
    EXPECT_EQ(fireworks(menu), 0) << "rockets in the air finish and remove themselves";
}

// Left alone, the screen's only motion is its fireworks, and a window shows them at the
// ambient rate: every other frame is left undrawn, and the drawn ones still show them moving.
TEST_F(OverMenuTest, AnIdleScreenShowsItsFireworksAtTheAmbientRate) {
    std::unique_ptr<zv::SdlRenderer> window = zv::SdlRenderer::createHeadless(720, 1280);
    ASSERT_NE(window, nullptr);
    window->setDrawOnDemand(true);
    zv::Renderer* before = director()->getRenderer();
    // The director gets a plain pointer while the unique_ptr owns the window, so the former
    // renderer must be back in place before the window is destroyed at the end of the test.
    director()->setRenderer(window.get());
    OverMenu* menu = overAt(1, 30000);
    menu->enter();
    frames(240);  // the share lands and the screen shakes
    director()->setAmbientPacing(true);
    const uint64_t presented = window->getFramesPresented();
    int drawn = 0;
    for (int i = 0; i < 240; ++i) {
        director()->mainLoop();
        drawn += director()->drawsThisFrame();
    }
    // Half of 240 is 120, with one more allowed for where the alternation starts. The check on
    // presented frames guards the other side, since a window that stopped drawing would meet this
    // one.
    EXPECT_LE(drawn, 121);
    EXPECT_GT(window->getFramesPresented() - presented, 60u) << "the fireworks go on";
    director()->setAmbientPacing(false);
    director()->setRenderer(before);
}

TEST_F(OverMenuTest, ARocketRisesBurstsFadesAndGoes) {
    OverMenu* menu = overAt(1, 30000);
    // A fixed seed makes the random choices repeat. The screen is not entered, so no loop launches
    // further rockets and the count of 1 is exact.
    GameUtil::setRandSeed(7);
    menu->playFireworkAction(1, true, true);
    ASSERT_EQ(fireworks(menu), 1);
    zv::Node* rocket = nullptr;
    for (zv::Node* child : menu->getChildren())
        if (child->getLocalZOrder() == -2) rocket = child;
    const float y = rocket->getPositionY();
    EXPECT_GE(y, 400);
    EXPECT_LE(y, 450);
    frames(54);  // the trail, 9 frames of 0.1 s
    EXPECT_FLOAT_EQ(rocket->getPositionY(), y + 130);
    frames(54 + 30 + 1);
    EXPECT_EQ(fireworks(menu), 0);

    menu->playFireworkAction(4, true, true);
    EXPECT_EQ(fireworks(menu), 0) << "only kinds 1 to 3 exist";
}

TEST_F(OverMenuTest, HomeStoresTheGiftFlagAndShowsTheMenuOnTop) {
    OverMenu* menu = overAt(1, 30000);
    menu->enter();
    // Item 0 is home, item 1 play again. The frame run below lets the scene change take place; two
    // scenes then mean the game is kept beneath the menu.
    tap(menu->getHomeMenu()->getChildren().at(0));
    EXPECT_TRUE(UserData::getAutoGiftBagFlag());
    EXPECT_EQ(plays(s_music_home), 1);
    EXPECT_EQ(plays(s_music_effect_click), 1);
    frames(1);
    EXPECT_NE(dynamic_cast<MenuScene*>(director()->getRunningScene()), nullptr);
    EXPECT_EQ(director()->getSceneCount(), 2u);
}

TEST_F(OverMenuTest, HomeAndPlayAgainStandSideBySideOnTheScreen) {
    OverMenu* menu = overAt(1, 30000);
    menu->enter();
    const auto& items = menu->getHomeMenu()->getChildren();
    ASSERT_EQ(items.size(), 2u);
    const zv::Rect home = items[0]->getWorldBoundingBox();
    const zv::Rect again = items[1]->getWorldBoundingBox();
    EXPECT_EQ(items[1], menu->getPlayAgainItem());
    EXPECT_NEAR(home.getMidY(), again.getMidY(), 0.5f);
    EXPECT_LT(home.getMaxX(), again.getMinX()) << "apart, home on the left";
    const zv::Rect visible = director()->getVisibleRect();
    EXPECT_GE(home.getMinX(), visible.getMinX());
    EXPECT_LE(again.getMaxX(), visible.getMaxX());
}

TEST_F(OverMenuTest, PlayAgainLeavesTheScreenAndRestartsTheGameAsANewOne) {
    UserData::setGameOverFlag(true);
    GAMEDATA* game = GAMEDATA::getInstance();
    game->setGameStarted(false);
    OverMenu* menu = overAt(4, 30000);
    menu->enter();
    menu->percentEffect();
    // The landing takes 30 frames, so the tap comes ten frames into the shake, and leaving has to
    // end that motion as well as move the screen.
    frames(40);
    int restarts = 0, levelThen = -1, scoreThen = -1;
    bool startedThen = false;
    // The handler copies the values because order matters: level, score and started state must
    // already be the new game's when GameRestart goes out. It refers to locals, so it is
    // unregistered before they end.
    zv::EventListenerCustom* listener = GameEvent::regEvent(GameRestart, [&](zv::EventCustom*) {
        ++restarts;
        levelThen = game->getCurLevel();
        scoreThen = game->getCurScore();
        startedThen = game->isGameStared();
    });
    tap(menu->getPlayAgainItem());
    GameEvent::unregEvent(listener);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(levelThen, 0);
    EXPECT_EQ(scoreThen, 0);
    EXPECT_TRUE(startedThen) << "so that leaving the new game saves it";
    EXPECT_FALSE(UserData::getGameOverFlag());
    EXPECT_EQ(plays(s_music_effect_click), 1);
    EXPECT_FALSE(menu->isShown());
    EXPECT_EQ(menu->getPosition(), zv::Vec2(director()->getWinSize().width, 0))
        << "parked where it was built, though it was shaking";
    EXPECT_EQ(menu->getActionByTag(OverMenu::kLowFireworkTag), nullptr);
    // From percentEffect() the interstitial is due by frame 150. The 40 frames before the tap and
    // these 120 make 160, so one still pending would have shown.
    frames(120);
    EXPECT_EQ(hostCalls("showInterAd"), 0) << "no interstitial over the new game";
}

TEST_F(OverMenuTest, EnteredAgainTheScreenShowsTheNextGameAsItShowedTheFirst) {
    UserData::setNewRecord(true);
    OverMenu* menu = overAt(1, 30000);
    menu->enter();
    menu->percentEffect();
    frames(60);
    tap(menu->getPlayAgainItem());
    EXPECT_FALSE(menu->getNewBestStamp()->isVisible());

    // 900 points would be enough for a stamp; what holds it back is that the first enter() cleared
    // the stored record flag.
    GAMEDATA::getInstance()->setCurScore(900);
    menu->enter();
    EXPECT_FALSE(menu->isNewBest()) << "the next game did not beat the best";
    EXPECT_FALSE(menu->getNewBestStamp()->isVisible());
    EXPECT_FLOAT_EQ(menu->getBeatenCaption()->getScale(), 5.0f) << "the share lands again";
    menu->percentEffect();
    frames(30);
    EXPECT_FLOAT_EQ(menu->getBeatenCaption()->getScale(), 1.0f);
}

TEST_F(OverMenuTest, ANewBestIsStampedOnThePanelPoppingInOrAtOnceWithLessMotion) {
    struct Case {
        bool newRecord;
        int score;
        bool reduced;
        bool stamped;
    } cases[] = {
        {true, 30000, false, true},
        {true, 30000, true, true},
        {false, 30000, false, false},
        {true, 0, false, false},  // a flag left from elsewhere: nothing beaten with no points
    };
    // A stamp needs both the stored flag and a score above 0. Reduced motion changes how it
    // arrives, not whether: at scale 1 immediately instead of growing from 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.newRecord << " " << c.score << " " << c.reduced);
        ReducedMotion::setStored(c.reduced);
        UserData::setNewRecord(c.newRecord);
        OverMenu* menu = overAt(1, c.score);
        menu->enter();
        zv::Sprite* stamp = menu->getNewBestStamp();
        EXPECT_EQ(menu->isNewBest(), c.stamped);
        EXPECT_EQ(stamp->isVisible(), c.stamped);
        if (c.stamped) {
            EXPECT_FLOAT_EQ(stamp->getScale(), c.reduced ? 1.0f : 0.0f);
            frames(30);
            if (!c.reduced) {
                EXPECT_GT(stamp->getScale(), 0.5f) << "it pops in while the screen settles";
            }
            frames(60);
            EXPECT_FLOAT_EQ(stamp->getScale(), 1.0f) << "and stands still at its size";
            EXPECT_FALSE(UserData::IsNewRecord());
            // Over the panel's top edge and inside the screen.
            const zv::Rect box = stamp->getWorldBoundingBox();
            const zv::Rect panel = menu->getScoreLabel()->getParent()->getWorldBoundingBox();
            EXPECT_GT(box.getMaxY(), panel.getMaxY());
            EXPECT_LT(box.getMinY(), panel.getMaxY());
            EXPECT_LE(box.getMaxX(), director()->getVisibleRect().getMaxX() + 1);
        }
        menu->removeFromParent();
    }
    ReducedMotion::setStored(false);
}

}  // namespace
