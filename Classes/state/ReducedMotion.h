// Whether the screen moves less: the player's stored setting, or this run's wish.
#pragma once

// With reduced motion the shakes, flashes, bounces and light sweeps stop, and bursts and
// fireworks shorten to a fade. It is decoration only: every step the rules time, every random
// draw and every sound stays where it is, so a game plays and scores the same either way.
class ReducedMotion {
public:
    // The stored setting, or the run's wish.
    static bool isOn();
    // The player's setting (the settings panel's switch), kept in the user data.
    static bool isStored();
    static void setStored(bool on);
    // On for this run whatever is stored (a command-line option, or the desktop asking for less
    // animation); not stored.
    static void setRunWish(bool on);
    static bool hasRunWish();
};
