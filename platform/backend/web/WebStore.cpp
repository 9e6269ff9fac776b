/*
 * Lets SQLite work on files in the page's memory while telling the page's store what changed.
 * Writes, truncations and deletions go to the real VFS first and are then reported to
 * Module.zvStore; a successful sync or deletion asks it to schedule a write-back. mount hands the
 * folder to the page, which calls zv_store_ready to run the caller's callback.
 */
#include "platform/backend/web/WebStore.h"

#include <emscripten.h>
#include <sqlite3.h>

#include "platform/base/Log.h"
#include "platform/store/PassThroughVfs.h"

// clang-format off
EM_JS(void, zv_store_mount, (const char* dir), {
    Module.zvStore.start(UTF8ToString(dir), function() { _zv_store_ready(); });
});

EM_JS(void, zv_store_written, (const char* path, double offset, int amount), {
    Module.zvStore.written(UTF8ToString(path), offset, amount);
});

EM_JS(void, zv_store_truncated, (const char* path, double size), {
    Module.zvStore.truncated(UTF8ToString(path), size);
});

EM_JS(void, zv_store_removed, (const char* path), {
    Module.zvStore.removed(UTF8ToString(path));
});

EM_JS(void, zv_store_changed, (), {
    Module.zvStore.schedule();
});
// clang-format on

namespace zv {
namespace {

// A single slot, since zv_store_ready takes no argument: a second mount before the first is ready
// replaces its callback.
std::function<void()>& readyCallback() {
    static std::function<void()> f;
    return f;
}

// The wrapper's part of a file: its path, as SQLite keeps it until the file is closed (null
// for a temporary file, which is not kept).
struct File {
    // Stays first, because SQLite's sqlite3_file pointer is cast straight to File.
    PassThroughVfs::File pass;
    const char* path;
};

const char* pathOf(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->path;
}

PassThroughVfs& syncedVfs() {
    static PassThroughVfs vfs;
    return vfs;
}

int fileWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    sqlite3_file* real = PassThroughVfs::real(f);
    int rc = real->pMethods->xWrite(real, data, amount, offset);
    // Even a failed write may have changed some of the bytes.
    if (pathOf(f)) zv_store_written(pathOf(f), static_cast<double>(offset), amount);
    return rc;
}

int fileTruncate(sqlite3_file* f, sqlite3_int64 size) {
    sqlite3_file* real = PassThroughVfs::real(f);
    int rc = real->pMethods->xTruncate(real, size);
    if (pathOf(f)) zv_store_truncated(pathOf(f), static_cast<double>(size));
    return rc;
}

int fileSync(sqlite3_file* f, int flags) {
    sqlite3_file* real = PassThroughVfs::real(f);
    int rc = real->pMethods->xSync(real, flags);
    // After a failed sync nothing is scheduled here; the changes already reported wait for a later
    // request.
    if (rc == SQLITE_OK) zv_store_changed();
    return rc;
}

int vfsOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    reinterpret_cast<File*>(f)->path = name;
    return syncedVfs().openReal(name, f, flags, outFlags);
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
    sqlite3_vfs* root = syncedVfs().root;
    int rc = root->xDelete(root, name, syncDir);
    // A rollback journal commits by its deletion.
    if (rc == SQLITE_OK) {
        // Reported before scheduling, so the write-back knows of the deletion. It cannot wait for
        // a sync, as the journal is deleted after the database file has been synced.
        zv_store_removed(name);
        zv_store_changed();
    }
    return rc;
}

}  // namespace

void WebStore::mount(const std::string& dir, std::function<void()> ready) {
    // Stored before the page is called, so it is in place however soon the answer comes.
    readyCallback() = std::move(ready);
    zv_store_mount(dir.c_str());
}

const char* WebStore::vfsName() {
    static const char* const name = [] {
        PassThroughVfs& vfs = syncedVfs();
        // The size is that of the whole File, since the methods below read the path that follows
        // the pass part.
        bool registered = vfs.install("zelvora-idb", sizeof(File), 3, vfsOpen);
        vfs.vfs.xDelete = vfsDelete;
        vfs.methods.xWrite = fileWrite;
        vfs.methods.xTruncate = fileTruncate;
        vfs.methods.xSync = fileSync;
        if (!registered)
            log("store: the IndexedDB write-back cannot be registered; saves last this visit only");
        return vfs.vfs.zName;
    }();
    return name;
}

}  // namespace zv

// Called from JavaScript by its unmangled name, and kept alive because no C++ code calls it. The
// callback is moved to a local first, so a mount made from inside it does not overwrite the
// function being run.
extern "C" EMSCRIPTEN_KEEPALIVE void zv_store_ready() {
    std::function<void()> ready = std::move(zv::readyCallback());
    if (ready) ready();
}
