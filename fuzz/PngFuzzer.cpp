// Pictures: any bytes decode to a picture of the size it claims, or are refused with a reason.
#include <cstdlib>
#include <string>

#include "FuzzWorld.h"
#include "platform/scene/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWorld::get();
    zv::Image image;
    std::string error;
    if (image.initWithPngData(data, size, &error)) {
        if (image.empty() || image.width() <= 0 || image.height() <= 0) std::abort();
        volatile uint32_t corner = image.pixel(image.width() - 1, image.height() - 1);
        (void)corner;
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
