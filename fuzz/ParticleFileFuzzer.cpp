// Particle files: any bytes give a system that runs and shows what it can, or nothing.
#include <string>

#include "FuzzWorld.h"
#include "platform/scene/Image.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWorld& world = FuzzWorld::get();
    // The initializer of a function-local static runs once per process, so the PNG is written for
    // the first input and later inputs find it on disk. The bool is merely what that one-time work
    // hangs on.
    static const bool picture = [&] {
        zv::Image star(16, 16);
        // All four channels are 255, so channel order does not matter.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) star.setPixel(x, y, 0xffffffffu);
        std::string error;
        return star.savePng(world.folder() + "/particle_star.png", &error);
    }();
    (void)picture;
    std::string path = world.write("particle.plist", data, size);
    zv::ParticleSystem* system = zv::ParticleSystem::create(path);
    world.scene()->addChild(system);
    world.frames(3);
    system->removeFromParent();
    world.frames(0);
    return 0;
}
