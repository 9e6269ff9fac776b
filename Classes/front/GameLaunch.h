// Leaving the menu for a game: a new one from the first level, or the saved one resumed.
#pragma once

// Both replace every scene with the game's, faded in (a game scene left beneath the menu by
// going home ends there), show the inline ad, and play the click. Starting a new game stops the
// menu's music and starts the game's when the sound is on; resuming leaves the music as it is.
class GameLaunch {
public:
    // Over a saved game the store keeps that game until the new one's first level starts.
    static void newGame(bool overSavedGame);
    static void resume();
};
