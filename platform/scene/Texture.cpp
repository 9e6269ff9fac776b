#include "platform/scene/Texture.h"

#include "platform/base/Log.h"
#include "platform/scene/Image.h"
#include "platform/scene/Renderer.h"

namespace zv {

Texture::Texture() {
    static uint64_t lastId = 0;
    id_ = ++lastId;
}

Texture* Texture::createWithImage(Image image, const std::string& name) {
    auto* t = new Texture();
    t->width_ = image.width();
    t->height_ = image.height();
    t->name_ = name;
    t->image_ = std::make_unique<Image>(std::move(image));
    t->autorelease();
    return t;
}

Texture* Texture::createWithFile(const std::string& path) {
    Image image;
    std::string error;
    if (!image.initWithPngFile(path, &error)) {
        logf("picture \"%s\" %s", path.c_str(), error.c_str());
        return nullptr;
    }
    Texture* t = createWithImage(std::move(image), path);
    t->path_ = path;
    return t;
}

Texture* Texture::createRenderTarget(int pixelsWide, int pixelsHigh) {
    auto* t = new Texture();
    t->width_ = pixelsWide > 0 ? pixelsWide : 1;
    t->height_ = pixelsHigh > 0 ? pixelsHigh : 1;
    t->renderTarget_ = true;
    t->name_ = "render target";
    t->autorelease();
    return t;
}

Texture::~Texture() {
    if (renderer_) renderer_->forgetTexture(this);
}

const Image* Texture::getImage() const {
    if (renderTarget_) return nullptr;
    if (!image_ && !path_.empty()) {
        auto image = std::make_unique<Image>();
        std::string error;
        if (image->initWithPngFile(path_, &error) && image->width() == width_ &&
            image->height() == height_) {
            image_ = std::move(image);
        } else {
            // The file changed or vanished since it was first read: draw it transparent rather
            // than with pixels of another size.
            logf("picture \"%s\" could not be read again", path_.c_str());
            image_ = std::make_unique<Image>(width_, height_);
        }
    }
    return image_.get();
}

void Texture::dropImagePixels() const {
    if (!path_.empty()) image_.reset();
}

}  // namespace zv
