/*
 * Keeps SQLite's files in a folder that outlives the page: an IDBFS mount holds them in memory,
 * and a thin VFS notices when SQLite makes something durable and asks for a write-back. Control
 * runs from a successful sync or deletion in the VFS to zv_store_changed, and from there through a
 * zero timeout to the JavaScript sync function. Module.zvStore holds the flags and waiters these
 * steps share, so nothing is scheduled until the mount has created it. Reads, writes and locks go
 * straight on to the default VFS's file.
 */
#include "platform/backend/web/WebStore.h"

#include <emscripten.h>
#include <sqlite3.h>

#include <algorithm>

#include "platform/base/Log.h"

// clang-format off
EM_JS(void, zv_store_mount, (const char* dir), {
    var path = UTF8ToString(dir);
    var store = Module.zvStore = {
        scheduled: false,
        running: false,
        again: false,
        waiters: [],
        // Writes the folder back to IndexedDB; a request during a write-back runs after it.
        sync: function() {
            // A request during a run only sets a flag, so ten requests in that time cost one
            // further run. That run is needed because the current one may have read the files
            // before the latest change.
            if (store.running) {
                store.again = true;
                return;
            }
            store.running = true;
            store.again = false;
            FS.syncfs(false, function(err) {
                // Cleared before the rerun below, since sync() would otherwise see a run in
                // progress and only set the flag again.
                store.running = false;
                if (err) console.error("store: the saved game cannot be written to IndexedDB: " + err);
                if (store.again) {
                    store.sync();
                    return;
                }
                // A pending timer means a newer change is not yet written. The waiters stay
                // queued, and the run started by that timer answers them.
                if (store.scheduled) return;
                var waiting = store.waiters;
                store.waiters = [];
                // The result is that of the last run. An earlier failed run followed by a good one
                // resolves to true, because each run compares the whole folder with IndexedDB.
                waiting.forEach(function(done) { done(!err); });
            });
        },
        // Resolves (true when written) once nothing asked for so far is still to be written.
        flush: function() {
            // With no timer, run or rerun outstanding there is nothing to wait for, and no later
            // callback would settle a queued promise.
            if (!store.scheduled && !store.running && !store.again) return Promise.resolve(true);
            return new Promise(function(done) { store.waiters.push(done); });
        }
    };
    try {
        FS.mkdirTree(path);
    } catch (e) {
    }
    FS.mount(IDBFS, {}, path);
    FS.syncfs(true, function(err) {
        // Loading makes the memory copy match IndexedDB, so files in the folder should be opened
        // only after the ready call below, which comes on failure too.
        if (err) console.error("store: the saved game cannot be read from IndexedDB (" + err + "); starting afresh");
        _zv_store_ready();
    });
});

// Calls made before the timer fires collapse into one write-back: a commit that syncs the journal,
// syncs the database and deletes the journal calls this three times but sets one timer.
EM_JS(void, zv_store_changed, (), {
    // After the current call into the game returns, when SQLite has finished the commit.
    var store = Module.zvStore;
    if (!store || store.scheduled) return;
    store.scheduled = true;
    setTimeout(function() {
        // Reset before sync() so that a change made while the write-back runs can set a new timer.
        // As sync() marks itself running at once, flush() never finds a false idle moment between
        // the two.
        store.scheduled = false;
        store.sync();
    }, 0);
});
// clang-format on

namespace zv {
namespace {

// Holds the callback between mount() and zv_store_ready(), because the load finishes long after
// mount() has returned.
std::function<void()>& readyCallback() {
    static std::function<void()> f;
    return f;
}

// A file of the default VFS with our methods in front: every call goes to the real file, and a
// sync also schedules the write-back.
struct SyncedFile {
    // Must stay the first member: SQLite handles the file as a sqlite3_file*, and real() casts
    // that pointer back to SyncedFile.
    sqlite3_file base;
    sqlite3_file* real;  // follows this struct in the same allocation
};

sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<SyncedFile*>(f)->real;
}

int fileClose(sqlite3_file* f) {
    int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
    return rc;
}
int fileRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
    return real(f)->pMethods->xRead(real(f), buf, n, at);
}
int fileWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
    return real(f)->pMethods->xWrite(real(f), buf, n, at);
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return real(f)->pMethods->xTruncate(real(f), size);
}
int fileSync(sqlite3_file* f, int flags) {
    int rc = real(f)->pMethods->xSync(real(f), flags);
    // Only a sync that succeeded is worth copying out; the real file's result code reaches SQLite
    // unchanged either way.
    if (rc == SQLITE_OK) zv_store_changed();
    return rc;
}
int fileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int fileLock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xLock(real(f), level);
}
int fileUnlock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xUnlock(real(f), level);
}
int fileCheckReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int fileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int fileSectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int fileDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int fileShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int fileShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void fileShmBarrier(sqlite3_file* f) {
    real(f)->pMethods->xShmBarrier(real(f));
}
int fileShmUnmap(sqlite3_file* f, int deleteFlag) {
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int fileFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
    return real(f)->pMethods->xFetch(real(f), at, n, out);
}
int fileUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
    return real(f)->pMethods->xUnfetch(real(f), at, p);
}

// The methods the real file has, in our wrapping; a real file of an older version gets the same
// version from us, so SQLite never calls what it lacks.
sqlite3_io_methods wrappedMethods(int version) {
    // Value-initialised, so the shared-memory and fetch entries stay null in the tables whose
    // version does not include them.
    sqlite3_io_methods m{};
    m.iVersion = version;
    m.xClose = fileClose;
    m.xRead = fileRead;
    m.xWrite = fileWrite;
    m.xTruncate = fileTruncate;
    m.xSync = fileSync;
    m.xFileSize = fileSize;
    m.xLock = fileLock;
    m.xUnlock = fileUnlock;
    m.xCheckReservedLock = fileCheckReservedLock;
    m.xFileControl = fileControl;
    m.xSectorSize = fileSectorSize;
    m.xDeviceCharacteristics = fileDeviceCharacteristics;
    if (version >= 2) {
        m.xShmMap = fileShmMap;
        m.xShmLock = fileShmLock;
        m.xShmBarrier = fileShmBarrier;
        m.xShmUnmap = fileShmUnmap;
    }
    if (version >= 3) {
        m.xFetch = fileFetch;
        m.xUnfetch = fileUnfetch;
    }
    return m;
}

// Looked up once and kept, so every forwarded call reaches the same underlying VFS.
sqlite3_vfs* defaultVfs() {
    static sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    return vfs;
}

int vfsOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    // Static because each open file keeps a pointer into this array until it is closed.
    static const sqlite3_io_methods methods[3] = {wrappedMethods(1), wrappedMethods(2),
                                                  wrappedMethods(3)};
    auto* file = reinterpret_cast<SyncedFile*>(f);
    // SQLite allocates szOsFile bytes for each file, which vfsName() sets to this struct plus the
    // default VFS's own file size, so the real file fits directly behind.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    // Set to null first, so that an open which fails without touching the field is not mistaken
    // for a file that needs closing.
    file->real->pMethods = nullptr;
    int rc = defaultVfs()->xOpen(defaultVfs(), name, file->real, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open.
    const sqlite3_io_methods* got = file->real->pMethods;
    // The version is clamped to 1..3 and shifted to an index: version 2 picks methods[1], and a
    // version 4 file would get the version 3 table at methods[2].
    file->base.pMethods = got ? &methods[std::max(1, std::min(3, got->iVersion)) - 1] : nullptr;
    return rc;
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
    int rc = defaultVfs()->xDelete(defaultVfs(), name, syncDir);
    // A rollback journal commits by its deletion.
    if (rc == SQLITE_OK) zv_store_changed();
    return rc;
}
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return defaultVfs()->xAccess(defaultVfs(), name, flags, out);
}
int vfsFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return defaultVfs()->xFullPathname(defaultVfs(), name, n, out);
}
int vfsRandomness(sqlite3_vfs*, int n, char* out) {
    return defaultVfs()->xRandomness(defaultVfs(), n, out);
}
int vfsSleep(sqlite3_vfs*, int micros) {
    return defaultVfs()->xSleep(defaultVfs(), micros);
}
int vfsCurrentTime(sqlite3_vfs*, double* out) {
    return defaultVfs()->xCurrentTime(defaultVfs(), out);
}
int vfsGetLastError(sqlite3_vfs*, int n, char* out) {
    return defaultVfs()->xGetLastError ? defaultVfs()->xGetLastError(defaultVfs(), n, out) : 0;
}
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return defaultVfs()->xCurrentTimeInt64(defaultVfs(), out);
}

}  // namespace

// The callback is stored before the JavaScript starts, since zv_store_ready() takes it from there.
// Calling mount() again before the load ends replaces it.
void WebStore::mount(const std::string& dir, std::function<void()> ready) {
    readyCallback() = std::move(ready);
    zv_store_mount(dir.c_str());
}

const char* WebStore::vfsName() {
    static const char* const name = [] {
        // SQLite keeps a pointer to this struct and does not copy it, so it has to live as long as
        // the program. The enclosing lambda runs once, which also limits registration to once.
        static sqlite3_vfs vfs{};
        sqlite3_vfs* base = defaultVfs();
        // Version 2 is the one that adds xCurrentTimeInt64; the system call hooks of version 3 are
        // not offered.
        vfs.iVersion = 2;
        vfs.szOsFile = static_cast<int>(sizeof(SyncedFile)) + base->szOsFile;
        vfs.mxPathname = base->mxPathname;
        vfs.zName = "zelvora-idbfs";
        vfs.xOpen = vfsOpen;
        vfs.xDelete = vfsDelete;
        vfs.xAccess = vfsAccess;
        vfs.xFullPathname = vfsFullPathname;
        vfs.xRandomness = vfsRandomness;
        vfs.xSleep = vfsSleep;
        vfs.xCurrentTime = vfsCurrentTime;
        vfs.xGetLastError = vfsGetLastError;
        vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
        // The 0 leaves the existing default VFS in place, so only connections opened with this
        // name get the write-back.
        if (sqlite3_vfs_register(&vfs, 0) != SQLITE_OK)
            log("store: the IndexedDB write-back cannot be registered; saves last this visit only");
        return vfs.zName;
    }();
    return name;
}

}  // namespace zv

extern "C" EMSCRIPTEN_KEEPALIVE void zv_store_ready() {
    // Moved into a local before it runs, so a callback that calls mount() again does not overwrite
    // the function being executed.
    std::function<void()> ready = std::move(zv::readyCallback());
    if (ready) ready();
}
