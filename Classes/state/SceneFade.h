// The fade from black that opens a scene the player moves to: the menu, a game, a continue.
#pragma once

namespace zv {
class Scene;
}

// The scene is built and running at once, as without a fade: every touch, timer and stored
// value keeps its moment. Only the picture comes up from black, over kSeconds, under a veil
// drawn above everything else and taking no touch. With reduced motion nothing is added. The
// first menu of a launch follows the splash without one.
class SceneFade {
public:
    static constexpr float kSeconds = 0.3f;
    // Above every panel and dialog a scene shows.
    static constexpr int kZOrder = 10000;
    static constexpr const char* kName = "scene_fade";

    // Lays the veil over `scene`; nothing for nullptr.
    static void fadeIn(zv::Scene* scene);
};
