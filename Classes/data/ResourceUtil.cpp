/*
 * Registers the resource folders for lookup, checks on disk that they exist, and keeps one damage
 * flag for the whole process. Both the check and outside callers report through the same function,
 * where the first report sets the flag and later ones return silently until it is cleared.
 */
#include "data/ResourceUtil.h"

#include <sys/stat.h>

#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"

namespace {

const char* const kFolders[] = {"zh-Hans.lproj", "Music", "public", "iphone"};

bool g_damaged = false;

bool isFolder(const std::string& path) {
    struct stat st {};
    // A failed stat, whatever its cause, counts as no folder, and so does a plain file of that
    // name.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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
    bool all = true;
    // Continues past a missing folder: without "Music" and "public", both get their own line, but
    // the damage line names only "Music".
    for (const char* folder : kFolders) {
        std::string path = root + "/" + folder;
        if (isFolder(path)) continue;
        zv::logf("resources: the folder \"%s\" is missing", path.c_str());
        reportDamagedInstallation(std::string("no \"") + folder + "\" folder");
        all = false;
    }
    return all;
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
