/*
 * Points file lookup at the game's resource folders, checks that they exist, and loads the sprite
 * sheets named by a JSON index. The parsed index lives in statics inside sheets(), and both
 * loadSheets and sheetPictures draw from it, so whichever runs first causes the read. Problems
 * found by the folder check, the index reader, the sheet loader or a later picture failure all end
 * in reportDamagedInstallation, which shares one process-wide flag with the query and the clear
 * call.
 */
#include "data/ResourceUtil.h"

#include <sys/stat.h>

#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/base/RapidJson.h"
#include "platform/scene/SpriteFrameCache.h"

namespace {

// Runs from lowest to highest search priority, because initLocal pushes each entry to the front.
// Reordering it changes which folder wins when two hold a file of the same name.
const char* const kFolders[] = {"zh-Hans.lproj", "Music", "public", "iphone"};

const char* const kSheetIndex = "sheets.json";

// Once set, further damage reports are dropped without a log line until clearDamageReport resets
// it.
bool g_damaged = false;

// stat follows symbolic links, so a link to a folder counts as one; a path that cannot be examined
// counts as missing.
bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The index's sheets, or false with the reason.
bool readSheetIndex(const std::string& text, std::vector<ResourceUtil::Sheet>* out,
                    std::string* why) {
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError()) {
        *why = std::string("cannot be parsed (") +
               rapidjson::GetParseError_En(doc.GetParseError()) + ")";
        return false;
    }
    // The order of these tests matters: RapidJSON allows member lookup only on an object, and
    // GetArray below only on an array.
    if (!doc.IsObject() || !doc.HasMember("sheets") || !doc["sheets"].IsArray()) {
        *why = "holds no \"sheets\" list";
        return false;
    }
    for (const rapidjson::Value& v : doc["sheets"].GetArray()) {
        // A missing key, a non-string value and an element that is no object all give an empty
        // string, so the single emptiness test below covers them.
        auto text = [&v](const char* key) -> std::string {
            if (!v.IsObject() || !v.HasMember(key) || !v[key].IsString()) return {};
            return std::string(v[key].GetString(), v[key].GetStringLength());
        };
        ResourceUtil::Sheet sheet{text("screen"), text("plist"), text("picture")};
        if (sheet.screen.empty() || sheet.plist.empty() || sheet.picture.empty()) {
            *why = "has a sheet without its screen, plist or picture";
            // One bad entry rejects the whole index. If the second of three is bad, the first is
            // already in the output list, and the caller has to clear it.
            return false;
        }
        out->push_back(std::move(sheet));
    }
    if (out->empty()) {
        *why = "lists no sheet";
        return false;
    }
    return true;
}

}  // namespace

void ResourceUtil::initLocal() {
    zv::FileUtils& files = zv::FileUtils::getInstance();
    // Each folder goes to the front, so the last added is searched first.
    for (const char* folder : kFolders) files.addSearchPath(folder, true);
}

bool ResourceUtil::checkFolders() {
    const std::string& root = zv::FileUtils::getInstance().getResourceRoot();
    if (!isFolder(root)) {
        // Every lookup would fail; one line names the cause of the many that follow.
        zv::logf("resources: the resource folder \"%s\" does not exist", root.c_str());
        reportDamagedInstallation("no resource folder \"" + root + "\"");
        return false;
    }
    // The loop carries on after a missing folder, so each one gets its own log line even though
    // only the first damage report is logged.
    bool all = true;
    for (const char* folder : kFolders) {
        std::string path = root + "/" + folder;
        if (isFolder(path)) continue;
        zv::logf("resources: the folder \"%s\" is missing", path.c_str());
        reportDamagedInstallation(std::string("no \"") + folder + "\" folder");
        all = false;
    }
    return all;
}

const std::vector<ResourceUtil::Sheet>& ResourceUtil::sheets() {
    static std::string readFrom;
    static std::vector<Sheet> listed;
    static bool read = false;
    const std::string path = zv::FileUtils::getInstance().fullPathForFilename(kSheetIndex);
    // The cache is tied to the resolved path, so a lookup that resolves elsewhere triggers a new
    // read. The separate flag is needed because a missing index gives an empty path, which equals
    // the initial readFrom. Failures are cached too and so are not logged again for the same path.
    if (read && path == readFrom) return listed;
    read = true;
    readFrom = path;
    listed.clear();
    std::string text, why;
    bool ok = false;
    if (path.empty())
        why = "is missing";
    else if (!zv::FileUtils::readFile(path, &text))
        why = "cannot be read";
    else
        ok = readSheetIndex(text, &listed, &why);
    if (!ok) {
        // No sheet means no frame on any screen: the game goes on, showing what it can.
        zv::logf("resources: the sheet index \"%s\" %s", kSheetIndex, why.c_str());
        reportDamagedInstallation(std::string("the sheet index \"") + kSheetIndex + "\" " + why);
        listed.clear();
    }
    return listed;
}

bool ResourceUtil::loadSheets() {
    const std::vector<Sheet>& listed = sheets();
    bool all = !listed.empty();
    zv::SpriteFrameCache& frames = zv::SpriteFrameCache::getInstance();
    // A sheet's picture is opened when its screen first draws from it, so a damaged one is
    // found then, not here.
    frames.setPictureFailureHandler([](const std::string& plist, const std::string&) {
        // Captures nothing, so the handler can be called long after loadSheets has returned.
        reportDamagedInstallation("the sprite sheet \"" + plist + "\" cannot be used");
    });
    for (const Sheet& sheet : listed) {
        if (frames.addSpriteFramesWithFile(sheet.plist)) continue;
        reportDamagedInstallation("the sprite sheet \"" + sheet.plist + "\" cannot be used");
        all = false;
    }
    return all;
}

std::vector<std::string> ResourceUtil::sheetPictures(const std::string& screen) {
    std::vector<std::string> pictures;
    for (const Sheet& sheet : sheets())
        if (sheet.screen == screen) pictures.push_back(sheet.picture);
    // Empty both for a screen the index does not list and for an index that could not be used.
    return pictures;
}

void ResourceUtil::reportDamagedInstallation(const std::string& what) {
    if (g_damaged) return;
    g_damaged = true;
    zv::logf("the installation is damaged (%s); reinstall the game", what.c_str());
}

bool ResourceUtil::isInstallationDamaged() {
    return g_damaged;
}

void ResourceUtil::clearDamageReport() {
    g_damaged = false;
}
