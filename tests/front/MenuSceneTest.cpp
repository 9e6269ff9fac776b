/*
 * Drives the menu scene through taps and back-key presses and checks what reaches the running
 * scene, the in-memory GAMEDATA and the UserData store. A typical test fills the store, calls
 * show() to build a menu from it, acts on an item and then runs frames, because a scene change
 * takes effect at the start of the next frame. GAMEDATA changes at the tap itself, while the
 * stored game must outlive it until the new game's first level starts. That gap between memory and
 * store is what the saved-game tests guard.
 */
#include <gtest/gtest.h>

#include <functional>

#include "rules/BoardBlobs.h"
#include "data/ResourceUtil.h"
#include "rules/BoardRules.h"
#include "data/UserData.h"
#include "front/MenuLayer.h"
#include "front/SettingsPanel.h"
#include "front/MenuScene.h"
#include "front/NewGameDlg.h"
#include "play/GameLayer.h"
#include "rewards/BuyLayer.h"
#include "rewards/INPayLayer.h"
#include "play/ExitDlg.h"
#include "play/GameScene.h"
#include "state/GAMEDATA.h"
#include "state/GameEvent.h"
#include "support/GameScreenFixture.h"

namespace {

// Counts instead of answering yes or no, so that a second dialog stacked on the first is noticed
// too. Just the scene's direct children are looked at.
int exitDialogs(const zv::Scene* scene) {
    int n = 0;
    for (const zv::Node* child : scene->getChildren())
        n += dynamic_cast<const ExitDlg*>(child) != nullptr;
    return n;
}

class MenuSceneTest : public GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        // A fatal failure in SetUp makes the test framework skip the test body, so no menu is
        // built without its sheets.
        ASSERT_TRUE(ResourceUtil::loadSheets());
        // Quitting is reduced to a counter, which lets a test prove that cancelling the exit
        // dialog did not quit.
        ExitDlg::setQuitHandler([this]() { ++quits_; });
        // This launch's sign-in panel has opened itself already, so it stays parked here.
        UserData::setInGame(false);
    }
    void TearDown() override {
        // The handler captures this fixture, so it is taken out before the fixture is destroyed;
        // one left behind would count into a dead object.
        ExitDlg::setQuitHandler(nullptr);
        GameScreenFixture::TearDown();
    }
    // The menu, on screen.
    MenuScene* show() {
        // The checks here are EXPECT because ASSERT returns without a value and so compiles only
        // in void functions. The pointer returned is good while this menu is on screen: once
        // another scene replaces it and the frames have run, the menu is released.
        MenuScene* s = MenuScene::create();
        EXPECT_NE(s, nullptr);
        director()->replaceScene(s);
        frames(1);
        EXPECT_EQ(director()->getRunningScene(), s);
        return s;
    }
    // The item of `menu` at `index`, top or left first.
    static zv::MenuItem* item(zv::Menu* menu, size_t index) {
        // The cast is unchecked, so the menu's children must be menu items. In the resume menu 0
        // is new game and 1 is resume; in the new game's question 0 confirms and 1 cancels.
        return static_cast<zv::MenuItem*>(menu->getChildren().at(index));
    }
    // Null while some other scene runs, so callers use it both to test for the game and to reach
    // it.
    GameScene* runningGame() const {
        return dynamic_cast<GameScene*>(director()->getRunningScene());
    }

    int quits_ = 0;
};

TEST_F(MenuSceneTest, NewGameStartsAtTheFirstLevelOnTheNextFrame) {
    UserData::setLevel(6);
    UserData::setScore(4321);
    // A finished game is not offered for resuming: this flag selects the new-game layout even
    // though a level and a score are stored.
    UserData::setGameOverFlag(true);
    MenuScene* s = show();
    MenuLayer* layer = s->getMenuLayer();
    ASSERT_TRUE(layer->getNewGameMenu()->isShownOnScreen());
    EXPECT_FALSE(layer->getResumeMenu()->isVisible());
    EXPECT_FALSE(layer->getResumeSetMenu()->isVisible());
    // Set after the menu was built and to values other than zero, so the zeros read below can come
    // only from the tap.
    GAMEDATA::getInstance()->setCurLevel(6);
    GAMEDATA::getInstance()->setCurScore(4321);

    // Plays are compared with the count before the tap, so sounds from showing the menu do not
    // matter.
    const int clicks = plays("click.mp3");
    tap(item(layer->getNewGameMenu(), 0));
    EXPECT_EQ(plays("click.mp3"), clicks + 1);
    EXPECT_EQ(GAMEDATA::getInstance()->getCurLevel(), 0);
    EXPECT_EQ(GAMEDATA::getInstance()->getCurScore(), 0);
    EXPECT_TRUE(GAMEDATA::getInstance()->isGameStared());
    EXPECT_FALSE(GAMEDATA::getInstance()->isGameLoaded());
    EXPECT_EQ(director()->getRunningScene(), s);  // replaced at the frame's start
    frames(1);
    EXPECT_NE(runningGame(), nullptr);
}

TEST_F(MenuSceneTest, SavedGameShowsTheResumeLayoutAndResumesLevelAndScore) {
    UserData::setGameOverFlag(false);
    UserData::setLevel(3);
    UserData::setScore(2500);
    MenuScene* s = show();
    MenuLayer* layer = s->getMenuLayer();
    EXPECT_FALSE(layer->getNewGameMenu()->isVisible());
    EXPECT_FALSE(layer->getNewGameSetMenu()->isVisible());
    ASSERT_TRUE(layer->getResumeMenu()->isShownOnScreen());
    // New game above resume, in one column.
    zv::MenuItem* newGame = item(layer->getResumeMenu(), 0);
    zv::MenuItem* resume = layer->getResumeItem();
    EXPECT_EQ(newGame->getPositionX(), resume->getPositionX());
    EXPECT_GT(newGame->getPositionY(), resume->getPositionY());

    // Level and score are in GAMEDATA as soon as the tap returns; the game scene itself follows
    // one frame later.
    tap(resume);
    GAMEDATA* game = GAMEDATA::getInstance();
    EXPECT_EQ(game->getCurLevel(), 3);
    EXPECT_EQ(game->getCurScore(), 2500);
    EXPECT_TRUE(game->isGameStared());
    // Only the scene's building reads the saved board.
    EXPECT_FALSE(game->isGameLoaded());
    frames(1);
    EXPECT_NE(runningGame(), nullptr);
}

// A saved game at level 16 (index 15) with 41105 points.
void saveAGameAtLevel16() {
    // The cleared game-over flag is what makes the menu offer this game. Levels are stored
    // counting from 0, so 15 is shown to the player as 16. The board blob is later compared as a
    // whole, so a store made too early shows up.
    UserData::setGameOverFlag(false);
    UserData::setLevel(15);
    UserData::setScore(41105);
    UserData::setData(UserData::Blob(100, 3));
}

TEST_F(MenuSceneTest, NewGameOverASavedGameAsksFirst) {
    enum Answer { CancelButton, BackKey, TouchBeside, NewGame };
    for (Answer answer : {CancelButton, BackKey, TouchBeside, NewGame}) {
        // The trace prints the answer as its enum number: 0 is CancelButton and 3 is NewGame.
        SCOPED_TRACE(answer);
        // Saved anew in each pass, so a pass does not depend on what the one before left in the
        // store.
        saveAGameAtLevel16();
        MenuScene* s = show();
        MenuLayer* layer = s->getMenuLayer();
        tap(item(layer->getResumeMenu(), 0));
        // A scene change needs a frame to show. Without this one the check below that the menu
        // still runs would pass even if the tap had started a game.
        frames(1);
        auto* question = dynamic_cast<NewGameDlg*>(layer->getNewGameDialog());
        ASSERT_NE(question, nullptr);
        EXPECT_TRUE(question->isModalShown());
        EXPECT_EQ(question->getLevelLabel()->getString(), "16") << "the level as the player counts";
        EXPECT_EQ(director()->getRunningScene(), s) << "nothing starts before the answer";
        switch (answer) {
            case CancelButton:
                tap(item(question->getMenu(), 1));
                break;
            case BackKey:
                backKey();
                break;
            case TouchBeside:
                // Over the resume button beneath: the question takes the touch.
                tap(item(layer->getResumeMenu(), 1));
                break;
            case NewGame:
                tap(item(question->getMenu(), 0));
                break;
        }
        frames(1);
        // Checked for every answer, including NewGame: there GAMEDATA is already at level 0 with 0
        // points while the store still holds level 15 and 41105.
        EXPECT_EQ(UserData::getLevel(), 15) << "the saved game is still stored";
        EXPECT_EQ(UserData::getScore(), 41105);
        EXPECT_EQ(UserData::getData(), UserData::Blob(100, 3));
        EXPECT_FALSE(UserData::getGameOverFlag());
        // The question stays open here, so the checks for a closed one are passed over; the next
        // pass begins with a new menu.
        if (answer == TouchBeside) {
            EXPECT_EQ(layer->getNewGameDialog(), question) << "still asking";
            EXPECT_EQ(director()->getRunningScene(), s);
            continue;
        }
        if (answer == NewGame) {
            ASSERT_NE(runningGame(), nullptr);
            EXPECT_EQ(GAMEDATA::getInstance()->getCurLevel(), 0);
            EXPECT_EQ(GAMEDATA::getInstance()->getCurScore(), 0);
            // The game layer has to know that the stored game is not its own, or its first save
            // would overwrite it.
            EXPECT_TRUE(runningGame()->getGameLayer()->isSavedGameKept());
        } else {
            EXPECT_EQ(director()->getRunningScene(), s);
            EXPECT_EQ(layer->getNewGameDialog(), nullptr);
            EXPECT_EQ(exitDialogs(s), 0);
        }
    }
}

// After "new game" the saved game stays in the store until the new game's first level starts:
// closing the level-start panel brings the player back to the menu with it to resume.
TEST_F(MenuSceneTest, TheSavedGameStaysUntilTheNewGamesFirstLevelStarts) {
    // The same steps lead up to the level-start panel in both passes; then false closes the panel
    // and true starts the level.
    for (bool started : {false, true}) {
        SCOPED_TRACE(started);
        saveAGameAtLevel16();
        MenuLayer* layer = show()->getMenuLayer();
        tap(item(layer->getResumeMenu(), 0));
        // The question exists as soon as the tap returns, so it can be answered without running a
        // frame first.
        tap(item(dynamic_cast<NewGameDlg*>(layer->getNewGameDialog())->getMenu(), 0));
        frames(1);
        GameScene* game = runningGame();
        ASSERT_NE(game, nullptr);
        GameLayer* gameLayer = game->getGameLayer();
        ASSERT_TRUE(gameLayer->getBuyLayer()->isStartPanelShown());
        // Saving with the start panel still open must leave the store alone; otherwise level 0
        // would replace level 15 before the player has begun the new game.
        gameLayer->saveGame();  // as the host's background call does
        EXPECT_EQ(UserData::getLevel(), 15) << "nothing of the new game is stored yet";
        if (!started) {
            backKey();  // the level-start panel's close
            frames(1);
            auto* menu = dynamic_cast<MenuScene*>(director()->getRunningScene());
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(UserData::getLevel(), 15);
            EXPECT_EQ(UserData::getScore(), 41105);
            EXPECT_EQ(UserData::getData(), UserData::Blob(100, 3));
            EXPECT_TRUE(menu->getMenuLayer()->getResumeMenu()->isVisible());
            // Resuming must also undo the new game's zeros in GAMEDATA, not just find the store
            // intact.
            tap(item(menu->getMenuLayer()->getResumeMenu(), 1));
            frames(1);
            ASSERT_NE(runningGame(), nullptr);
            EXPECT_EQ(GAMEDATA::getInstance()->getCurLevel(), 15) << "back where the player was";
            EXPECT_EQ(GAMEDATA::getInstance()->getCurScore(), 41105);
        } else {
            // No saveGame() follows: starting the level must by itself drop the kept mark and
            // write level, score, board and ice.
            gameLayer->levelTip(false, PowerStarChoice{});  // the start button, once paid
            EXPECT_FALSE(gameLayer->isSavedGameKept());
            EXPECT_EQ(UserData::getLevel(), 0) << "the new game took the saved one's place";
            EXPECT_EQ(UserData::getScore(), 0);
            BoardGrid grid = gameLayer->getStarMatrix()->grid();
            // The stored board is the encoding of the compacted grid, so the expected value is
            // compacted before it is encoded.
            BoardRules::compact(grid);
            EXPECT_EQ(UserData::getData(), BoardBlobs::encodeColors(grid));
            EXPECT_EQ(UserData::getLevelIceData(), BoardBlobs::encodeLevelIce(grid))
                << "the ice the new level began with, for a later relive";
        }
    }
}

TEST_F(MenuSceneTest, BalancesFollowTheGameStateAndItsChangeEvents) {
    GAMEDATA::getInstance()->setGold(1234);
    GAMEDATA::getInstance()->setDiamond(56);
    MenuScene* s = show();
    MenuLayer* layer = s->getMenuLayer();
    EXPECT_EQ(layer->getGoldLabel()->getString(), "1234");
    EXPECT_EQ(layer->getDiamondLabel()->getString(), "56");

    // The labels are read without running a frame, so the change events must update them at once:
    // 1234 + 766 = 2000 and 56 - 10 = 46.
    GAMEDATA::getInstance()->addGold(766);
    GAMEDATA::getInstance()->useDiamond(10);
    EXPECT_EQ(layer->getGoldLabel()->getString(), "2000");
    EXPECT_EQ(layer->getDiamondLabel()->getString(), "46");

    // Gone from the screen, the menu no longer listens; the events reach nothing destroyed.
    tap(item(layer->getNewGameMenu(), 0));
    frames(1);
    ASSERT_NE(runningGame(), nullptr);
    frames(1);
    // The old menu's labels are gone by now, so a listener left registered would write into freed
    // memory. The balance still moves, from 2000 to 2001.
    GAMEDATA::getInstance()->addGold(1);
    GAMEDATA::getInstance()->addDiamond(1);
    EXPECT_EQ(GAMEDATA::getInstance()->getGold(), 2001);
}

// The back key closes the topmost panel as its own close does, one per press; over the bare
// menu it opens the exit dialog, and on the dialog it cancels.
TEST_F(MenuSceneTest, TheBackKeyClosesTheTopmostPanelThenAsksAndCancels) {
    struct Case {
        const char* stack;
        std::function<void(MenuLayer*)> open;
        // How many panels `open` leaves stacked, and so how many back presses it takes to reach
        // the bare menu.
        int panels;
    } cases[] = {
        {"the sign-in panel", [](MenuLayer* l) { l->onSign(); }, 1},
        {"the lucky wheel", [](MenuLayer* l) { l->onVideo(); }, 1},
        {"the gold shop", [](MenuLayer* l) { l->buyGold(); }, 1},
        {"the gift bag", [](MenuLayer* l) { l->onGiftBag(); }, 1},
        {"the instructions over the settings",
         [](MenuLayer* l) {
             l->onSet();
             l->getSettingsPanel()->onGameInstructions();
         },
         2},
        {"the new game's question over a saved game",
         [](MenuLayer* l) {
             // The flag is cleared after the menu was built, so startGame() is called directly and
             // not through a button of the layout chosen earlier.
             UserData::setGameOverFlag(false);
             l->startGame();
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stack);
        MenuScene* s = show();
        MenuLayer* layer = s->getMenuLayer();
        c.open(layer);
        frames(1);
        // Adds 1 for each open panel: the instructions over the settings make 2, the bare menu 0.
        // The pay layer is asked whether it is shown, whereas the question's pointer is null once
        // it has closed.
        auto open = [layer] {
            return layer->isSignInShown() + layer->isWheelShown() +
                   (layer->getINPayLayer()->isModalShown() ? 1 : 0) + layer->isGiftBagShown() +
                   layer->isSettingsShown() + layer->isInstructionsShown() +
                   (layer->getNewGameDialog() != nullptr);
        };
        // Fatal, because with a wrong count the presses below would be matched to the wrong
        // panels.
        ASSERT_EQ(open(), c.panels);
        // With two panels `left` runs 1, 0: a press that closed both, or none, fails at once.
        for (int left = c.panels - 1; left >= 0; --left) {
            backKey();
            frames(1);
            EXPECT_EQ(open(), left);
            EXPECT_EQ(exitDialogs(s), 0) << "never over a panel";
        }
        EXPECT_EQ(director()->getRunningScene(), s);
        backKey();
        EXPECT_EQ(exitDialogs(s), 1) << "over the bare menu";
        auto* dialog = dynamic_cast<ExitDlg*>(s->getChildByTag(MenuScene::kExitDialogTag));
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isShown());
        // Opening was checked right after the press; closing is given a frame before the dialog is
        // counted again.
        backKey();
        frames(1);
        EXPECT_EQ(exitDialogs(s), 0) << "on the dialog the back key cancels";
        EXPECT_FALSE(s->isExitDialogShown());
        backKey();
        EXPECT_EQ(exitDialogs(s), 1) << "and the next one asks again";
        // Fetched again because the earlier pointer belongs to the dialog that was cancelled.
        dialog = dynamic_cast<ExitDlg*>(s->getChildByTag(MenuScene::kExitDialogTag));
        ASSERT_NE(dialog, nullptr);
        dialog->cancelMenuItemCallback(nullptr);
        // The dialog was cancelled by the back key and by its own button, and neither may reach
        // the quit handler.
        EXPECT_EQ(quits_, 0);
    }
}

TEST_F(MenuSceneTest, HostIsAskedOnlyOnAnEntryAfterAnotherLaunch) {
    struct Case {
        bool inGame, firstFlag;
        int asks;
    };
    // The host is asked in just one of these states: the in-game flag set and the first flag
    // clear. Either flag the other way round gives 0 asks.
    for (const Case c : {Case{true, false, 1}, Case{true, true, 0}, Case{false, false, 0}}) {
        SCOPED_TRACE(testing::Message() << "in game " << c.inGame << ", first " << c.firstFlag);
        UserData::setAdInGame(c.inGame);
        UserData::setFirstFlag(c.firstFlag);
        // The host's counts run on through the passes, so each pass measures the difference from
        // here.
        const int before = hostCalls("isShowSelfAd");
        show();
        EXPECT_EQ(hostCalls("isShowSelfAd") - before, c.asks);
        // The entry uses up both flags. That puts the second show() in the state of the third
        // case, which is why it asks nothing.
        EXPECT_FALSE(UserData::isInGame());
        EXPECT_FALSE(UserData::isFirstFlag());
        // A second entry in the same launch never asks.
        show();
        EXPECT_EQ(hostCalls("isShowSelfAd") - before, c.asks);
    }
}

TEST_F(MenuSceneTest, TheLayerIsRegisteredOnlyWhileItsSceneLives) {
    MenuScene* s = show();
    const MenuLayerLink* layer = s->getMenuLayer();
    EXPECT_EQ(GAMEDATA::getInstance()->getMenuLayer(), layer);
    tap(item(s->getMenuLayer()->getNewGameMenu(), 0));
    frames(2);  // the replaced menu is released with the frame
    ASSERT_NE(runningGame(), nullptr);
    // Had the layer not withdrawn itself, GAMEDATA would still hold a pointer to a released object
    // and updateLuckyBtn() would follow it.
    EXPECT_EQ(GAMEDATA::getInstance()->getMenuLayer(), nullptr);
    GAMEDATA::getInstance()->updateLuckyBtn();  // reaches nothing destroyed
}

}  // namespace
