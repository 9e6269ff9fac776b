// Sets the folders in which every resource of the game is looked up, loads the sprite sheets,
// and says when the installed resources are damaged.
#pragma once

#include <string>
#include <vector>

class ResourceUtil {
public:
    // Search order afterwards, first match wins: "iphone", "public", "Music", "zh-Hans.lproj",
    // then the resource root. The same on every device, language and screen class; running it
    // again leaves the same order.
    static void initLocal();

    // Whether the resource root and the four search folders are there. Each missing folder is
    // named in one log line, and the installation is reported damaged.
    static bool checkFolders();

    // A sprite sheet as the sheet index lists it: the screen that needs it first ("menu",
    // "game", "panels", "boss") and its files, relative to the resource root.
    struct Sheet {
        std::string screen;
        std::string plist;
        std::string picture;
    };
    // The sheet index ("sheets.json" in the resource root, written with the sheets by the art
    // build), in the order the screens first need the sheets: a screen decodes only the
    // pictures of the sheets it draws from, and the page fetches the menu's first. Read once
    // per resource root; an index that is missing or cannot be read is named in one log line,
    // reports the installation damaged, and lists no sheet.
    static const std::vector<Sheet>& sheets();
    // Adds every listed sheet to the sprite-frame cache (only the indexes are read: pictures are
    // opened and decoded when first drawn). False when the index or any sheet cannot be used,
    // each named in a log line and reported as damage; the sheets that can be used are loaded.
    // A sheet picture found missing or damaged when first drawn is reported as damage then.
    static bool loadSheets();
    // The pictures of the sheets listed for a screen, for decoding them ahead.
    static std::vector<std::string> sheetPictures(const std::string& screen);
    // For a resource without which the game cannot be played (its sprite sheets, the button
    // that starts a level): logs "the installation is damaged (WHAT); reinstall the game" the
    // first time in the process, so that a cascade of missing pieces is named once.
    static void reportDamagedInstallation(const std::string& what);
    // Whether reportDamagedInstallation was called in this process; tests may clear it.
    static bool isInstallationDamaged();
    static void clearDamageReport();
};
