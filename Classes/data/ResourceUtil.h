// Sets the folders in which every resource of the game is looked up, and says when the
// installed resources are damaged.
#pragma once

#include <string>

class ResourceUtil {
public:
    // Search order afterwards, first match wins: "iphone", "public", "Music", "zh-Hans.lproj",
    // then the resource root. The same on every device, language and screen class; running it
    // again leaves the same order.
    static void initLocal();

    // Whether the resource root and the four search folders are there. Each missing folder is
    // named in one log line, and the installation is reported damaged.
    static bool checkFolders();
    // For a resource without which the game cannot be played (its sprite sheets, the button
    // that starts a level): logs "the installation is damaged (WHAT); reinstall the game" the
    // first time in the process, so that a cascade of missing pieces is named once.
    static void reportDamagedInstallation(const std::string& what);
    // Whether reportDamagedInstallation was called in this process; tests may clear it.
    static bool isInstallationDamaged();
    static void clearDamageReport();
};
