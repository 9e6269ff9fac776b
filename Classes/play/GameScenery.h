// The game layer's fixed scenery under the boards and the light that sweeps over the stars.
#pragma once

#include <initializer_list>

#include "platform/base/Geometry.h"

class LightSprite;
class StarMatrix;
namespace zv {
class Node;
class RenderTexture;
class Sprite;
}  // namespace zv

// Builds its nodes as children of the layer it is given; the layer keeps them alive.
class GameScenery {
public:
    explicit GameScenery(zv::Node& layer) : layer_(layer) {}

    // The backdrop, the background picture and the board's plate.
    void build();
    // The light sweep over the stars: built once (not at all with reduced motion).
    void buildLightSweep();
    // Before the layer draws its children: the light's pass over `boards` (those not null) when
    // the light crosses the board's plate in a frame that is drawn; hidden otherwise.
    void drawLightPass(bool layerVisible, std::initializer_list<StarMatrix*> boards);

    // The tool bar is placed under the board's plate.
    zv::Sprite* plate() const { return plate_; }
    // The light sweep's render target and sprite; nullptr when they could not be made.
    zv::RenderTexture* lightTarget() const { return lightTarget_; }
    LightSprite* lightSprite() const { return lightSprite_; }

private:
    // Whether the light lies over the board's plate now.
    bool lightCrossesBoard() const;

    zv::Node& layer_;
    zv::Sprite* plate_ = nullptr;
    zv::RenderTexture* lightTarget_ = nullptr;
    LightSprite* lightSprite_ = nullptr;
};
