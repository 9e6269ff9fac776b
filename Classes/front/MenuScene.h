// The main menu's scene: where the game is started and resumed from.
#pragma once

#include "platform/scene/Scene.h"

// The menu's layer, panels and event wiring build on this scene.
class MenuScene : public zv::Scene {
public:
    static MenuScene* create();
    bool init() override;
};
