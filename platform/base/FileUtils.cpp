/*
 * Turns resource names into full paths by trying each search folder in order and then the root,
 * and reads whole files from the result. Lookups go through fullPathForFilename, which caches its
 * hits in found_; every change to the root or the folders empties that cache, because a cached
 * path could hide a file that now comes first.
 */
#include "platform/base/FileUtils.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

namespace zv {
namespace {
// A directory of the same name does not count as a match, so the search moves on to the next
// folder.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string join(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    if (a.back() == '/') return a + b;
    return a + "/" + b;
}

// Makes "img/" and "img" compare equal as search folders. A lone "/" is kept, since trimming it
// would turn the file system root into an empty path.
std::string trimSlash(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}
}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setResourceRoot(const std::string& root) {
    root_ = trimSlash(root);
    forgetFound();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    forgetFound();
    // Going through addSearchPath drops repeats, and the last one wins: {a, b, a} becomes {b, a}.
    for (const std::string& p : paths) addSearchPath(p, false);
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string p = trimSlash(path);
    forgetFound();
    // Removing before inserting keeps each folder in the list once: adding b at the front of {a,
    // b, c} gives {b, a, c}.
    searchPaths_.erase(std::remove(searchPaths_.begin(), searchPaths_.end(), p),
                       searchPaths_.end());
    if (front)
        searchPaths_.insert(searchPaths_.begin(), p);
    else
        searchPaths_.push_back(p);
}

std::string FileUtils::resolve(const std::string& folder) const {
    if (!folder.empty() && folder[0] == '/') return folder;
    return join(root_, folder);
}

void FileUtils::forgetFound() {
    // Lookups are const yet fill found_, so both sides take this lock.
    std::lock_guard<std::mutex> lock(foundMutex_);
    found_.clear();
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    if (name[0] == '/') return isRegularFile(name) ? name : "";
    {
        // Effects, bursts and labels name the same few files many times a second; each look-up
        // through the folders costs a stat per folder.
        std::lock_guard<std::mutex> lock(foundMutex_);
        auto it = found_.find(name);
        if (it != found_.end()) return it->second;
    }
    std::string path;
    // With root "res" and folders {"a", "b"}, the name "x.png" is tried as res/a/x.png,
    // res/b/x.png and lastly res/x.png. The lock is not held during these stat calls.
    for (const std::string& folder : searchPaths_) {
        std::string candidate = join(resolve(folder), name);
        if (isRegularFile(candidate)) {
            path = candidate;
            break;
        }
    }
    if (path.empty()) {
        std::string candidate = join(root_, name);
        if (isRegularFile(candidate)) path = candidate;
    }
    // Only files found are remembered: a file that appears later is still found.
    if (!path.empty()) {
        std::lock_guard<std::mutex> lock(foundMutex_);
        found_[name] = path;
    }
    return path;
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

bool FileUtils::readFile(const std::string& path, std::string* out) {
    out->clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out->append(buffer, n);
    // fread returns 0 both at the end and on an error, and only ferror tells them apart. A partial
    // read is discarded below, while an empty file still counts as success.
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) out->clear();
    return ok;
}

bool FileUtils::getContents(const std::string& name, std::string* out) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) {
        out->clear();
        return false;
    }
    return readFile(path, out);
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string s;
    // The result is ignored because getContents leaves the string empty on failure, so a missing
    // file and an empty one look the same to the caller.
    getContents(name, &s);
    return s;
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::string s;
    getContents(name, &s);
    return std::vector<uint8_t>(s.begin(), s.end());
}

}  // namespace zv
