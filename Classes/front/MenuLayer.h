// The main menu's layer: title, start and resume, settings, the daily sign-in, the lucky wheel,
// the new-player gift, and the gold and diamond balances.
#pragma once

#include <functional>

#include "platform/scene/LabelAtlas.h"
#include "platform/scene/Menu.h"
#include "platform/scene/MenuItem.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "state/ScreenLinks.h"

class INPayLayer;
class LuckyWheel;
class SettingsPanel;
class SignLayer;

namespace zv {
class Node;
}  // namespace zv

// Of the two start layouts exactly one is visible after each entry: the resume layout while a
// game is saved ("user_data_game_over" false), the new-game layout otherwise. The layer is
// registered with GAMEDATA by its scene and withdraws itself when destroyed.
//
// The sign-in panel and the lucky wheel are built with the layer and parked off screen; the
// settings layer, its instructions panel and the gift bag are built when opened and removed when
// closed, and each swallows the touches beneath it. The wheel button is enabled only while no
// lucky-wheel pause runs; the scene's one-second timer keeps it and its countdown current.
class MenuLayer : public zv::Layer, public MenuLayerLink {
public:
    static MenuLayer* create();
    bool init() override;
    ~MenuLayer() override;

    void onEnter() override;
    void onExit() override;

    // The new-game button: over a saved game it first asks whether to give that game up.
    void startGame();
    void resumeGame();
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

    // The wheel button: enabled and bright while a spin may be paid for, otherwise grey with
    // the countdown under it.
    void updateLuckyBtn() override;
    // The countdown as minutes/seconds (whole hours are not shown), while the button is grey.
    void updateLuckyTime();
    void on1sTimer();
    void onCheckVideo(float dt);
    void showVideoRewardHint();

    // What the player sees now.
    bool isSignInShown() const;
    bool isWheelShown() const;
    bool isAwardShown() const;
    bool isSettingsShown() const { return getSettingsPanel() != nullptr; }
    bool isInstructionsShown() const;
    bool isGiftBagShown() const { return giftBag_ != nullptr; }
    // The "+" beside each balance: the currency shop on its gold or its diamond panel.
    void buyGold();
    void buyDiamond();
    // The menu's own currency shop (nullptr when its layout could not be built).
    INPayLayer* getINPayLayer() const { return inPayLayer_; }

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
    SignLayer* getSignLayer() const { return signLayer_; }
    LuckyWheel* getLuckyWheel() const { return luckyWheel_; }
    zv::Menu* getSignMenu() const { return signMenu_; }
    zv::Menu* getLuckyMenu() const { return luckyMenu_; }
    zv::Node* getLuckyTime() const { return luckyTime_; }
    zv::LabelAtlas* getLuckyTimeLabel() const { return luckyTimeLabel_; }
    zv::Node* getGiftButton() const { return giftButton_; }
    zv::Node* getGiftBag() const { return giftBag_; }
    // While open, nullptr otherwise.
    SettingsPanel* getSettingsPanel() const;

protected:
    MenuLayer() = default;

private:
    void initLight();
    void initNewGameMenu();
    void initResumeGmaeMenu();
    void initGoldAndDiamond();
    zv::LabelAtlas* addBalancePanel(float x, const char* icon, std::function<void(zv::Ref*)> onAdd);
    void initCurrencyShop();
    zv::Menu* settingsMenu();
    void initRewardButtons();
    void initPanels();
    void setLuckyMenuEnabled(bool enabled);
    void keepGiftClearOfCountdown();
    void receiveGiftBag();
    void closeGiftBag();
    void askNewGame();
    // A new game from the first level; over a saved game the store keeps that game until the
    // new one's first level starts.
    void beginNewGame(bool overSavedGame);

    zv::Sprite* title_ = nullptr;
    zv::Sprite* light_ = nullptr;
    zv::Menu* newGameMenu_ = nullptr;
    zv::Menu* newGameSetMenu_ = nullptr;
    zv::Menu* resumeMenu_ = nullptr;
    zv::Menu* resumeSetMenu_ = nullptr;
    zv::MenuItem* resumeItem_ = nullptr;
    zv::LabelAtlas* goldLabel_ = nullptr;
    zv::LabelAtlas* diamondLabel_ = nullptr;
    INPayLayer* inPayLayer_ = nullptr;

    zv::Menu* signMenu_ = nullptr;
    zv::Menu* luckyMenu_ = nullptr;
    // The "lucktime.csb" countdown shown under the wheel button, and its label.
    zv::Node* luckyTime_ = nullptr;
    zv::LabelAtlas* luckyTimeLabel_ = nullptr;
    // "NewHandGift.csb", hidden once the gift is taken.
    zv::Node* giftButton_ = nullptr;
    SignLayer* signLayer_ = nullptr;
    LuckyWheel* luckyWheel_ = nullptr;
    // Children while open, nullptr otherwise.
    zv::Node* giftBag_ = nullptr;

    // The glint's path is laid out on the title's size as it was at the first run.
    bool titleSizeTaken_ = false;
    zv::Size titleSize_;
};
