// File lookup through ordered search folders under one resource root.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace zv {

// Resources are named by bare file names ("LevelParam.json", "click.mp3") or by paths relative
// to a search folder ("public/all_image_public.plist"). A name is looked up in each search
// folder in order, then in the resource root itself; the first existing file wins. Absolute
// paths are used as they are. A name once found is remembered until the folders change (a file
// removed afterwards then fails to read, with its reader's log line).
class FileUtils {
public:
    static FileUtils& getInstance();

    void setResourceRoot(const std::string& root);
    const std::string& getResourceRoot() const { return root_; }

    // Search folders, relative to the resource root (or absolute).
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    // Adds a folder at the front or the back; a folder already present moves there.
    void addSearchPath(const std::string& path, bool front = false);

    // The full path of the first match, or "" when no folder holds the file.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;

    // Whole file contents; false (and empty output) when the file is missing or unreadable.
    bool getContents(const std::string& name, std::string* out) const;
    std::string getStringFromFile(const std::string& name) const;
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;

    // Reads a file by its path, without any lookup.
    static bool readFile(const std::string& path, std::string* out);

private:
    std::string resolve(const std::string& folder) const;
    void forgetFound();

    mutable std::mutex foundMutex_;
    mutable std::unordered_map<std::string, std::string> found_;
    std::string root_;
    std::vector<std::string> searchPaths_;
};

}  // namespace zv
