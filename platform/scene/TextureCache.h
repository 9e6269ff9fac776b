// The picture cache: each picture file is read once and shared by everything that shows it.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/base/Ref.h"
#include "platform/scene/Texture.h"

namespace zv {

// Pictures are named as FileUtils names files (bare names found through the search folders, or
// absolute paths) and kept by their full path. A picture that cannot be found or read gives one
// log line and nullptr; asking again for the same name stays quiet until the cache is cleared.
class TextureCache {
public:
    static TextureCache& getInstance();

    Texture* addImage(const std::string& name);
    // A picture file of a known size (`path` as it stands, absolute), made without reading it
    // (Texture::createWithFileOfSize); a picture already cached under the path is returned as
    // it is. Nullptr, quietly, for a size no picture may have.
    Texture* addImageOfSize(const std::string& path, int width, int height,
                            std::function<void(const std::string&)> onUnusable);
    // Adds the pictures and starts decoding their pixels on worker threads (see
    // Texture::decodeAhead), for pictures that are about to be drawn; the names are those of
    // addImage, and one that cannot be used is logged as there.
    void decodeAhead(const std::vector<std::string>& names);
    // The cached texture, without reading anything.
    Texture* getTextureForKey(const std::string& name) const;
    // Keeps a texture made elsewhere (a generated picture) under a name.
    void addTexture(const std::string& key, Texture* texture);
    void removeTextureForKey(const std::string& name);
    // Frees the decoded pixels of the pictures nothing but the cache holds (the screen that
    // showed them has gone); they are decoded again if shown again.
    void releaseUnusedPixels();
    // Frees the decoded pixels of the pictures of kUndrawnBytes or more that are not drawn now
    // (`drawn` holds those that are) though something may show them again, such as a closed
    // panel; they are decoded again, in a few milliseconds, when drawn again. Pixels decoded
    // ahead and never drawn count as held. Pictures that could not be decoded keep their
    // stand-in.
    void releaseUndrawnPixels(const std::unordered_set<const Texture*>& drawn);
    static constexpr size_t kUndrawnBytes = size_t{1} << 20;
    // Forgets every picture (tests, and a full reset of the platform).
    void removeAllTextures();
    size_t size() const { return textures_.size(); }
    // The keys (full paths) of the pictures whose decoded pixels are held now, sorted.
    std::vector<std::string> keysWithPixels() const;

private:
    std::string keyFor(const std::string& name) const;
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    std::unordered_set<std::string> failed_;
};

}  // namespace zv
