// The root of a screen's node tree; the director runs one scene at a time.
#pragma once

#include "platform/scene/Node.h"

namespace zv {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

// A full-screen node positioned by its lower-left corner; screens build on it.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

}  // namespace zv
