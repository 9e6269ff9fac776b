// The daily sign-in panel of the main menu: one gift a day over a cycle of seven days.
#pragma once

#include <string>

#include "platform/scene/ModalPanel.h"
#include "rewards/SignInCycle.h"

namespace zv {
class Node;
class Sprite;
}  // namespace zv

// Built with every main menu, off screen (x = −screen width); the day calculation runs once,
// when it is built. The menu's sign-in button brings it on screen; it also brings itself on
// screen at the first menu visit of a launch on which a gift is waiting. While on screen it
// swallows every touch its buttons do not take, so nothing beneath it reacts; the back key
// closes it as its close button does.
//
// A claim adds the day's gifts and stores the day's state in one transaction: after a kill,
// either both are there or neither is.
class SignLayer : public zv::ModalPanel {
public:
    // Nothing when the layout "SignLayer.csb" cannot be built.
    static SignLayer* create();
    bool init() override;
    void onEnter() override;

    // The main menu's four controls, shown again when the panel closes: the new-game column,
    // the resume column, and the settings control of each. Not owned; the menu owns both.
    void setMenu(zv::Node* newGameMenu, zv::Node* resumeMenu, zv::Node* newGameSetMenu,
                 zv::Node* resumeSetMenu);

    // Loads the stored state, runs the day calculation for today and sets the day marks.
    void InitToolsState();
    // Whether today's gift is still to be taken, as the stored state stands (nothing stored).
    static bool isGiftWaiting();
    EnumDayGiftState getGfitState(int day) const { return cycle_.getGfitState(day); }
    // Shows the mark of a taken day, hides it otherwise.
    void setToolsState(zv::Node* mark, EnumDayGiftState state);
    // Frames the day whose gift is ready, or hides the frame when no gift is.
    void markToday();
    // Stores the stamp, the days reached and the seven taken flags, in that order.
    void saveLoginData();

    // Off screen, with the menu's controls shown again; the close button adds its click.
    void close(bool withClick);
    // On the screen of the running scene.
    bool isOnScreen() const override;
    void onBackKey() override { close(true); }

    const SignInCycle& getCycle() const { return cycle_; }
    zv::Node* getTomorrow() const { return tomorrow_; }
    zv::Node* getMark(int day) const;
    // The frame around the day whose gift can be claimed today; hidden (or nullptr) when none
    // can.
    zv::Sprite* getTodayMark() const { return todayMark_; }

private:
    SignLayer() = default;

    void onGetGift();
    void grant(int day);

    SignInCycle cycle_;
    zv::Node* layout_ = nullptr;
    zv::Node* tomorrow_ = nullptr;
    zv::Node* tip_ = nullptr;
    zv::Node* marks_[SignInCycle::kDays] = {};
    zv::Sprite* todayMark_ = nullptr;  // a child of the layout
    std::string todayMarkPicture_;
    zv::Node* menus_[4] = {};
};
