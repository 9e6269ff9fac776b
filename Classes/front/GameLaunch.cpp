#include "front/GameLaunch.h"

#include "host/DomobAdvertisement.h"
#include "platform/base/Log.h"
#include "platform/scene/Director.h"
#include "play/GameLayer.h"
#include "play/GameScene.h"
#include "play/SavedGame.h"
#include "state/Audio.h"
#include "state/GAMEDATA.h"
#include "state/SceneFade.h"

void GameLaunch::newGame(bool overSavedGame) {
    DomobAdvertisement::showInlineAd();
    Audio* audio = Audio::getInstance();
    if (audio->isSoundOpened()) {
        audio->stopHomeMusic();
        audio->playBGM();
    }
    audio->playClick();
    zv::log("START!");
    GAMEDATA* game = GAMEDATA::getInstance();
    // The new game stores its first board as it is built: the saved game is taken aside first
    // and put back after, to stay until the new game's first level starts.
    const SavedGame saved = overSavedGame ? SavedGame::take() : SavedGame();
    game->init(false);
    game->setGameStarted(true);
    GameScene* scene = GameScene::create();
    if (overSavedGame) {
        const SavedGame started = SavedGame::take();
        saved.restore();
        if (scene && scene->getGameLayer()) scene->getGameLayer()->keepSavedGameUntilStart(started);
    }
    if (!scene) {
        zv::log("menu: the game scene could not be built");
        return;
    }
    SceneFade::fadeIn(scene);
    // The game scene left beneath by going home ends with this menu.
    zv::Director::getInstance()->replaceAllScenes(scene);
}

void GameLaunch::resume() {
    DomobAdvertisement::showInlineAd();
    Audio::getInstance()->playClick();
    GAMEDATA* game = GAMEDATA::getInstance();
    game->init(true);
    game->setGameStarted(true);
    // The game scene reads the saved board while it is built, and only then.
    game->setGameLoaded(true);
    GameScene* scene = GameScene::create();
    game->setGameLoaded(false);
    if (!scene) {
        zv::log("menu: the game scene could not be built");
        return;
    }
    SceneFade::fadeIn(scene);
    // The game scene left beneath by going home ends with this menu.
    zv::Director::getInstance()->replaceAllScenes(scene);
}
