// The three screens a watched video can reward, as one recorder for the host's tests.
#pragma once

#include <string>
#include <vector>

#include "state/ScreenLinks.h"

// Each link notes what it granted: "relive" (the game layer), "shop" (the shop's video hint),
// "wheel" (the lucky wheel).
struct RewardScreens : GameLayerLink, INPayLayerLink, LuckyLayerLink {
    std::vector<std::string> granted;
    void saveGame() override {}
    void relive() override { granted.push_back("relive"); }
    void showVideoRewardHint() override { granted.push_back("shop"); }
    void startLuckyWheel() override { granted.push_back("wheel"); }
};
