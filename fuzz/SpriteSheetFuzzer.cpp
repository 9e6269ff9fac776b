// Sprite sheets: any bytes as a sheet load frames that lie in their picture, or none.
#include <string>

#include "FuzzWorld.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/SpriteFrameCache.h"

namespace {
// A picture for the sheet to cut, made once: the texture cache keeps it decoded.
void writePicture(FuzzWorld& world, const std::string& name) {
    zv::Image picture(1024, 1024);
    for (int y = 0; y < 1024; y += 7)
        for (int x = 0; x < 1024; x += 5) picture.setPixel(x, y, 0xff8040c0u);
    std::string error;
    picture.savePng(world.folder() + "/" + name, &error);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWorld& world = FuzzWorld::get();
    static const bool pictures = [&] {
        for (const char* name : {"sheet.png", "all_image_phone.png", "all_image_public.png"})
            writePicture(world, name);
        return true;
    }();
    (void)pictures;
    std::string path = world.write("sheet.plist", data, size);
    zv::SpriteFrameCache& cache = zv::SpriteFrameCache::getInstance();
    if (cache.addSpriteFramesWithFile(path)) {
        // Draw a few of the frames the real sheets hold, where this one has them.
        for (const char* name : {"ice.png", "star_red.png", "bg_main.png", "btn_close.png"}) {
            if (!cache.getSpriteFrameByName(name)) continue;
            zv::Sprite* sprite = zv::Sprite::createWithSpriteFrameName(name);
            world.scene()->addChild(sprite);
            world.frames(1);
            sprite->removeFromParent();
        }
    }
    cache.removeSpriteFrames();
    world.frames(0);
    return 0;
}
