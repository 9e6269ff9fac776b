/*
 * Drives the assembled game scene from outside, with taps, back-key presses, thrown game events
 * and direct calls on its layers, then checks what the player, the saved data and the host would
 * see. A test usually calls start(), which resets the GAMEDATA singleton, pushes a new scene and
 * closes the level-start panel. Time passes through frames(), at sixty frames to the second, and
 * through zv::Clock for longer gaps, so the numbers passed to both are chosen together. GAMEDATA
 * and UserData are shared by the scenes, which is why tests put known values there before acting.
 */
#include "play/GameScene.h"

#include <gtest/gtest.h>

#include <functional>

#include "data/ResourceUtil.h"
#include "rules/BoardBlobs.h"
#include "rules/BoardRules.h"
#include "front/MenuScene.h"
#include "play/ExitDlg.h"
#include "play/GameBossLayerController.h"
#include "play/GameLayer.h"
#include "play/OverMenu.h"
#include "play/PauseLayer.h"
#include "play/PauseMenu.h"
#include "play/ReliveLayer.h"
#include "play/SaveBanner.h"
#include "rewards/INPayLayer.h"
#include "play/ScoreLayer.h"
#include "rewards/BuyLayer.h"
#include "state/GAMEDATA.h"
#include "state/GameEvent.h"
#include "support/GameScreenFixture.h"

namespace {

// Counts direct children only, since the scene itself is the parent of the dialog. A count rather
// than a yes or no also catches a second dialog stacked on the first.
int exitDialogs(const zv::Node* scene) {
    int n = 0;
    for (const zv::Node* child : scene->getChildren())
        n += dynamic_cast<const ExitDlg*>(child) != nullptr;
    return n;
}

// Adds to the screen fixture a quit handler that only counts, so a confirmed exit can be checked
// without ending the test process.
class GameSceneTest : public GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        ExitDlg::setQuitHandler([this]() { ++quits_; });
    }
    void TearDown() override {
        // The handler captures this fixture object, which gtest destroys after each test, so it
        // has to be dropped before the object goes.
        ExitDlg::setQuitHandler(nullptr);
        GameScreenFixture::TearDown();
    }
    // A new game's scene at `curLevel`, on screen, its level started from the level-start panel
    // (or with the panel still open).
    GameScene* start(bool levelStarted = true, int curLevel = 0) {
        // The singleton outlives scenes and tests, so it is reset first; the level is set after
        // init() and before the scene is created. Levels count from zero here: curLevel 4 is the
        // level shown as 5.
        GAMEDATA* game = GAMEDATA::getInstance();
        game->init(false);
        game->setCurLevel(curLevel);
        game->setGameStarted(true);
        GameScene* s = GameScene::create();
        // The ASSERT macros return without a value, so they cannot be used in a helper that
        // returns a pointer; a failed creation is only recorded here.
        EXPECT_NE(s, nullptr);
        director()->pushScene(s);
        frames(1);
        // What the panel's start button ends with (this fixture's pictures have no size to tap).
        if (levelStarted) s->getGameLayer()->levelTip(false, PowerStarChoice{});
        frames(1);
        return s;
    }
    // The menu is pushed over the game scene instead of replacing it, which is why tests go on
    // reading the scene's raw pointer afterwards. The frame lets the director make the switch.
    void leaveForMenu() {
        director()->pushScene(MenuScene::create());
        frames(1);
    }
    // Builds the bytes a save of this board should hold, for comparison with UserData::getData().
    // The grid is compacted before encoding, so a board with gaps has to be compared in this form
    // and not as it stands.
    static std::vector<uint8_t> savedForm(StarMatrix* board) {
        BoardGrid grid = board->grid();
        BoardRules::compact(grid);
        return BoardBlobs::encodeColors(grid);
    }

    int quits_ = 0;
};

TEST_F(GameSceneTest, AssemblesAndConnectsItsChildren) {
    GameScene* s = start();
    // The order counts as well as the membership: with the local z-orders all equal, the order of
    // the children decides what is drawn on top.
    const std::vector<zv::Node*> expected = {s->getGameLayer(), s->getScoreLayer(),
                                             s->getPauseLayer(), s->getPanelHost(),
                                             s->getOverMenu(),
                                             s->getChildByName(SaveBanner::kName)};
    // Has to be an ASSERT: if the banner were missing, the list would hold a null pointer and the
    // loop below would dereference it.
    ASSERT_EQ(s->getChildren(), expected);
    for (zv::Node* child : expected) EXPECT_EQ(child->getLocalZOrder(), 0);
    // The game layer's panels are drawn over the score panel and the pause button.
    EXPECT_EQ(s->getGameLayer()->getBuyLayer()->getParent(), s->getPanelHost());
    EXPECT_EQ(s->getGameLayer()->getINPayLayer()->getParent(), s->getPanelHost());

    GAMEDATA* game = GAMEDATA::getInstance();
    EXPECT_EQ(game->getGameLayer(), static_cast<GameLayerLink*>(s->getGameLayer()));
    EXPECT_EQ(game->getOverLayer(), static_cast<OverLayerLink*>(s->getOverMenu()));
    EXPECT_EQ(s->getGameLayer()->getScoreLayer(), s->getScoreLayer());
    EXPECT_EQ(s->getScoreLayer()->getGameLayer(), s->getGameLayer());
    EXPECT_EQ(s->getGameLayer()->getPauseMenu(), s->getPauseLayer()->getPauseMenu());
    EXPECT_FALSE(s->getOverMenu()->isShown());
    // While hidden, the game-over screen waits at an x of one full window width.
    EXPECT_EQ(s->getOverMenu()->getPositionX(), director()->getWinSize().width);
    EXPECT_FALSE(s->isExitDialogShown());
    EXPECT_EQ(s->getLastAdTime(), kStartTime);

    // The game layer redraws the panel at every score change.
    game->setCurScore(315);
    s->getGameLayer()->refreshScore();
    EXPECT_EQ(s->getScoreLayer()->getScoreNumber()->getString(), "315");
}

TEST_F(GameSceneTest, AGameOverBringsTheGameOverScreenWithItsReward) {
    GameScene* s = start();
    GAMEDATA* game = GAMEDATA::getInstance();
    game->setCurScore(2400);
    // Read before the game ends, because the reward is checked as a difference: a score of 2400
    // adds 100 to whatever gold the reset left.
    const int gold = game->getGold();
    s->getGameLayer()->gameOver();
    EXPECT_TRUE(s->getOverMenu()->isShown());
    EXPECT_EQ(s->getOverMenu()->getScoreLabel()->getString(), "2400");
    EXPECT_EQ(game->getGold(), gold + 100);
    EXPECT_TRUE(UserData::getGameOverFlag());
    frames(150);  // the share lands, the screen shakes, then the interstitial
    EXPECT_EQ(hostCalls("showInterAd"), 1);
}

TEST_F(GameSceneTest, TheGameOverScreenCoversTheButtonsOfTheGame) {
    GameScene* s = start();
    // The first child of the button's menu is the item with a place on screen to tap. It is
    // fetched before the game ends so that the same spot is tapped once the screen covers it.
    zv::Node* pause = s->getPauseLayer()->getPauseButton()->getChildren().at(0);
    s->getGameLayer()->gameOver();
    tap(pause);
    EXPECT_FALSE(s->getPauseLayer()->getPauseMenu()->isEnter()) << "out of sight, out of reach";
    // No click sound shows that the tap did not reach the item at all, a stricter check than the
    // pause menu staying closed.
    EXPECT_EQ(plays(s_music_effect_click), 0);

    tap(s->getOverMenu()->getHomeMenu()->getChildren().at(0));
    frames(1);
    EXPECT_NE(dynamic_cast<MenuScene*>(director()->getRunningScene()), nullptr);
}

// The relive offer and the currency shop wait for an answer: the pause button, drawn above
// them, takes no tap, at once (in the frame the panel opens) and later, and comes back when the
// shop goes.
TEST_F(GameSceneTest, ThePauseButtonTakesNoTapWhileAModalPanelIsOpen) {
    struct Case {
        const char* name;
        std::function<void(GameLayer*)> open, close;
    } cases[] = {
        // The offer goes only with the game or with this scene.
        {"the relive offer", [](GameLayer* l) { l->gotoGameOver(); }, nullptr},
        {"the gold shop", [](GameLayer* l) { l->showBuyGoldUI(); },
         [](GameLayer* l) { l->getINPayLayer()->moveOffScreen(); }},
        {"the diamond shop", [](GameLayer* l) { l->showBuyDiamondUI(); },
         [](GameLayer* l) { l->getINPayLayer()->moveOffScreen(); }},
    };
    // A new scene per case keeps one panel's state out of the next. A null close marks a panel
    // with no way out that returns to the game, so that case ends by leaving for the menu.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameScene* s = start();
        PauseLayer* pause = s->getPauseLayer();
        zv::Node* button = pause->getPauseButton()->getChildren().at(0);
        c.open(s->getGameLayer());
        // No frame runs between opening and this tap, so the refusal cannot depend on a later
        // update. The button's own enabled flag is checked only after two frames.
        tap(button);
        EXPECT_FALSE(pause->getPauseMenu()->isEnter()) << "in the frame it opens";
        frames(2);
        EXPECT_FALSE(pause->getPauseButton()->isEnabled());
        tap(button);
        EXPECT_FALSE(pause->getPauseMenu()->isEnter()) << "while it stays";
        if (!c.close) {
            leaveForMenu();
            continue;
        }
        c.close(s->getGameLayer());
        frames(2);
        EXPECT_TRUE(pause->getPauseButton()->isEnabled());
        tap(button);
        EXPECT_TRUE(pause->getPauseMenu()->isEnter()) << "once it has gone";
        leaveForMenu();
    }
}

TEST_F(GameSceneTest, AfterLeavingNoEventReachesTheScene) {
    GameScene* s = start();
    // Leaves a dialog open on purpose: if ExitCancel still reached the scene, the dialog would
    // close, and the check after the loop would see it.
    backKey();
    ASSERT_TRUE(s->isExitDialogShown());
    GAMEDATA* game = GAMEDATA::getInstance();
    // Level 3 differs from the 0 that a restart sets, so a restart that got through would show.
    game->setCurLevel(3);
    game->setCurScore(5000);
    const int gold = game->getGold();
    leaveForMenu();

    // The seed makes the interstitial's chance come out as yes, so a missing ad means that the
    // event was not heard and not that the draw failed.
    GameUtil::setRandSeed(seedFor(true));
    // Walks the events by number, so it relies on the enumerators being consecutive; one numbered
    // after SameColorChange would not be thrown here.
    for (int e = LevelUpdate; e <= SameColorChange; ++e)
        GameEvent::throwEvent(static_cast<EnumGameEvent>(e));
    // Three seconds, to outlast the two-second delay between a passed level and its ad.
    frames(180);
    EXPECT_FALSE(s->getOverMenu()->isShown()) << "GameOver";
    EXPECT_EQ(game->getGold(), gold);
    EXPECT_EQ(game->getCurLevel(), 3) << "GameRestart";
    EXPECT_EQ(hostCalls("showInterAd"), 0) << "GamePause, LevelUpdate";
    EXPECT_TRUE(s->isExitDialogShown()) << "ExitCancel";

    // One dialog is still open, so the count is compared with itself before the key: a listener
    // still alive would either cancel that dialog or open another.
    const size_t dialogs = exitDialogs(s);
    backKey();
    EXPECT_EQ(exitDialogs(s), dialogs) << "the key listener went with the scene";
}

TEST_F(GameSceneTest, ASceneThatNeverShowsLeavesNoListenerBehind) {
    GAMEDATA::getInstance()->init(false);
    zv::EventDispatcher* events = director()->getEventDispatcher();
    const size_t before = events->getListenerCount();
    // The result is dropped deliberately. Creation alone registers listeners, and the scene lives
    // until the next frame releases objects that nobody retained.
    GameScene::create();
    EXPECT_GT(events->getListenerCount(), before);
    frames(1);  // nobody kept it
    EXPECT_EQ(events->getListenerCount(), before);
    // With the scene destroyed, a listener left behind would now run on freed objects. The null
    // links below show that the layers also took themselves out of GAMEDATA.
    GameEvent::throwEvent(GameOver);
    GameEvent::throwEvent(GameRestart);
    EXPECT_EQ(GAMEDATA::getInstance()->getGameLayer(), nullptr);
    EXPECT_EQ(GAMEDATA::getInstance()->getOverLayer(), nullptr);
}

TEST_F(GameSceneTest, TheBackKeyOpensTheExitDialogOverTheBareGameAndCancelsIt) {
    GameScene* s = start();
    backKey();
    EXPECT_EQ(exitDialogs(s), 1);
    auto* dialog = dynamic_cast<ExitDlg*>(s->getChildByTag(GameScene::kExitDialogTag));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog, s->getChildren().back()) << "drawn over the game";

    // On the dialog the back key means cancel.
    backKey();
    EXPECT_EQ(exitDialogs(s), 0);
    EXPECT_FALSE(s->isExitDialogShown());
    backKey();
    EXPECT_EQ(exitDialogs(s), 1);
    // Looked up again after each opening, because the pointer from before belongs to a dialog that
    // has left the scene.
    dialog = dynamic_cast<ExitDlg*>(s->getChildByTag(GameScene::kExitDialogTag));
    ASSERT_NE(dialog, nullptr);
    dialog->cancelMenuItemCallback(nullptr);
    EXPECT_EQ(exitDialogs(s), 0) << "its cancel button does the same";
    EXPECT_EQ(quits_, 0);

    backKey();
    dialog = dynamic_cast<ExitDlg*>(s->getChildByTag(GameScene::kExitDialogTag));
    ASSERT_NE(dialog, nullptr);
    dialog->okMenuItemCallback(nullptr);
    EXPECT_EQ(quits_, 1) << "ok ends the application";
}

// The back key closes the topmost panel of the game as its own way out does, one per press, and
// opens the exit dialog only over the bare game.
TEST_F(GameSceneTest, TheBackKeyClosesTheTopmostPanelOfEachStack) {
    using Check = std::function<bool(GameScene*)>;
    auto startPanel = [](GameScene* g) {
        return g->getGameLayer()->getBuyLayer()->isStartPanelShown();
    };
    auto toolPanel = [](GameScene* g) {
        return g->getGameLayer()->getBuyLayer()->isToolPanelShown();
    };
    auto shop = [](GameScene* g) { return g->getGameLayer()->getINPayLayer()->isModalShown(); };
    auto paused = [](GameScene* g) { return g->getPauseLayer()->getPauseMenu()->isShown(); };
    // Unlike the other panels, which are asked whether they are shown, the relive layer exists
    // only while the offer is up, so its pointer is the test.
    auto offer = [](GameScene* g) { return g->getGameLayer()->getReliveLayer() != nullptr; };
    auto over = [](GameScene* g) { return g->getOverMenu()->isShown(); };
    struct Case {
        const char* stack;
        // False keeps the level-start panel open as the bottom of the stack.
        bool levelStarted;
        std::function<void(GameScene*)> open;
        // What is shown after each press, from the top down; the last press leaves the game.
        std::vector<Check> shownAfter;
        bool goesHome;
    } cases[] = {
        {"the level-start panel", false, [](GameScene*) {}, {}, true},
        {"the gold shop over the level-start panel",
         false,
         [](GameScene* g) { g->getGameLayer()->showBuyGoldUI(); },
         {startPanel},
         true},
        {"the tool panel",
         true,
         [](GameScene* g) { g->getGameLayer()->openToolPanel(ToolBomb); },
         {},
         false},
        {"the diamond shop over the tool panel",
         true,
         [](GameScene* g) {
             g->getGameLayer()->openToolPanel(ToolBomb);
             g->getGameLayer()->showBuyDiamondUI();
         },
         {toolPanel},
         false},
        {"the pause menu",
         true,
         [](GameScene* g) { g->getPauseLayer()->onPause(nullptr); },
         {},
         false},
        {"the diamond shop over the relive offer",
         true,
         [](GameScene* g) {
             g->getGameLayer()->gotoGameOver();
             g->getGameLayer()->showBuyDiamondUI();
         },
         {offer, over},
         true},
        {"the game-over screen",
         true,
         [](GameScene* g) { g->getGameLayer()->gameOver(); },
         {},
         true},
    };
    // Each case takes one press per entry in shownAfter and then a last one. For the diamond shop
    // over the relive offer, the first press uncovers the offer, the second declines it and brings
    // the game-over screen, and the third goes to the menu.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stack);
        GameScene* g = start(c.levelStarted);
        c.open(g);
        frames(1);
        const std::vector<Check> all = {startPanel, toolPanel, shop, paused, offer, over};
        for (const Check& shown : c.shownAfter) {
            backKey();
            frames(1);
            EXPECT_TRUE(shown(g));
            EXPECT_EQ(exitDialogs(g), 0);
        }
        backKey();
        frames(1);
        EXPECT_EQ(exitDialogs(g), 0) << "the back key never opens the exit dialog over a panel";
        // A case that goes home already has the menu running. The others must be back at the bare
        // game, with no panel left, and only then does a further press open the exit dialog.
        if (c.goesHome) {
            EXPECT_NE(dynamic_cast<MenuScene*>(director()->getRunningScene()), nullptr);
        } else {
            for (const Check& shown : all) EXPECT_FALSE(shown(g));
            backKey();
            EXPECT_EQ(exitDialogs(g), 1) << "over the bare game";
            leaveForMenu();
        }
    }
}

TEST_F(GameSceneTest, PassedLevelsShowAnInterstitialAtMostOnceAMinute) {
    GameScene* s = start();
    // Each passed level: the chance is drawn 2 s after the event (the clock also runs with
    // the frames).
    auto passLevel = [&]() {
        GameEvent::throwEvent(LevelUpdate);
        // The draw falls at frame 120. Running 110 frames first and then 15 with the answer fixed
        // puts it inside the answered stretch, and the 125 frames add about two seconds to the
        // clock.
        frames(110);
        framesAnswering(true, 15);
    };
    zv::Clock::advance(30);
    passLevel();
    EXPECT_EQ(hostCalls("showInterAd"), 0) << "32 s after the scene was built";

    // 32 s have gone by, 26 more make 58, and the two-second delay brings the draw to 60 s, just
    // enough for an ad.
    zv::Clock::advance(26);
    passLevel();  // 60 s after building
    EXPECT_EQ(hostCalls("showInterAd"), 1);
    const int64_t shown = s->getLastAdTime();
    EXPECT_EQ(shown, kStartTime + 60);

    zv::Clock::advance(28);
    passLevel();
    EXPECT_EQ(hostCalls("showInterAd"), 1) << "30 s after the last one";
    EXPECT_EQ(s->getLastAdTime(), shown);

    zv::Clock::advance(28);
    GameEvent::throwEvent(LevelUpdate);
    frames(110);
    framesAnswering(false, 15);
    EXPECT_EQ(hostCalls("showInterAd"), 1) << "the chance said no";
    EXPECT_EQ(s->getLastAdTime(), shown) << "so the next level may try again";
    // The clock is not moved forward again: a refused draw left the last ad's time alone, so the
    // minute is still over and the next level gets its own chance at once.
    passLevel();
    EXPECT_EQ(hostCalls("showInterAd"), 2);
}

TEST_F(GameSceneTest, PausingTriesAnInterstitialEveryTime) {
    GameScene* s = start();
    PauseLayer* pause = s->getPauseLayer();
    zv::Node* button = pause->getPauseButton()->getChildren().at(0);
    zv::Node* resume = pause->getPauseMenu()->getMenu()->getChildren().at(0);
    // The seed is set before each tap because the chance is drawn when pausing. Three yes answers
    // out of four give three ads, with no clock advance between them, so the one-minute limit does
    // not hold pauses back.
    for (bool answer : {true, true, false, true}) {
        GameUtil::setRandSeed(seedFor(answer));
        tap(button);
        ASSERT_TRUE(pause->getPauseMenu()->isEnter());
        tap(resume);
    }
    EXPECT_EQ(hostCalls("showInterAd"), 3);
    EXPECT_EQ(s->getLastAdTime(), kStartTime) << "pauses do not count for passed levels";
}

TEST_F(GameSceneTest, GoingHomeFromThePauseMenuSavesTheGame) {
    GameScene* s = start();
    GAMEDATA::getInstance()->setCurScore(770);
    // Clears the stored score so that the 770 found later can only have been written on the way
    // home.
    UserData::setScore(0);
    tap(s->getPauseLayer()->getPauseButton()->getChildren().at(0));
    tap(s->getPauseLayer()->getPauseMenu()->getMenu()->getChildren().at(1));
    frames(1);
    EXPECT_NE(dynamic_cast<MenuScene*>(director()->getRunningScene()), nullptr);
    EXPECT_EQ(UserData::getScore(), 770);
    EXPECT_EQ(UserData::getData(), savedForm(s->getGameLayer()->getStarMatrix()));
    // The flag stays false because this game was left and not lost.
    EXPECT_FALSE(UserData::getGameOverFlag());
}

TEST_F(GameSceneTest, ARestartBeginsLevelOneInTheSameScene) {
    GameScene* s = start();
    GAMEDATA* game = GAMEDATA::getInstance();
    game->setCurLevel(6);
    game->setCurScore(12000);
    // Listeners run inside throwEvent(), so the checks follow without a frame in between. Level
    // index 0 appears on the panel as 1.
    GameEvent::throwEvent(GameRestart);
    EXPECT_EQ(game->getCurLevel(), 0);
    EXPECT_EQ(game->getCurScore(), 0);
    EXPECT_EQ(director()->getRunningScene(), s);
    EXPECT_EQ(s->getScoreLayer()->getLevelNumber()->getString(), "1");
    EXPECT_EQ(s->getScoreLayer()->getScoreNumber()->getString(), "0");
}

TEST_F(GameSceneTest, AWatchedVideoContinuesTheLevelInANewSceneThatTakesTheLostOnesPlace) {
    // Held by reference, as is the board below, because the continue releases the scene and both
    // are still inspected afterwards. This also makes a reference count of exactly 1 the proof
    // that nothing else keeps the scene.
    const zv::RefPtr<GameScene> s = start();
    GAMEDATA* game = GAMEDATA::getInstance();
    const zv::RefPtr<StarMatrix> lost = s->getGameLayer()->getStarMatrix();
    const int levelScore = lost->getLevelScore();
    game->setCurLevel(2);
    // The 900 points stand for what was earned in the lost level; the continue must take them away
    // and return to levelScore.
    game->setCurScore(levelScore + 900);
    game->setRelive(true);
    zv::Clock::advance(5);  // boards drawn in the same second come out the same

    game->relive();
    // Half a second is 30 frames, so 29 stop just short of the switch and the 2 that follow carry
    // it past.
    frames(29);
    EXPECT_EQ(director()->getRunningScene(), s.get()) << "the continue waits 0.5 s";
    const size_t scenes = director()->getSceneCount();
    frames(2);
    auto* next = dynamic_cast<GameScene*>(director()->getRunningScene());
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, s.get());
    EXPECT_EQ(director()->getSceneCount(), scenes) << "the lost game's scene is not kept beneath";
    EXPECT_EQ(s->getReferenceCount(), 1u) << "only this test holds the lost scene";
    EXPECT_EQ(game->getCurLevel(), 2);
    EXPECT_EQ(game->getCurScore(), levelScore);
    EXPECT_FALSE(game->isRelive()) << "spent on the new scene's board";
    EXPECT_EQ(game->getGameLayer(), static_cast<GameLayerLink*>(next->getGameLayer()));

    // Leaving the lost scene must not put its board over the new one's save.
    StarMatrix* fresh = next->getGameLayer()->getStarMatrix();
    // If both boards had the same saved form, the next check could not tell which of them was
    // saved, so the test stops here in that case.
    ASSERT_NE(savedForm(fresh), savedForm(lost.get()));
    EXPECT_EQ(UserData::getData(), savedForm(fresh));
    EXPECT_EQ(UserData::getScore(), levelScore);
}

// A boss level keeps its score panel: the target's box counts the boss's hit points down with
// every hit and its check pops when the boss falls; the next boss level's panel starts full,
// with no check, although the same boss layer fought the last one to its death.
TEST_F(GameSceneTest, ABossLevelsPanelCountsTheBossDownAndChecksItsFall) {
    // Sheets are loaded before the scene is built; without them the boss tests stop here.
    ASSERT_TRUE(ResourceUtil::loadSheets());
    GameScene* s = start(true, 4);  // level 5
    frames(1);                      // the fight starts a frame after the level
    ScoreLayer* panel = s->getScoreLayer();
    GameLayer* layer = s->getGameLayer();
    ASSERT_NE(layer->getBossController(), nullptr);
    EXPECT_TRUE(panel->getTopPlate()->isVisible());
    EXPECT_TRUE(panel->getScoreNumber()->isVisible());
    EXPECT_EQ(panel->getLevelNumber()->getString(), "5");
    EXPECT_EQ(panel->getTargetNumber()->getString(), "1200");
    layer->onAttrackBoss(300);
    EXPECT_EQ(panel->getTargetNumber()->getString(), "900");
    EXPECT_FALSE(panel->getReachedMark()->isVisible());
    // More than the 900 points left, so the box must stop at 0 instead of showing -100.
    layer->onAttrackBoss(1000);
    EXPECT_EQ(panel->getTargetNumber()->getString(), "0");
    EXPECT_TRUE(panel->getReachedMark()->isVisible());
    EXPECT_EQ(panel->getScoreNumber()->getString(), "0") << "a boss's damage scores nothing";

    GAMEDATA::getInstance()->setCurLevel(9);  // passed on to level 10, the next boss
    // The level index is set by hand first: gotoNextLevel() starts the level GAMEDATA already
    // names, so index 9 shows as 10.
    layer->gotoNextLevel();
    EXPECT_EQ(panel->getLevelNumber()->getString(), "10");
    EXPECT_EQ(panel->getTargetNumber()->getString(), "1200");
    EXPECT_FALSE(panel->getReachedMark()->isVisible());
}

// A continue builds a new scene and with it a new boss: the player meets the boss of the level
// lost, whatever the random draws and the clock did in between.
TEST_F(GameSceneTest, AContinuedBossLevelMeetsTheSameBoss) {
    ASSERT_TRUE(ResourceUtil::loadSheets());
    start(true, 9);  // level 10
    frames(1);
    // Finds the running scene anew at each call, since every continue puts another one in its
    // place. Without a scene or a boss it returns a default string, which the assertion below
    // rules out for the first boss.
    auto figure = []() {
        auto* scene = dynamic_cast<GameScene*>(zv::Director::getInstance()->getRunningScene());
        GameBossLayerController* boss =
            scene ? scene->getGameLayer()->getBossController() : nullptr;
        return boss && boss->getBoss() ? boss->getBoss()->getName() : std::string();
    };
    const std::string first = figure();
    ASSERT_FALSE(first.empty());
    // The continues are chained, each starting from the scene the last one built, with a different
    // clock step and seed every time, so a boss picked from either would be likely to change
    // within six rounds.
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        zv::Clock::advance(k);
        GameUtil::setRandSeed(k);
        auto* scene = dynamic_cast<GameScene*>(director()->getRunningScene());
        ASSERT_NE(scene, nullptr);
        scene->getGameLayer()->continueInNewScene();
        frames(2);
        EXPECT_EQ(GAMEDATA::getInstance()->getCurLevel(), 9);
        EXPECT_EQ(figure(), first);
    }
}

}  // namespace
