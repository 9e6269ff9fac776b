/*
 * Turns a sprite sheet's property list into SpriteFrame objects and keeps them in one map from
 * frame name to frame. Loading resolves the path, parses the list, settles the format and the
 * picture, then reads and bounds-checks entries one at a time, so a bad entry costs only itself. A
 * second map, keyed by the sheet's full path, records which names a sheet added; it makes a
 * repeated load return early and lets a sheet be removed as a whole. That record is written only
 * once at least one frame is registered, so a failed load can be tried again.
 */
#include "platform/scene/SpriteFrameCache.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/base/FileUtils.h"
#include "platform/base/SafeNumber.h"
#include "platform/base/Log.h"
#include "platform/scene/Plist.h"
#include "platform/scene/SpriteFrame.h"
#include "platform/scene/Texture.h"
#include "platform/scene/TextureCache.h"

namespace zv {
namespace {
using Value = Plist::Value;

// Keeps the trailing slash so that a file name can be appended directly: "ui/menu.plist" gives
// "ui/", and a path without a slash gives an empty string.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder, not to an extension: "v1.2/menu" becomes
    // "v1.2/menu.png", while "ui/menu.plist" becomes "ui/menu.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + ".png";
    return path.substr(0, dot) + ".png";
}

// Holds an entry's values until they have been checked against the texture; a SpriteFrame is
// created only from one that passes.
struct FrameSpec {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
    std::vector<std::string> aliases;
};

// Reads one frame entry in the sheet's format; false with the reason when it is malformed.
bool readFrame(const Value& v, int format, FrameSpec* f, std::string* why) {
    if (!v.isDict()) {
        *why = "it is not a dictionary";
        return false;
    }
    if (format == 0) {
        double x, y, w, h, ox = 0, oy = 0, ow, oh;
        if (!Plist::readNumber(v.find("x"), &x) || !Plist::readNumber(v.find("y"), &y) ||
            !Plist::readNumber(v.find("width"), &w) || !Plist::readNumber(v.find("height"), &h)) {
            *why = "x, y, width or height is missing";
            return false;
        }
        // Offsets are optional in format 0, so the results of these two reads are ignored and a
        // missing offset stays 0.
        Plist::readNumber(v.find("offsetX"), &ox);
        Plist::readNumber(v.find("offsetY"), &oy);
        // Without an original size the picture counts as untrimmed, as large as its rectangle.
        if (!Plist::readNumber(v.find("originalWidth"), &ow)) ow = w;
        if (!Plist::readNumber(v.find("originalHeight"), &oh)) oh = h;
        f->rect = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                       static_cast<float>(h));
        f->offset = Vec2(static_cast<float>(ox), static_cast<float>(oy));
        // The sign of an original size is dropped here, so -64 is taken as 64 and does not reach
        // the negative-size check in fitsTexture().
        f->originalSize =
            Size(static_cast<float>(std::fabs(ow)), static_cast<float>(std::fabs(oh)));
        return true;
    }
    // Formats 1 and 2 share one set of keys; format 3 uses other names for the same values.
    const bool v3 = format == 3;
    if (!Plist::readRect(v.find(v3 ? "textureRect" : "frame"), &f->rect)) {
        *why = std::string("\"") + (v3 ? "textureRect" : "frame") + "\" is missing or malformed";
        return false;
    }
    if (v3) {
        Size spriteSize;
        // When present, this size replaces the one in "textureRect"; the origin is kept.
        if (Plist::readSize(v.find("spriteSize"), &spriteSize)) f->rect.size = spriteSize;
    }
    const Value* offset = v.find(v3 ? "spriteOffset" : "offset");
    // An absent offset is fine and stays zero, but one that is present and unreadable rejects the
    // entry. The rotation flag and source size follow the same rule.
    if (offset && !Plist::readPoint(offset, &f->offset)) {
        *why = "its offset is malformed";
        return false;
    }
    const Value* rotated = v.find(v3 ? "textureRotated" : "rotated");
    if (rotated && !Plist::readBool(rotated, &f->rotated)) {
        *why = "its rotation flag is malformed";
        return false;
    }
    const Value* source = v.find(v3 ? "spriteSourceSize" : "sourceSize");
    if (!source) {
        f->originalSize = f->rect.size;
    } else if (!Plist::readSize(source, &f->originalSize)) {
        *why = "its source size is malformed";
        return false;
    }
    if (const Value* aliases = v3 ? v.find("aliases") : nullptr)
        for (const Value& a : aliases->array)
            if (a.type == Value::Type::String && !a.text.empty()) f->aliases.push_back(a.text);
    return true;
}

// Compares the texels really covered, so a rotated frame has its sides swapped first: an upright
// 10x30 frame at x = 100 covers 30 texels across and needs a picture at least 130 wide.
bool fitsTexture(const FrameSpec& f, const Texture* t, std::string* why) {
    Rect texels =
        f.rotated ? Rect(f.rect.origin.x, f.rect.origin.y, f.rect.size.height, f.rect.size.width)
                  : f.rect;
    // Negative sizes are refused before the bounds test, because a negative width could bring the
    // right edge back inside the picture.
    if (texels.size.width < 0 || texels.size.height < 0 || f.originalSize.width < 0 ||
        f.originalSize.height < 0) {
        *why = "a size is negative";
        return false;
    }
    if (texels.getMinX() < 0 || texels.getMinY() < 0 || texels.getMaxX() > t->getPixelsWide() ||
        texels.getMaxY() > t->getPixelsHigh()) {
        *why = "it lies outside the sheet's picture";
        return false;
    }
    return true;
}
}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    FileUtils& files = FileUtils::getInstance();
    std::string path = files.fullPathForFilename(plist);
    if (path.empty()) {
        logf("sprite sheet \"%s\" not found", plist.c_str());
        return false;
    }
    // The key is the resolved path, so two spellings that resolve to the same file count as one
    // sheet, and nothing is read again.
    if (sheets_.count(path)) return true;
    std::string text;
    if (!FileUtils::readFile(path, &text)) {
        logf("sprite sheet \"%s\" cannot be read", plist.c_str());
        return false;
    }
    Value root;
    std::string error;
    if (!Plist::parse(text, &root, &error)) {
        logf("sprite sheet \"%s\" %s", plist.c_str(), error.c_str());
        return false;
    }
    const Value* frames = root.find("frames");
    if (!root.isDict() || !frames || !frames->isDict()) {
        logf("sprite sheet \"%s\" has no \"frames\" dictionary", plist.c_str());
        return false;
    }
    const Value* meta = root.find("metadata");
    // Stays negative when there is no metadata or it has no readable format, which leads to the
    // guess from the first frame's keys.
    double formatNumber = -1;
    std::string textureName;
    if (meta) {
        Plist::readNumber(meta->find("format"), &formatNumber);
        Plist::readString(meta->find("textureFileName"), &textureName);
    }
    // Formats 0 to 3; anything else (a huge or fractional-overflowing number) is refused below.
    int format = -1;
    if (!SafeNumber::toInt(formatNumber, -1, 3, &format)) format = 4;
    if (formatNumber < 0) {
        // No metadata: tell the format by the first frame's keys.
        format = 2;
        if (!frames->dict.empty()) {
            const Value& first = frames->dict.front().second;
            if (first.find("textureRect"))
                format = 3;
            else if (first.find("x"))
                format = 0;
        }
    }
    if (format < 0 || format > 3) {
        logf("sprite sheet \"%s\" has format %g, which is not one of 0 to 3", plist.c_str(),
             formatNumber);
        return false;
    }
    // An absolute picture name is used as it is and a relative one is joined to the sheet's
    // folder. With no name, the picture is expected beside the sheet: "/res/menu.plist" leads to
    // "/res/menu.png".
    std::string texturePath = textureName.empty()     ? withPngExtension(path)
                              : textureName[0] == '/' ? textureName
                                                      : folderOf(path) + textureName;
    Size pictureSize;
    Texture* texture = nullptr;
    if (meta && Plist::readSize(meta->find("size"), &pictureSize)) {
        texture = TextureCache::getInstance().addImageOfSize(
            texturePath, static_cast<int>(pictureSize.width), static_cast<int>(pictureSize.height),
            [this, plist, texturePath](const std::string&) {
                // Runs when the pixels are first needed, possibly long after this load has
                // returned, so the sheet name and path are captured by value. The handler is
                // looked up at that moment, so one set after loading is still called.
                logf("sprite sheet \"%s\": its picture \"%s\" cannot be used", plist.c_str(),
                     texturePath.c_str());
                if (pictureFailed_) pictureFailed_(plist, texturePath);
            });
    }
    // No usable size in the metadata: the picture's own header gives it.
    if (!texture) texture = TextureCache::getInstance().addImage(texturePath);
    if (!texture) {
        logf("sprite sheet \"%s\": its picture \"%s\" cannot be used", plist.c_str(),
             texturePath.c_str());
        return false;
    }
    std::unordered_set<std::string> names;
    // A damaged sheet tends to be wrong in every frame: its skipped frames make one line, with
    // the first of them and why.
    size_t skipped = 0;
    std::string firstSkipped;
    for (const auto& kv : frames->dict) {
        FrameSpec spec;
        std::string why;
        if (kv.first.empty()) {
            why = "a frame without a name";
        } else if (readFrame(kv.second, format, &spec, &why) && fitsTexture(spec, texture, &why)) {
            SpriteFrame* frame = SpriteFrame::create(texture, spec.rect, spec.rotated, spec.offset,
                                                     spec.originalSize);
            // Assignment replaces a frame of the same name, which is how the sheet loaded last
            // wins.
            frames_[kv.first] = frame;
            names.insert(kv.first);
            // Aliases point to the same frame object and are recorded with the sheet's names, so
            // removing the sheet removes them too.
            for (const std::string& alias : spec.aliases) {
                frames_[alias] = frame;
                names.insert(alias);
            }
            continue;
        } else {
            why = "frame \"" + kv.first + "\": " + why;
        }
        if (skipped++ == 0) firstSkipped = why;
    }
    if (skipped > 0) {
        char picture[64];
        std::snprintf(picture, sizeof picture, "%dx%d", texture->getPixelsWide(),
                      texture->getPixelsHigh());
        logf(
            "sprite sheet \"%s\"%s: %zu of %zu frames skipped (its picture \"%s\" is %s), "
            "the first: %s",
            plist.c_str(), names.empty() ? " has no usable frame" : "", skipped,
            frames->dict.size(), texturePath.c_str(), picture, firstSkipped.c_str());
    }
    if (names.empty()) {
        // With skipped frames the line above has already said that none is usable; this covers an
        // empty dictionary.
        if (skipped == 0) logf("sprite sheet \"%s\" has no usable frame", plist.c_str());
        return false;
    }
    sheets_[path] = std::move(names);
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    std::string path = FileUtils::getInstance().fullPathForFilename(plist);
    return !path.empty() && sheets_.count(path) > 0;
}

// The frame is tied to no sheet here. A null frame or an empty name is ignored.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame && !name.empty()) frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

// The sheet still counts as loaded, so adding it again returns early and does not bring this name
// back.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    std::string path = FileUtils::getInstance().fullPathForFilename(plist);
    auto it = sheets_.find(path);
    if (it == sheets_.end()) return;
    // The names are erased first because they live in the entry that the next line destroys.
    for (const std::string& name : it->second) frames_.erase(name);
    sheets_.erase(it);
}

// The picture-failure handler stays set.
void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    sheets_.clear();
}

}  // namespace zv
