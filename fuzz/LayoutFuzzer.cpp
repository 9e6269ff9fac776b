// Layouts: any bytes build a node tree that lives through a frame, or nothing.
#include <string>

#include "FuzzWorld.h"
#include "platform/scene/LayoutReader.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWorld& world = FuzzWorld::get();
    std::string text(reinterpret_cast<const char*>(data), size);
    if (zv::Node* root = zv::LayoutReader::createNodeWithString(text, "fuzz.csb")) {
        world.scene()->addChild(root);
        world.frames(1);
        root->removeFromParent();
    }
    world.frames(0);
    return 0;
}
