/*
 * Shares textures through one map from key to texture, with a set of failures beside it. addImage
 * tries the name as a key, then the full path found for it, and only then makes a texture from the
 * file. The map's reference keeps a texture alive while its entry stands. The two release calls
 * drop decoded pixels but keep the entries, so later lookups return the same texture.
 */
#include "platform/scene/TextureCache.h"

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/scene/Texture.h"

namespace zv {

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

std::string TextureCache::keyFor(const std::string& name) const {
    return FileUtils::getInstance().fullPathForFilename(name);
}

Texture* TextureCache::addImage(const std::string& name) {
    if (name.empty()) return nullptr;
    // The name as given comes first: this finds textures that addTexture keeps under a name that
    // is no file.
    auto named = textures_.find(name);
    if (named != textures_.end()) return named->second.get();
    std::string path = keyFor(name);
    if (path.empty()) {
        // The insert succeeds once per name, so the log line is not repeated. The search does run
        // again on each call, so a file that appears later is found.
        if (failed_.insert(name).second) logf("picture \"%s\" not found", name.c_str());
        return nullptr;
    }
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second.get();
    if (failed_.count(path)) return nullptr;
    Texture* t = Texture::createWithFile(path);
    if (!t) {
        // The path is not tried again until addTexture supplies a texture for it or the cache is
        // cleared.
        failed_.insert(path);
        return nullptr;
    }
    textures_[path] = t;
    return t;
}

Texture* TextureCache::addImageOfSize(const std::string& path, int width, int height,
                                      std::function<void(const std::string&)> onUnusable) {
    if (path.empty()) return nullptr;
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second.get();
    Texture* t = Texture::createWithFileOfSize(path, width, height, std::move(onUnusable));
    // A failure is not noted in failed_, so a later call may try again with another size.
    if (t) textures_[path] = t;
    return t;
}

void TextureCache::decodeAhead(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (Texture* t = addImage(name)) t->decodeAhead();
}

Texture* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second.get();
    std::string path = keyFor(name);
    if (path.empty()) return nullptr;
    it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::addTexture(const std::string& key, Texture* texture) {
    if (key.empty() || !texture) return;
    textures_[key] = texture;
    // Otherwise, once this texture is removed, addImage would still refuse the path untried.
    failed_.erase(key);
}

void TextureCache::removeTextureForKey(const std::string& name) {
    if (textures_.erase(name)) return;
    std::string path = keyFor(name);
    if (!path.empty()) textures_.erase(path);
}

void TextureCache::releaseUnusedPixels() {
    // A count of 1 is the map's own reference.
    for (auto& [key, texture] : textures_)
        if (texture->getReferenceCount() == 1) texture->dropImagePixels();
    // Pictures are megabytes each; the allocator is asked to give the freed pages back (a walk
    // over the whole heap, so only when pictures were let go here or since, by a renderer that
    // keeps its own copies).
    const bool freed = Texture::pixelsFreedSinceAsked();
#if defined(__GLIBC__)
    if (freed) malloc_trim(0);
#else
    (void)freed;
#endif
}

void TextureCache::releaseUndrawnPixels(const std::unordered_set<const Texture*>& drawn) {
    for (auto& [key, texture] : textures_) {
        // At four bytes a pixel, 512 by 512 gives 1048576, exactly kUndrawnBytes, and is dropped
        // if undrawn; 512 by 511 gives 1046528 and stays.
        const size_t bytes =
            static_cast<size_t>(texture->getPixelsWide()) * texture->getPixelsHigh() * 4;
        // Pixels decoded ahead for a panel that did not open go too.
        const bool held = texture->hasFilePixels() || texture->isDecodingAhead();
        if (held && bytes >= kUndrawnBytes && !drawn.count(texture.get()))
            texture->dropImagePixels();
    }
#if defined(__GLIBC__)
    if (Texture::pixelsFreedSinceAsked()) malloc_trim(0);
#endif
}

std::vector<std::string> TextureCache::keysWithPixels() const {
    std::vector<std::string> keys;
    for (const auto& [key, texture] : textures_)
        if (texture->hasImagePixels()) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    failed_.clear();
}

}  // namespace zv
