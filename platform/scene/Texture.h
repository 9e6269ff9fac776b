// A picture the renderer can draw: premultiplied pixels, or a render target's surface.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/Geometry.h"
#include "platform/base/Ref.h"

namespace zv {

class Image;
class Renderer;

// One texel is one design unit: the game's art is drawn at design size, and the renderer scales
// the whole screen from design units to pixels.
//
// A texture read from a file knows its size from the file's header and decodes its pixels when
// they are first asked for (when it is first drawn). It may give up its CPU pixels once a
// renderer that does not draw from them has its own copy, or when nothing uses the picture any
// more; getImage() reads the file again if they are needed later. A picture known to be drawn
// soon can have its pixels decoded ahead on a worker thread (decodeAhead()).
class Texture : public Ref {
public:
    // Takes the pixels. `name` is the file or a label for log lines.
    static Texture* createWithImage(Image image, const std::string& name);
    // A picture read from a file through no lookup; nullptr with a log line when the file cannot
    // be read or is not a whole PNG. Its pixels are decoded on first use; a picture damaged
    // inside is then drawn transparent, with a log line.
    static Texture* createWithFile(const std::string& path);
    // A picture file whose size is already known (a sprite sheet's index gives it): nothing is
    // read until its pixels are first asked for. A file that is missing, damaged or of another
    // size is then logged once and drawn transparent at `width` x `height`, and `onUnusable`
    // (when given) is called once with the reason. Nullptr for a size that is not 1 to 8192 a
    // side.
    static Texture* createWithFileOfSize(const std::string& path, int width, int height,
                                         std::function<void(const std::string&)> onUnusable);
    // A render target of the given size in pixels, transparent until drawn into.
    static Texture* createRenderTarget(int pixelsWide, int pixelsHigh);
    ~Texture() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const {
        return Size(static_cast<float>(width_), static_cast<float>(height_));
    }
    bool isRenderTarget() const { return renderTarget_; }
    const std::string& getName() const { return name_; }
    // Unique for the life of the process, unlike the address: a renderer that compares what it
    // drew in two frames cannot mistake a new texture for a freed one.
    uint64_t getId() const { return id_; }

    // The CPU pixels (premultiplied ARGB), nullptr for render targets. Pixels still being
    // decoded ahead are waited for.
    const Image* getImage() const;
    // Starts decoding the pixels of a picture read from a file on a worker thread, so that they
    // are there when it is first drawn; does nothing when they are decoded or on their way, and
    // in builds without threads (the pixels are decoded when first drawn, as ever).
    void decodeAhead() const;
    // Whether pixels are being decoded ahead and not yet taken.
    bool isDecodingAhead() const { return ahead_ != nullptr; }
    // Whether any picture has let its CPU pixels go since the last call (main thread only).
    static bool pixelsFreedSinceAsked();
    // Called by a renderer that holds its own copy; ignored for pictures not read from a file.
    void dropImagePixels() const;
    // Whether the CPU pixels are decoded now.
    bool hasImagePixels() const { return image_ != nullptr; }
    // Whether the pixels held now are the file's own (not the transparent stand-in for a
    // picture that could not be decoded).
    bool hasFilePixels() const { return image_ && fromFile_; }

private:
    friend class Renderer;
    struct Ahead;
    Texture();
    // Keeps `image` as the pixels when it matches the header, else logs why and keeps
    // transparent pixels of the header's size.
    void accept(std::unique_ptr<Image> image, const std::string& error) const;

    uint64_t id_;
    int width_ = 0, height_ = 0;
    bool renderTarget_ = false;
    std::string name_;
    std::string path_;  // set when the pixels can be read again from this file
    mutable std::unique_ptr<Image> image_;
    mutable bool decoded_ = false;   // the file was decoded once
    mutable bool fromFile_ = false;  // image_ holds what the file decoded to
    mutable std::unique_ptr<Ahead> ahead_;
    // Set for a file not read when the texture was made: its size was given, not read.
    bool sizeGiven_ = false;
    mutable std::function<void(const std::string&)> onUnusable_;

    mutable Renderer* renderer_ = nullptr;
    mutable void* backend_ = nullptr;
};

}  // namespace zv
