// The main menu's lucky wheel: a spin paid by a rewarded video, and the panel of its prize.
#pragma once

#include "platform/scene/ModalPanel.h"
#include "rewards/LuckyAward.h"
#include "state/ScreenLinks.h"

namespace zv {
class Button;
class Node;
class Sprite;
}  // namespace zv

// One layer built with the main menu: off screen at x = −(screen height), on screen at x = 0.
// The award panel sits one screen height to the right of the wheel inside the layer, so moving
// the layer off screen brings the panel to where the wheel was. While the wheel or the panel is
// on screen the layer swallows every touch their buttons do not take; the back key closes the
// wheel (a spin in progress is cancelled), or leaves the award panel by its close button (a
// second spin not taken), or by "get" when that is the panel's only button.
//
// The award is drawn before the wheel turns and the wheel stops on its sector. A prize and the
// start of the pause are stored in one transaction. Registered with GAMEDATA by the menu; it
// withdraws itself when destroyed, and a video asked for by the wheel but not yet granted is
// forgotten when the wheel leaves the screen or is closed, so it cannot take the place of a
// later video for something else.
class LuckyWheel : public zv::ModalPanel, public LuckyLayerLink {
public:
    // The spin lasts 8 seconds and makes seven full turns before the stop angle.
    static constexpr float kSpinSeconds = 8.0f;
    static constexpr int kSpinTurnsDegrees = 2520;
    // The first second of the spin brings the wheel up to speed.
    static constexpr float kSpinUpSeconds = 1.0f;

    // Nothing when either layout cannot be built.
    static LuckyWheel* create();
    bool init() override;
    ~LuckyWheel() override;
    void onExit() override;

    // Shows the start button.
    void setStarWheelVisible();
    // The start button takes touches (and looks bright) only while a video can play.
    void checkHasVideo();
    // Draws an award and spins to it; the host's video callback arrives here through GAMEDATA.
    void startLuckyWheel() override;
    EnumLuckyAward getRandomAwardItem();
    void startAward_OneMore() { spin(OneMore); }
    void startAward_Bomb() { spin(Bomb); }
    void startAward_Cross() { spin(Cross); }
    void startAward_Gold_M() { spin(Gold_M); }
    void startAward_ChangeColor() { spin(ChangeColor); }
    void startAward_Gold_S() { spin(Gold_S); }
    void startAward_Tools() { spin(Tools); }
    void startAward_Diamond() { spin(Diamond); }
    void showObtainAward(EnumLuckyAward award);
    void handleGetAward(EnumLuckyAward award);

    bool isModalShown() const override { return isWheelShown() || isAwardShown(); }
    void onBackKey() override;
    // What the player sees: the wheel, or the award panel.
    bool isWheelShown() const;
    bool isAwardShown() const;
    bool isSpinning() const;

    EnumLuckyAward getCurrentAward() const { return currentAward_; }
    zv::Sprite* getWheel() const { return wheel_; }
    zv::Button* getStartButton() const { return start_; }
    zv::Node* getAwardPanel() const { return award_; }

private:
    LuckyWheel() = default;

    void spin(EnumLuckyAward award);
    void onStart();
    void onCloseWheel();
    void onGet();
    void onAgain();
    void onCloseAward();

    EnumLuckyAward currentAward_ = AwardNone;

    zv::Node* wheelView_ = nullptr;
    zv::Sprite* wheel_ = nullptr;
    zv::Button* start_ = nullptr;
    zv::Node* award_ = nullptr;
    zv::Node* get_ = nullptr;
    zv::Node* again_ = nullptr;
    zv::Node* awardClose_ = nullptr;
    zv::Sprite* gift_ = nullptr;
    zv::Sprite* number_ = nullptr;
    zv::Node* light_ = nullptr;
};
