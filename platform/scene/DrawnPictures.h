// Which pictures the scene draws where they can be seen, found by a visit that draws nothing.
#pragma once

#include <unordered_set>
#include <vector>

#include "platform/scene/Renderer.h"

namespace zv {

class Node;

// A renderer that only notes the pictures handed to it. Its screen has the size and view of the
// renderer in use, so nodes outside the screen cull themselves as they do when drawn; what is
// drawn into render targets during the visit counts too.
class DrawnPictures : public Renderer {
public:
    // The pictures a visit of the nodes (a scene and an overlay; null ones are skipped) draws.
    static std::unordered_set<const Texture*> of(const std::vector<Node*>& roots,
                                                 const Renderer& shown);

    void beginFrame() override {}
    void endFrame() override {}
    Size getOutputSize() const override { return shown_.getOutputSize(); }
    Rect getViewRect() const override;
    void drawQuads(const Texture* texture, const TexturedQuad* quads, size_t count,
                   const BlendFunc& blend) override;
    void drawTriangles(const Texture* texture, const TexturedVertex* vertices, size_t count,
                       const BlendFunc& blend) override;
    using Renderer::drawTriangles;
    bool beginTarget(Texture* target) override;
    void endTarget() override;
    void clear(Color4B) override {}
    bool readPixels(const Texture*, Image*) override { return false; }
    bool drawsFromImagePixels() const override { return true; }

protected:
    void destroyBackendData(const Texture*, void*) override {}

private:
    explicit DrawnPictures(const Renderer& shown) : shown_(shown) {}

    const Renderer& shown_;
    std::vector<const Texture*> targets_;
    std::unordered_set<const Texture*> drawn_;
};

}  // namespace zv
