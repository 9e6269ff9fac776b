/*
 * Wraps SQLite's default VFS in one that forwards file calls to the real file and counts writes
 * and syncs on the way, raising SIGKILL when the count reaches a chosen number. install()
 * registers the wrapper under its own name, so only connections that ask for that name are
 * counted. Files opened through it come from vfsOpen, which gives SQLite a method table whose
 * entries find the real file behind the wrapper and call it. Counter and target are process-wide,
 * so a store file and its journals share one numbering.
 */
#include "platform/store/StoreKillSwitch.h"

#include <signal.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>

namespace {

// Null until the first install(), which also makes it the mark that the VFS is registered.
sqlite3_vfs* g_root = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods;
int64_t g_killAt = 0;
int64_t g_count = 0;

// The wrapper's own part comes first; the real file's state follows it in the same block.
struct File {
    // Must stay the first member: SQLite passes back a pointer to it, and real() casts that
    // pointer to the whole File.
    sqlite3_file base;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real();
}

// Called before the operation is forwarded, so with a target of 3 two operations reach the files
// and the third does not. A target of 0 only counts.
void countOne() {
    ++g_count;
    if (g_killAt > 0 && g_count == g_killAt) raise(SIGKILL);
}

int xClose(sqlite3_file* f) {
    return real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
}
int xRead(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    return real(f)->pMethods->xRead(real(f), out, amount, offset);
}
int xWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    countOne();
    return real(f)->pMethods->xWrite(real(f), data, amount, offset);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    countOne();
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xLock(real(f), level);
}
int xUnlock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xUnlock(real(f), level);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) {
    real(f)->pMethods->xShmBarrier(real(f));
}
int xShmUnmap(sqlite3_file* f, int deleteFlag) {
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int xFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    return real(f)->pMethods->xUnfetch(real(f), offset, page);
}

int vfsOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    // SQLite closes a file whose pMethods is set even when its open failed, so this stays null
    // until the real open has succeeded.
    file->base.pMethods = nullptr;
    int rc = g_root->xOpen(g_root, name, file->real(), flags, outFlags);
    if (rc == SQLITE_OK) file->base.pMethods = &g_methods;
    return rc;
}

}  // namespace

zv::SettingsStore::Options StoreKillSwitch::fromEnvironment() {
    zv::SettingsStore::Options options;
    const char* value = std::getenv(kVariable);
    if (!value || !*value) return options;
    char* end = nullptr;
    long long n = std::strtoll(value, &end, 10);
    // Trailing characters ("12x") or a negative number leave the switch uninstalled; "0" installs
    // it for counting only.
    if (*end || n < 0) return options;
    install(n);
    options.vfs = kVfsName;
    return options;
}

void StoreKillSwitch::install(int64_t killAt) {
    g_killAt = killAt;
    g_count = 0;
    // A repeated call only sets a new target and restarts the count; the registered tables stay as
    // they are.
    if (g_root) return;
    g_root = sqlite3_vfs_find(nullptr);
    g_vfs = *g_root;
    g_vfs.pNext = nullptr;
    g_vfs.zName = kVfsName;
    // SQLite allocates this many bytes per file, which is the room File::real() relies on behind
    // the wrapper.
    g_vfs.szOsFile = static_cast<int>(sizeof(File)) + g_root->szOsFile;
    g_vfs.xOpen = vfsOpen;
    std::memset(&g_methods, 0, sizeof g_methods);
    // Version 3 tells SQLite that the shared-memory and the fetch entries are both present.
    g_methods.iVersion = 3;
    g_methods.xClose = xClose;
    g_methods.xRead = xRead;
    g_methods.xWrite = xWrite;
    g_methods.xTruncate = xTruncate;
    g_methods.xSync = xSync;
    g_methods.xFileSize = xFileSize;
    g_methods.xLock = xLock;
    g_methods.xUnlock = xUnlock;
    g_methods.xCheckReservedLock = xCheckReservedLock;
    g_methods.xFileControl = xFileControl;
    g_methods.xSectorSize = xSectorSize;
    g_methods.xDeviceCharacteristics = xDeviceCharacteristics;
    g_methods.xShmMap = xShmMap;
    g_methods.xShmLock = xShmLock;
    g_methods.xShmBarrier = xShmBarrier;
    g_methods.xShmUnmap = xShmUnmap;
    g_methods.xFetch = xFetch;
    g_methods.xUnfetch = xUnfetch;
    sqlite3_vfs_register(&g_vfs, 0);
}

int64_t StoreKillSwitch::count() {
    return g_count;
}
