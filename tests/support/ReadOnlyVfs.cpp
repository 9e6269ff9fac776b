#include "support/ReadOnlyVfs.h"

#include <sqlite3.h>

namespace {

sqlite3_vfs* g_root = nullptr;
sqlite3_vfs g_vfs;

// The main file is opened as the unix VFS opens a file it may not write; its journals and
// shared memory are left alone, so a sound WAL store can still be read.
int openReadOnly(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    if (flags & SQLITE_OPEN_MAIN_DB) {
        flags &= ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        flags |= SQLITE_OPEN_READONLY;
    }
    return g_root->xOpen(g_root, name, file, flags, outFlags);
}

}  // namespace

ReadOnlyVfs::ReadOnlyVfs() {
    g_root = sqlite3_vfs_find(nullptr);
    g_vfs = *g_root;
    g_vfs.pNext = nullptr;
    g_vfs.zName = kName;
    g_vfs.xOpen = openReadOnly;
    sqlite3_vfs_register(&g_vfs, 0);
}

ReadOnlyVfs::~ReadOnlyVfs() {
    sqlite3_vfs_unregister(&g_vfs);
}
