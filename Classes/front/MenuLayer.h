// The main menu's layer: title, start and resume buttons, and the gold and diamond balances.
#pragma once

#include "platform/scene/LabelAtlas.h"
#include "platform/scene/Menu.h"
#include "platform/scene/MenuItem.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "state/ScreenLinks.h"

// Of the two start layouts exactly one is visible after each entry: the resume layout while a
// game is saved ("user_data_game_over" false), the new-game layout otherwise. The layer is
// registered with GAMEDATA by its scene and withdraws itself when destroyed.
class MenuLayer : public zv::Layer, public MenuLayerLink {
public:
    static MenuLayer* create();
    bool init() override;
    ~MenuLayer() override;

    void onEnter() override;
    void onExit() override;

    void startGame();
    void resumeGame();
    void onUpdateGold();
    void onUpdateDiamond();
    // The menu has no lucky-wheel button yet: there is nothing for it to update.
    void updateLuckyBtn() override {}

    void playLightEffect();
    void stopLightEffect();

    zv::Menu* getNewGameMenu() const { return newGameMenu_; }
    zv::Menu* getNewGameSetMenu() const { return newGameSetMenu_; }
    zv::Menu* getResumeMenu() const { return resumeMenu_; }
    zv::Menu* getResumeSetMenu() const { return resumeSetMenu_; }
    zv::MenuItem* getResumeItem() const { return resumeItem_; }
    zv::LabelAtlas* getGoldLabel() const { return goldLabel_; }
    zv::LabelAtlas* getDiamondLabel() const { return diamondLabel_; }
    zv::Sprite* getLight() const { return light_; }

protected:
    MenuLayer() = default;

private:
    void initLight();
    void initNewGameMenu();
    void initResumeGmaeMenu();
    void initGoldAndDiamond();
    zv::LabelAtlas* addBalancePanel(float x, const char* icon);
    zv::Menu* settingsMenu();

    zv::Sprite* title_ = nullptr;
    zv::Sprite* light_ = nullptr;
    zv::Menu* newGameMenu_ = nullptr;
    zv::Menu* newGameSetMenu_ = nullptr;
    zv::Menu* resumeMenu_ = nullptr;
    zv::Menu* resumeSetMenu_ = nullptr;
    zv::MenuItem* resumeItem_ = nullptr;
    zv::LabelAtlas* goldLabel_ = nullptr;
    zv::LabelAtlas* diamondLabel_ = nullptr;

    // The glint's path is laid out on the title's size as it was at the first run.
    bool titleSizeTaken_ = false;
    zv::Size titleSize_;
};
