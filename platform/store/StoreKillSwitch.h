// For kill tests of a whole program: a SQLite VFS that ends the process, as the system or a
// power cut would, at a chosen write or sync of the store's files.
#pragma once

#include <cstdint>

#include "platform/store/SettingsStore.h"

// Nothing in the game uses it. The desktop runner installs it when ZELVORA_KILL_AT_IO=N is in
// its environment: the N-th write or sync (counted from 1, over the store file and its
// journals) raises SIGKILL instead of happening. Everything before it reached the files as it
// would have; nothing after it did.
class StoreKillSwitch {
public:
    static constexpr const char* kVariable = "ZELVORA_KILL_AT_IO";
    static constexpr const char* kVfsName = "zelvora-kill-switch";

    // Installs the switch when the variable asks for it and returns the store options that
    // route through it; plain options otherwise.
    static zv::SettingsStore::Options fromEnvironment();
    // Installs the switch for the `killAt`-th write or sync (0: count only).
    static void install(int64_t killAt);
    // Writes and syncs seen since install().
    static int64_t count();
};
