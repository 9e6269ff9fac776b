// The main menu's layer: title, start and resume, settings, the daily sign-in, the lucky wheel,
// the new-player gift, and the gold and diamond balances.
#pragma once

#include "platform/scene/Menu.h"
#include "platform/scene/MenuItem.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "state/ScreenLinks.h"

class BalancePanel;
class GiftBag;
class GiftButton;
class INPayLayer;
class LuckyButton;
class LuckyWheel;
class SettingsPanel;
class SignLayer;
class TitleGlint;

namespace zv {
class LabelAtlas;
class Node;
}  // namespace zv

// Of the two start layouts exactly one is visible after each entry: the resume layout while a
// game is saved ("user_data_game_over" false), the new-game layout otherwise. The layer is
// registered with GAMEDATA by its scene and withdraws itself when destroyed.
//
// The sign-in panel, the lucky wheel and the currency shop are built with the layer and parked
// off screen; the settings and the gift bag are built when opened and removed when closed. The
// wheel button is enabled only while no lucky-wheel pause runs; the scene's one-second timer
// keeps it and its countdown current.
class MenuLayer : public zv::Layer, public MenuLayerLink {
public:
    static MenuLayer* create();
    bool init() override;
    ~MenuLayer() override;

    void onEnter() override;
    void onExit() override;

    // The new-game button: over a saved game it first asks whether to give that game up.
    void startGame();
    // The question asked over a saved game, while it is open (nullptr otherwise).
    zv::Node* getNewGameDialog() const;
    void onUpdateGold();
    void onUpdateDiamond();

    // The sign-in panel, with the start and settings controls hidden until it closes.
    void onSign();
    // The lucky wheel.
    void onVideo();
    // The new-player gift's bag.
    void onGiftBag();
    // The settings: the music switch, the motion switch and the instructions.
    void onSet();

    // The wheel button and its countdown as the wheel's pause says now; the scene's timer
    // brings them up to date each second.
    void updateLuckyBtn() override;
    void on1sTimer();

    // What the player sees now.
    bool isSignInShown() const;
    bool isWheelShown() const;
    bool isAwardShown() const;
    bool isSettingsShown() const { return getSettingsPanel() != nullptr; }
    bool isInstructionsShown() const;
    bool isGiftBagShown() const { return getGiftBag() != nullptr; }
    // The "+" beside each balance: the currency shop on its gold or its diamond panel.
    void buyGold();
    void buyDiamond();
    // The menu's own currency shop (nullptr when its layout could not be built).
    INPayLayer* getINPayLayer() const { return inPayLayer_; }

    zv::Menu* getNewGameMenu() const { return newGameMenu_; }
    zv::Menu* getNewGameSetMenu() const { return newGameSetMenu_; }
    zv::Menu* getResumeMenu() const { return resumeMenu_; }
    zv::Menu* getResumeSetMenu() const { return resumeSetMenu_; }
    zv::MenuItem* getResumeItem() const { return resumeItem_; }
    zv::LabelAtlas* getGoldLabel() const;
    zv::LabelAtlas* getDiamondLabel() const;
    zv::Sprite* getLight() const;
    SignLayer* getSignLayer() const { return signLayer_; }
    LuckyWheel* getLuckyWheel() const { return luckyWheel_; }
    zv::Menu* getSignMenu() const { return signMenu_; }
    zv::Menu* getLuckyMenu() const;
    zv::Node* getLuckyTime() const;
    zv::LabelAtlas* getLuckyTimeLabel() const;
    // "NewHandGift.csb", hidden once the gift is taken; nullptr once it was taken at the build.
    zv::Node* getGiftButton() const;
    // While open, nullptr otherwise.
    GiftBag* getGiftBag() const;
    SettingsPanel* getSettingsPanel() const;

protected:
    MenuLayer() = default;

private:
    void initRewardButtons();
    void initStartMenus();
    zv::Menu* settingsMenu();
    void initGoldAndDiamond();
    void initPanels();

    zv::Sprite* title_ = nullptr;
    TitleGlint* glint_ = nullptr;
    zv::Menu* newGameMenu_ = nullptr;
    zv::Menu* newGameSetMenu_ = nullptr;
    zv::Menu* resumeMenu_ = nullptr;
    zv::Menu* resumeSetMenu_ = nullptr;
    zv::MenuItem* resumeItem_ = nullptr;
    BalancePanel* gold_ = nullptr;
    BalancePanel* diamond_ = nullptr;

    zv::Menu* signMenu_ = nullptr;
    LuckyButton* luckyButton_ = nullptr;
    GiftButton* giftButton_ = nullptr;
    SignLayer* signLayer_ = nullptr;
    LuckyWheel* luckyWheel_ = nullptr;
    INPayLayer* inPayLayer_ = nullptr;
};
