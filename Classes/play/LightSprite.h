// The sprite of the light sweep over the board: a plain sprite of its own type, so that the game
// layer can give it its own blend settings.
#pragma once

#include <string>

#include "platform/scene/Sprite.h"

class LightSprite : public zv::Sprite {
public:
    // A sprite of the image file (or sheet frame) `file`; nullptr when the picture cannot be
    // loaded.
    static LightSprite* spriteWithFile(const std::string& file);
    bool initWithFile(const std::string& file);
    bool init() override;
};
