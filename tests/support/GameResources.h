// The game's built pictures, found through the game's own search folders, for tests that draw.
#pragma once

#include <string>
#include <vector>

// While it lives, resources are looked up as the game looks them up, in the resources the build
// generated, and the sprite sheets are loaded. It puts back the folders it found and forgets
// the frames and pictures it loaded.
class GameResources {
public:
    GameResources();
    ~GameResources();
    GameResources(const GameResources&) = delete;
    GameResources& operator=(const GameResources&) = delete;

    // False when the build made no resources (the sheets are missing).
    bool loaded() const { return loaded_; }

private:
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
    bool loaded_ = false;
};
