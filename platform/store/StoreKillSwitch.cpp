/*
 * Counts writes and syncs passing through a shim SQLite VFS and raises SIGKILL when the count
 * reaches a chosen number, with one process-wide count for the files opened through it.
 */
#include "platform/store/StoreKillSwitch.h"

#include <signal.h>
#include <sqlite3.h>

#include <cstdlib>

#include "platform/store/PassThroughVfs.h"

namespace {

zv::PassThroughVfs g_shim;
int64_t g_killAt = 0;
int64_t g_count = 0;

void countOne() {
    // Runs before the real call: with g_killAt at 3, two operations are forwarded and the third is
    // not.
    ++g_count;
    if (g_killAt > 0 && g_count == g_killAt) raise(SIGKILL);
}

int xWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    countOne();
    sqlite3_file* real = zv::PassThroughVfs::real(f);
    return real->pMethods->xWrite(real, data, amount, offset);
}
int xSync(sqlite3_file* f, int flags) {
    countOne();
    sqlite3_file* real = zv::PassThroughVfs::real(f);
    return real->pMethods->xSync(real, flags);
}

int vfsOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    return g_shim.openReal(name, f, flags, outFlags);
}

}  // namespace

zv::SettingsStore::Options StoreKillSwitch::fromEnvironment() {
    zv::SettingsStore::Options options;
    const char* value = std::getenv(kVariable);
    if (!value || !*value) return options;
    char* end = nullptr;
    long long n = std::strtoll(value, &end, 10);
    // "12x" and "-1" leave the switch uninstalled, while "0" installs it to count without killing.
    if (*end || n < 0) return options;
    install(n);
    options.vfs = kVfsName;
    return options;
}

void StoreKillSwitch::install(int64_t killAt) {
    g_killAt = killAt;
    g_count = 0;
    // A repeated install only restarts the count with a new threshold; the shim stays as set up.
    if (g_shim.root) return;
    g_shim.install(kVfsName, sizeof(zv::PassThroughVfs::File), 3, vfsOpen);
    g_shim.methods.xWrite = xWrite;
    g_shim.methods.xSync = xSync;
}

int64_t StoreKillSwitch::count() {
    return g_count;
}
