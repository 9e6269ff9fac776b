// The sprite-sheet cache: frames read from `.plist` sheets, found by frame name.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/base/Ref.h"
#include "platform/scene/SpriteFrame.h"

namespace zv {

// Sheets are property lists with a "frames" dictionary (formats 0 to 3 of the standard layout)
// and "metadata" naming the picture, relative to the sheet's own folder. A sheet that is missing
// or broken, or whose picture cannot be read, adds no frame and logs one line with its name;
// malformed frames are skipped, with one line for the sheet that counts them and names the first. A
// frame name that several sheets use keeps the frame of the sheet loaded last.
class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();

    // Loads a sheet once; true when it is loaded (now or before) with at least one frame.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // nullptr, without a log line, when no loaded sheet has the frame.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    // Forgets every frame and sheet (tests, and a full reset of the platform).
    void removeSpriteFrames();
    size_t size() const { return frames_.size(); }

private:
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    // Sheet (full path) → the frame names it added.
    std::unordered_map<std::string, std::unordered_set<std::string>> sheets_;
};

}  // namespace zv
