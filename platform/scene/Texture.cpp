#include "platform/scene/Texture.h"

#include <cstring>
#include <utility>

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#define ZELVORA_DECODE_AHEAD 1
#include <future>
#include <system_error>
#endif

#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/scene/Image.h"
#include "platform/scene/Renderer.h"

namespace zv {

// Pixels decoded on a worker thread: the picture and, when it could not be decoded, why.
struct Texture::Ahead {
    struct Result {
        std::unique_ptr<Image> image;
        std::string error;
    };
#if ZELVORA_DECODE_AHEAD
    std::future<Result> result;
#endif
};

namespace {
bool g_pixelsFreed = false;

// The file's pixels, or nullptr with the decoder's reason. Touches nothing but the file and the
// codec, so it may run on any thread.
std::unique_ptr<Image> decodeFile(const std::string& path, std::string* error) {
    auto image = std::make_unique<Image>();
    if (!image->initWithPngFile(path, error)) return nullptr;
    return image;
}
}  // namespace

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

namespace {
uint32_t bigEndian(const std::string& b, size_t at) {
    return (uint32_t{static_cast<unsigned char>(b[at])} << 24) |
           (uint32_t{static_cast<unsigned char>(b[at + 1])} << 16) |
           (uint32_t{static_cast<unsigned char>(b[at + 2])} << 8) |
           uint32_t{static_cast<unsigned char>(b[at + 3])};
}

// A lossless WebP's size from its header (the page's package holds its pictures so), after
// checking that the file is whole.
bool webpSize(const std::string& b, int* w, int* h, std::string* error) {
    auto little = [&](size_t at) {
        return uint32_t{static_cast<unsigned char>(b[at])} |
               (uint32_t{static_cast<unsigned char>(b[at + 1])} << 8) |
               (uint32_t{static_cast<unsigned char>(b[at + 2])} << 16) |
               (uint32_t{static_cast<unsigned char>(b[at + 3])} << 24);
    };
    if (b.size() < 25 || b.compare(12, 4, "VP8L") != 0 || b[20] != '\x2f') {
        *error = "is a WebP picture that is not lossless";
        return false;
    }
    if (uint64_t{little(4)} + 8 > b.size()) {
        *error = "is a damaged WebP picture: its data ends too early";
        return false;
    }
    const uint32_t bits = little(21);
    const uint32_t width = (bits & 0x3fff) + 1, height = ((bits >> 14) & 0x3fff) + 1;
    if (width > 8192 || height > 8192) {
        *error = "claims " + std::to_string(width) + "x" + std::to_string(height) +
                 " pixels, more than a picture may have (8192 a side)";
        return false;
    }
    *w = static_cast<int>(width);
    *h = static_cast<int>(height);
    return true;
}

// A PNG's size from its header, after checking that its chunks are all there; the pixels are
// not decoded. False with the reason, worded as the decoder words it.
bool pngSize(const std::string& b, int* w, int* h, std::string* error) {
    if (b.size() >= 12 && b.compare(0, 4, "RIFF") == 0 && b.compare(8, 4, "WEBP") == 0)
        return webpSize(b, w, h, error);
    static const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    if (b.size() < 8 || std::memcmp(b.data(), kSignature, 8) != 0) {
        *error = "is not a PNG picture";
        return false;
    }
    if (b.size() < 33 || b.compare(12, 4, "IHDR") != 0 || bigEndian(b, 8) != 13) {
        *error = "is a damaged PNG: its data ends too early";
        return false;
    }
    uint32_t width = bigEndian(b, 16), height = bigEndian(b, 20);
    if (width > 8192 || height > 8192) {
        *error = "claims " + std::to_string(width) + "x" + std::to_string(height) +
                 " pixels, more than a picture may have (8192 a side)";
        return false;
    }
    if (width == 0 || height == 0) {
        *error = "is a damaged PNG: its data cannot be decoded";
        return false;
    }
    for (size_t at = 8;;) {
        if (at + 12 > b.size()) break;
        size_t next = at + 12 + bigEndian(b, at);
        if (next > b.size() || next < at) break;
        if (b.compare(at + 4, 4, "IEND") == 0) {
            *w = static_cast<int>(width);
            *h = static_cast<int>(height);
            return true;
        }
        at = next;
    }
    *error = "is a damaged PNG: its data ends too early";
    return false;
}
}  // namespace

Texture* Texture::createWithFile(const std::string& path) {
    // Only the header is read here: the pixels are decoded when the picture is first drawn, so
    // pictures that a screen loads but does not show (a hidden panel, the pause screen) cost
    // nothing until they are.
    std::string bytes;
    std::string error = "cannot be read";
    int w = 0, h = 0;
    if (!FileUtils::readFile(path, &bytes) || !pngSize(bytes, &w, &h, &error)) {
        logf("picture \"%s\" %s", path.c_str(), error.c_str());
        return nullptr;
    }
    auto* t = new Texture();
    t->width_ = w;
    t->height_ = h;
    t->name_ = path;
    t->path_ = path;
    t->autorelease();
    return t;
}

Texture* Texture::createWithFileOfSize(const std::string& path, int width, int height,
                                       std::function<void(const std::string&)> onUnusable) {
    if (path.empty() || width < 1 || height < 1 || width > 8192 || height > 8192) return nullptr;
    auto* t = new Texture();
    t->width_ = width;
    t->height_ = height;
    t->name_ = path;
    t->path_ = path;
    t->sizeGiven_ = true;
    t->onUnusable_ = std::move(onUnusable);
    t->autorelease();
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
    if (!image_ && ahead_) {
        std::unique_ptr<Ahead> ahead = std::move(ahead_);
#if ZELVORA_DECODE_AHEAD
        Ahead::Result result = ahead->result.get();
        accept(std::move(result.image), result.error);
#endif
    }
    if (!image_ && !path_.empty()) {
        std::string error;
        std::unique_ptr<Image> image = decodeFile(path_, &error);
        accept(std::move(image), error);
    }
    return image_.get();
}

void Texture::accept(std::unique_ptr<Image> image, const std::string& error) const {
    fromFile_ = image && image->width() == width_ && image->height() == height_;
    if (fromFile_) {
        image_ = std::move(image);
    } else {
        // Damaged inside, or changed or vanished since it was first read: drawn transparent
        // rather than with pixels of another size.
        std::string why = error;
        if (why.empty() && image && sizeGiven_)
            why = "is " + std::to_string(image->width()) + "x" + std::to_string(image->height()) +
                  ", not the " + std::to_string(width_) + "x" + std::to_string(height_) +
                  " its sheet gives";
        if (why.empty()) why = "does not match its header";
        if (decoded_)
            logf("picture \"%s\" could not be read again", path_.c_str());
        else
            logf("picture \"%s\" %s", path_.c_str(), why.c_str());
        image_ = std::make_unique<Image>(width_, height_);
        if (!decoded_ && onUnusable_) {
            decoded_ = true;
            // Taken first: the handler may be what holds the last reference elsewhere.
            auto onUnusable = std::move(onUnusable_);
            onUnusable_ = nullptr;
            onUnusable(why);
        }
    }
    decoded_ = true;
}

void Texture::decodeAhead() const {
#if ZELVORA_DECODE_AHEAD
    if (image_ || ahead_ || path_.empty()) return;
    auto ahead = std::make_unique<Ahead>();
    try {
        ahead->result = std::async(std::launch::async, [path = path_] {
            Ahead::Result r;
            r.image = decodeFile(path, &r.error);
            return r;
        });
    } catch (const std::system_error& e) {
        // No thread to be had: the pixels are decoded when first drawn.
        logf("picture \"%s\": no worker to decode it ahead (%s)", path_.c_str(), e.what());
        return;
    }
    ahead_ = std::move(ahead);
#endif
}

bool Texture::pixelsFreedSinceAsked() {
    const bool freed = g_pixelsFreed;
    g_pixelsFreed = false;
    return freed;
}

void Texture::dropImagePixels() const {
    if (path_.empty()) return;
    g_pixelsFreed = g_pixelsFreed || image_ || ahead_;
    image_.reset();
    // Pixels decoded ahead that nothing took are let go too (waiting for the worker if it is
    // still at them).
    ahead_.reset();
}

}  // namespace zv
