#include "platform/backend/web/WebStore.h"

#include <emscripten.h>
#include <sqlite3.h>

#include "platform/base/Log.h"
#include "platform/store/PassThroughVfs.h"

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
            if (store.running) {
                store.again = true;
                return;
            }
            store.running = true;
            store.again = false;
            FS.syncfs(false, function(err) {
                store.running = false;
                if (err) console.error("store: the saved game cannot be written to IndexedDB: " + err);
                if (store.again) {
                    store.sync();
                    return;
                }
                if (store.scheduled) return;
                var waiting = store.waiters;
                store.waiters = [];
                waiting.forEach(function(done) { done(!err); });
            });
        },
        // Resolves (true when written) once nothing asked for so far is still to be written.
        flush: function() {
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
        if (err) console.error("store: the saved game cannot be read from IndexedDB (" + err + "); starting afresh");
        _zv_store_ready();
    });
});

EM_JS(void, zv_store_changed, (), {
    // After the current call into the game returns, when SQLite has finished the commit.
    var store = Module.zvStore;
    if (!store || store.scheduled) return;
    store.scheduled = true;
    setTimeout(function() {
        store.scheduled = false;
        store.sync();
    }, 0);
});
// clang-format on

namespace zv {
namespace {

std::function<void()>& readyCallback() {
    static std::function<void()> f;
    return f;
}

// The default VFS with a write-back scheduled after every sync and every deletion.
PassThroughVfs& syncedVfs() {
    static PassThroughVfs vfs;
    return vfs;
}

int fileSync(sqlite3_file* f, int flags) {
    sqlite3_file* real = PassThroughVfs::real(f);
    int rc = real->pMethods->xSync(real, flags);
    if (rc == SQLITE_OK) zv_store_changed();
    return rc;
}

int vfsOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    return syncedVfs().openReal(name, f, flags, outFlags);
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
    sqlite3_vfs* root = syncedVfs().root;
    int rc = root->xDelete(root, name, syncDir);
    // A rollback journal commits by its deletion.
    if (rc == SQLITE_OK) zv_store_changed();
    return rc;
}

}  // namespace

void WebStore::mount(const std::string& dir, std::function<void()> ready) {
    readyCallback() = std::move(ready);
    zv_store_mount(dir.c_str());
}

const char* WebStore::vfsName() {
    static const char* const name = [] {
        PassThroughVfs& vfs = syncedVfs();
        bool registered = vfs.install("zelvora-idbfs", sizeof(PassThroughVfs::File), 3, vfsOpen);
        vfs.vfs.xDelete = vfsDelete;
        vfs.methods.xSync = fileSync;
        if (!registered)
            log("store: the IndexedDB write-back cannot be registered; saves last this visit only");
        return vfs.vfs.zName;
    }();
    return name;
}

}  // namespace zv

extern "C" EMSCRIPTEN_KEEPALIVE void zv_store_ready() {
    std::function<void()> ready = std::move(zv::readyCallback());
    if (ready) ready();
}
