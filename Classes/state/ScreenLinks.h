// What the game state forwards to live screens; each screen class implements its own part.
#pragma once

// The game state reaches screens above it only through these, so the state sits below every
// screen and compiles without them. A screen registers itself with GAMEDATA when it is built
// and withdraws when it goes away.
class GameLayerLink {
public:
    virtual void saveGame() = 0;
    virtual void relive() = 0;

protected:
    ~GameLayerLink() = default;
};

class OverLayerLink {
protected:
    ~OverLayerLink() = default;
};

class MenuLayerLink {
public:
    virtual void updateLuckyBtn() = 0;

protected:
    ~MenuLayerLink() = default;
};

class INPayLayerLink {
public:
    virtual void showVideoRewardHint() = 0;

protected:
    ~INPayLayerLink() = default;
};

class LuckyLayerLink {
public:
    virtual void startLuckyWheel() = 0;

protected:
    ~LuckyLayerLink() = default;
};

namespace zv {
class Scene;
}

// Makes a new main-menu scene. Screens below the menu lead home through it without knowing the
// menu's classes; the launch registers the menu's maker (GAMEDATA::setMenuSceneMaker).
using MenuSceneMaker = zv::Scene* (*)();
