/*
 * Runs the main menu as a real scene and checks its two layouts, starting and resuming a game, the
 * balance labels, the back key, the query to the host on entry, and how long the layer stays
 * registered. Tests prepare UserData or GAMEDATA, put the menu on screen with show(), then tap its
 * items. A scene change happens at the start of the next frame, so a frame has to run before the
 * new scene can be checked. GAMEDATA outlives the scenes, so two tests also use it after the menu
 * is gone.
 */
#include <gtest/gtest.h>

#include "data/UserData.h"
#include "front/MenuLayer.h"
#include "front/MenuScene.h"
#include "platform/scene/SpriteFrameCache.h"
#include "play/ExitDlg.h"
#include "play/GameScene.h"
#include "state/GAMEDATA.h"
#include "state/GameEvent.h"
#include "support/GameScreenFixture.h"

namespace {

// Counts direct children by type instead of looking up the tag, so a second dialog under the same
// tag would still be noticed.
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
        ASSERT_TRUE(zv::SpriteFrameCache::getInstance().addSpriteFramesWithFile(
            "public/all_image_public.plist"));
        // The handler counts quits instead of ending the process. It is static and captures this
        // fixture, so it must not outlive it.
        ExitDlg::setQuitHandler([this]() { ++quits_; });
        // This launch's sign-in panel has opened itself already, so it stays parked here.
        UserData::setInGame(false);
    }
    void TearDown() override {
        // Cleared before the base tears down, because the handler points at this object.
        ExitDlg::setQuitHandler(nullptr);
        GameScreenFixture::TearDown();
    }
    // The menu, on screen.
    MenuScene* show() {
        // The returned pointer is good only while the scene lives. Once a tap has replaced the
        // menu and frames have run, neither the scene nor its layer may be used.
        MenuScene* s = MenuScene::create();
        EXPECT_NE(s, nullptr);
        director()->replaceScene(s);
        frames(1);
        EXPECT_EQ(director()->getRunningScene(), s);
        return s;
    }
    // The item of `menu` at `index`, top or left first.
    static zv::MenuItem* item(zv::Menu* menu, size_t index) {
        // The cast is unchecked: the child at this index has to exist and be a menu item.
        return static_cast<zv::MenuItem*>(menu->getChildren().at(index));
    }
    // Null while the running scene is something other than a game, which is how the tests tell the
    // two apart.
    GameScene* runningGame() const {
        return dynamic_cast<GameScene*>(director()->getRunningScene());
    }

    int quits_ = 0;
};

// The game-over flag means that there is nothing to resume, so the plain layout is shown even
// though a level and a score are stored.
TEST_F(MenuSceneTest, NewGameStartsAtTheFirstLevelOnTheNextFrame) {
    UserData::setLevel(6);
    UserData::setScore(4321);
    UserData::setGameOverFlag(true);
    MenuScene* s = show();
    MenuLayer* layer = s->getMenuLayer();
    ASSERT_TRUE(layer->getNewGameMenu()->isShownOnScreen());
    EXPECT_FALSE(layer->getResumeMenu()->isVisible());
    EXPECT_FALSE(layer->getResumeSetMenu()->isVisible());
    // Non-zero values are put into the running state after the menu is built, so the zeros below
    // can only come from the tap.
    GAMEDATA::getInstance()->setCurLevel(6);
    GAMEDATA::getInstance()->setCurScore(4321);

    const int clicks = plays("click.mp3");
    tap(item(layer->getNewGameMenu(), 0));
    EXPECT_EQ(plays("click.mp3"), clicks + 1);
    EXPECT_EQ(GAMEDATA::getInstance()->getCurLevel(), 0);
    EXPECT_EQ(GAMEDATA::getInstance()->getCurScore(), 0);
    EXPECT_TRUE(GAMEDATA::getInstance()->isGameStared());
    // The tap marks the game as started but does not load a board; that is left to the building of
    // the game scene.
    EXPECT_FALSE(GAMEDATA::getInstance()->isGameLoaded());
    EXPECT_EQ(director()->getRunningScene(), s);  // replaced at the frame's start
    frames(1);
    EXPECT_NE(runningGame(), nullptr);
}

// With the game-over flag off there is a game to resume, so the other menu is shown. Resuming
// copies the stored level 3 and score 2500 into the running state at the tap, before the scene
// changes.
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
    // Both items belong to the same menu, so their positions compare directly; y grows upwards.
    EXPECT_EQ(newGame->getPositionX(), resume->getPositionX());
    EXPECT_GT(newGame->getPositionY(), resume->getPositionY());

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

// The first item of the resume layout is still a new game: it must start from level 0 and score 0,
// not from the stored 3 and 2500.
TEST_F(MenuSceneTest, NewGameFromTheResumeLayoutDropsTheSavedLevel) {
    UserData::setGameOverFlag(false);
    UserData::setLevel(3);
    UserData::setScore(2500);
    MenuScene* s = show();
    tap(item(s->getMenuLayer()->getResumeMenu(), 0));
    EXPECT_EQ(GAMEDATA::getInstance()->getCurLevel(), 0);
    EXPECT_EQ(GAMEDATA::getInstance()->getCurScore(), 0);
    frames(1);
    EXPECT_NE(runningGame(), nullptr);
}

TEST_F(MenuSceneTest, BalancesFollowTheGameStateAndItsChangeEvents) {
    GAMEDATA::getInstance()->setGold(1234);
    GAMEDATA::getInstance()->setDiamond(56);
    MenuScene* s = show();
    MenuLayer* layer = s->getMenuLayer();
    EXPECT_EQ(layer->getGoldLabel()->getString(), "1234");
    EXPECT_EQ(layer->getDiamondLabel()->getString(), "56");

    // 1234 + 766 gives 2000 and 56 - 10 gives 46. No frame runs before the labels are read, so
    // they must change with the event itself.
    GAMEDATA::getInstance()->addGold(766);
    GAMEDATA::getInstance()->useDiamond(10);
    EXPECT_EQ(layer->getGoldLabel()->getString(), "2000");
    EXPECT_EQ(layer->getDiamondLabel()->getString(), "46");

    // Gone from the screen, the menu no longer listens; the events reach nothing destroyed.
    tap(item(layer->getNewGameMenu(), 0));
    frames(1);
    ASSERT_NE(runningGame(), nullptr);
    // The replaced menu is released with a frame. This one lets that finish, so the events below
    // are sent when the menu is really gone.
    frames(1);
    GAMEDATA::getInstance()->addGold(1);
    GAMEDATA::getInstance()->addDiamond(1);
    EXPECT_EQ(GAMEDATA::getInstance()->getGold(), 2001);
}

// A second back key finds the dialog already open and must not stack another. Cancelling has to
// clear the scene's own record of the dialog as well, or the key would stop working after the
// first time.
TEST_F(MenuSceneTest, BackKeyOpensOneExitDialogAndCancelAllowsAnother) {
    MenuScene* s = show();
    backKey();
    backKey();
    EXPECT_EQ(exitDialogs(s), 1);
    auto* dialog = dynamic_cast<ExitDlg*>(s->getChildByTag(MenuScene::kExitDialogTag));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isShown());

    tap(dialog->getMenu()->getChildren().at(1));  // cancel
    // The dialog leaves the scene by the next frame, so the count is taken after it.
    frames(1);
    EXPECT_EQ(exitDialogs(s), 0);
    EXPECT_FALSE(s->isExitDialogShown());
    backKey();
    EXPECT_EQ(exitDialogs(s), 1);
    // Neither opening nor cancelling may reach the quit handler.
    EXPECT_EQ(quits_, 0);
}

// The host is asked when the in-game flag is set and the first-run flag is not. Entering the menu
// clears both, which is why the second entry in the loop adds no call. The host's counter keeps
// growing across rows, so each row compares with the count taken before it.
TEST_F(MenuSceneTest, HostIsAskedOnlyOnAnEntryAfterAnotherLaunch) {
    struct Case {
        bool inGame, firstFlag;
        int asks;
    };
    for (const Case c : {Case{true, false, 1}, Case{true, true, 0}, Case{false, false, 0}}) {
        SCOPED_TRACE(testing::Message() << "in game " << c.inGame << ", first " << c.firstFlag);
        UserData::setAdInGame(c.inGame);
        UserData::setFirstFlag(c.firstFlag);
        const int before = hostCalls("isShowSelfAd");
        show();
        EXPECT_EQ(hostCalls("isShowSelfAd") - before, c.asks);
        EXPECT_FALSE(UserData::isInGame());
        EXPECT_FALSE(UserData::isFirstFlag());
        // A second entry in the same launch never asks.
        show();
        EXPECT_EQ(hostCalls("isShowSelfAd") - before, c.asks);
    }
}

TEST_F(MenuSceneTest, TheLayerIsRegisteredOnlyWhileItsSceneLives) {
    MenuScene* s = show();
    // GAMEDATA hands out the layer through its link interface, so the scene's layer is converted
    // to the same type before the two are compared.
    const MenuLayerLink* layer = s->getMenuLayer();
    EXPECT_EQ(GAMEDATA::getInstance()->getMenuLayer(), layer);
    tap(item(s->getMenuLayer()->getNewGameMenu(), 0));
    frames(2);  // the replaced menu is released with the frame
    ASSERT_NE(runningGame(), nullptr);
    EXPECT_EQ(GAMEDATA::getInstance()->getMenuLayer(), nullptr);
    GAMEDATA::getInstance()->updateLuckyBtn();  // reaches nothing destroyed
}

}  // namespace
