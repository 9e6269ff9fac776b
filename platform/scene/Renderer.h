// What the scene graph draws through; the window and headless back ends implement it.
#pragma once

namespace zv {

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;
};

}  // namespace zv
