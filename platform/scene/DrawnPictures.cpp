#include "platform/scene/DrawnPictures.h"

#include "platform/scene/Node.h"
#include "platform/scene/Texture.h"

namespace zv {

std::unordered_set<const Texture*> DrawnPictures::of(const std::vector<Node*>& roots,
                                                     const Renderer& shown) {
    DrawnPictures notes(shown);
    for (Node* root : roots)
        if (root) root->visit(&notes, AffineTransform::identity(), 1.0f, Color3B::white());
    // drawn_ is a member, so without the move the set would be copied.
    return std::move(notes.drawn_);
}

// A target 512 pixels wide at 2 pixels per unit gives a view 256 units wide.
Rect DrawnPictures::getViewRect() const {
    if (targets_.empty()) return shown_.getViewRect();
    const float perUnit = getPixelsPerUnit();
    const Texture* t = targets_.back();
    return Rect(0, 0, t->getPixelsWide() / perUnit, t->getPixelsHigh() / perUnit);
}

void DrawnPictures::drawQuads(const Texture* texture, const TexturedQuad*, size_t count,
                              const BlendFunc&) {
    if (texture && count > 0) drawn_.insert(texture);
}

void DrawnPictures::drawTriangles(const Texture* texture, const TexturedVertex*, size_t count,
                                  const BlendFunc&) {
    if (texture && count > 0) drawn_.insert(texture);
}

bool DrawnPictures::beginTarget(Texture* target) {
    if (!target || !target->isRenderTarget()) return false;
    // Kept as a stack, so ending a nested target brings back the outer one's view.
    targets_.push_back(target);
    return true;
}

void DrawnPictures::endTarget() {
    if (!targets_.empty()) targets_.pop_back();
}

}  // namespace zv
