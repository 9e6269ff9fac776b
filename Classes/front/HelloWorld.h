// The splash: shows nothing, does the one-time start-up work a frame later, then the menu.
#pragma once

#include "platform/scene/Scene.h"

extern const char* const s_plist_all_image_phone;
extern const char* const s_plist_all_image_pad;

class HelloWorld : public zv::Layer {
public:
    static zv::Scene* createScene();
    static HelloWorld* create();
    bool init() override;
    // The start-up step, run once by the scheduler; the elapsed time is not used.
    void initGame(float dt);
};
