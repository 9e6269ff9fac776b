// The sprite-sheet cache: frames read from `.plist` sheets, found by frame name.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/base/Ref.h"
#include "platform/scene/SpriteFrame.h"

namespace zv {

// Sheets are property lists with a "frames" dictionary (formats 0 to 3 of the standard layout)
// and "metadata" naming the picture, relative to the sheet's own folder. A sheet that is missing
// or broken adds no frame and logs one line with its name; malformed frames are skipped, with one
// line for the sheet that counts them and names the first. A frame name that several sheets use
// keeps the frame of the sheet loaded last.
//
// When the metadata gives the picture's "size", the frames are registered from the sheet alone
// and the picture is not opened until one of them is first drawn: a screen's sheet costs nothing
// (no file read, no download on the page) before that screen comes. A picture that turns out
// missing or damaged then is logged once with the sheet's name, its frames draw transparent at
// their sizes, and the picture-failure handler is called. A sheet without the size has its
// picture's header checked as it loads, and one whose picture cannot be read adds no frame.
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
    // Called (sheet name as given, picture path) the first time a sheet's picture, opened after
    // its frames were registered, proves missing or damaged.
    using PictureFailureHandler = std::function<void(const std::string&, const std::string&)>;
    void setPictureFailureHandler(PictureFailureHandler handler) {
        pictureFailed_ = std::move(handler);
    }

private:
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    // Sheet (full path) → the frame names it added.
    std::unordered_map<std::string, std::unordered_set<std::string>> sheets_;
    PictureFailureHandler pictureFailed_;
};

}  // namespace zv
