#include "data/ResourceUtil.h"

#include "platform/base/FileUtils.h"

void ResourceUtil::initLocal() {
    zv::FileUtils& files = zv::FileUtils::getInstance();
    // Each folder goes to the front, so the last added is searched first.
    for (const char* folder : {"zh-Hans.lproj", "Music", "public", "iphone"})
        files.addSearchPath(folder, true);
}
