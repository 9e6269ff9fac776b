// Sets the folders in which every resource of the game is looked up.
#pragma once

class ResourceUtil {
public:
    // Search order afterwards, first match wins: "iphone", "public", "Music", "zh-Hans.lproj",
    // then the resource root. The same on every device, language and screen class; running it
    // again leaves the same order.
    static void initLocal();
};
