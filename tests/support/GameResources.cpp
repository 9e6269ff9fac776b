/*
 * Points the file lookup at the built resources and loads the sprite sheets, then undoes both when
 * the object goes.
 */
#include "support/GameResources.h"

#include "data/ResourceUtil.h"
#include "platform/base/FileUtils.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/scene/TextureCache.h"

GameResources::GameResources() {
    zv::FileUtils& files = zv::FileUtils::getInstance();
    // Both are read before anything is changed, since the destructor hands back exactly these
    // values; guards that overlap must therefore end in reverse order.
    savedRoot_ = files.getResourceRoot();
    savedPaths_ = files.getSearchPaths();
    files.setSearchPaths({});
    files.setResourceRoot(ZELVORA_DEFAULT_RESOURCES);
    ResourceUtil::initLocal();
    loaded_ = ResourceUtil::loadSheets();
}

GameResources::~GameResources() {
    zv::SpriteFrameCache::getInstance().removeSpriteFrames();
    zv::TextureCache::getInstance().removeAllTextures();
    zv::FileUtils& files = zv::FileUtils::getInstance();
    files.setResourceRoot(savedRoot_);
    files.setSearchPaths(savedPaths_);
}
