// The splash: shows nothing, does the one-time start-up work a frame later, then the menu.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Scene.h"

class HelloWorld : public zv::Layer {
public:
    static zv::Scene* createScene();
    static HelloWorld* create();
    bool init() override;
    // The start-up step, run once by the scheduler; the elapsed time is not used.
    void initGame(float dt);
    // The pictures the menu's first frame draws: both sprite sheets, the menu's backdrop and
    // title, and the daily gift panel's when it will open by itself (on the first launch of a
    // day whose gift is not taken yet). Needs the design resolution and the store.
    static std::vector<std::string> firstMenuPictures();
};
