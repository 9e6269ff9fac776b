// Property lists: any bytes parse or are refused, and every value of a parsed list reads as
// each kind without harm.
#include <string>

#include "FuzzWorld.h"
#include "platform/scene/Plist.h"

namespace {
void readAll(const zv::Plist::Value& v, int depth) {
    double number = 0;
    bool flag = false;
    std::string text;
    zv::Vec2 point;
    zv::Size size;
    zv::Rect rect;
    zv::Plist::readNumber(&v, &number);
    zv::Plist::readBool(&v, &flag);
    zv::Plist::readString(&v, &text);
    zv::Plist::readPoint(&v, &point);
    zv::Plist::readSize(&v, &size);
    zv::Plist::readRect(&v, &rect);
    if (depth > 64) return;
    for (const auto& kv : v.dict) readAll(kv.second, depth + 1);
    for (const auto& child : v.array) readAll(child, depth + 1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWorld::get();
    zv::Plist::Value root;
    std::string error;
    if (zv::Plist::parse(std::string(reinterpret_cast<const char*>(data), size), &root, &error))
        readAll(root, 0);
    return 0;
}
