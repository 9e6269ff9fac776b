// A SQLite VFS over the default one that counts the syncs and the writes of the files opened
// through it.
#pragma once

#include <sqlite3.h>

#include <cstring>

// Registered (not as the default) while it lives; open a store through kName to count.
class SyncCountingVfs {
public:
    static constexpr const char* kName = "sync-counting";

    // Registration comes last because SQLite may use the structure as soon as it is in its list.
    // root() has to be set before that, since open() forwards through it.
    SyncCountingVfs() {
        root() = sqlite3_vfs_find(nullptr);
        // Starting from a copy of the default keeps its entries for deleting, path handling,
        // randomness and time, with the pAppData they may rely on. The fields set below are the
        // ones that differ.
        vfs_ = *root();
        vfs_.pNext = nullptr;
        vfs_.zName = kName;
        // SQLite allocates szOsFile bytes for a file and passes that block to xOpen, so the size
        // must cover our header plus whatever the default VFS needs behind it.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + root()->szOsFile;
        vfs_.xOpen = open;
        sqlite3_vfs_register(&vfs_, 0);
    }
    // SQLite's list holds the address of vfs_, so the entry must go before the member does.
    // Connections opened through kName should be closed by then.
    ~SyncCountingVfs() { sqlite3_vfs_unregister(&vfs_); }
    SyncCountingVfs(const SyncCountingVfs&) = delete;
    SyncCountingVfs& operator=(const SyncCountingVfs&) = delete;

    // Syncs (xSync calls, which become fsync or fdatasync) since the last reset.
    static long syncs() { return count(); }
    // Writes (xWrite calls) and the bytes they wrote since the last reset.
    static long writes() { return writeCount(); }
    static long bytes() { return byteCount(); }
    // The counters are static, so a reset affects the totals of all files opened through this VFS.
    static void reset() { count() = writeCount() = byteCount() = 0; }

private:
    // Our header, then the default VFS's own file structure.
    struct File {
        // Must stay the first member: SQLite handles the block as a sqlite3_file and finds
        // pMethods at its start.
        sqlite3_file base;
        const sqlite3_io_methods* realMethods;
    };

    // SQLite calls plain functions with no object to hand, so the default VFS and the counters sit
    // in function-local statics that the callbacks can reach.
    static sqlite3_vfs*& root() {
        static sqlite3_vfs* r = nullptr;
        return r;
    }
    static long& count() {
        static long n = 0;
        return n;
    }
    static long& writeCount() {
        static long n = 0;
        return n;
    }
    static long& byteCount() {
        static long n = 0;
        return n;
    }
    // Steps over our header to the default VFS's part of the same block. With 8-byte pointers the
    // header is two pointers, so the real file starts 16 bytes in.
    static sqlite3_file* real(sqlite3_file* f) {
        return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(File));
    }
    static const sqlite3_io_methods* methods(const sqlite3_io_methods* base) {
        // One table per version of the real methods; the default VFS has one.
        static sqlite3_io_methods m;
        static bool made = false;
        if (!made) {
            // The copy also carries iVersion, which tells SQLite whether the shared-memory and
            // fetch entries may be called.
            m = *base;
            m.xClose = [](sqlite3_file* f) {
                int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
                return rc;
            };
            m.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
                return real(f)->pMethods->xRead(real(f), p, n, o);
            };
            m.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
                // Counted before forwarding, so a write that then fails is included, with its full
                // n bytes.
                ++writeCount();
                byteCount() += n;
                return real(f)->pMethods->xWrite(real(f), p, n, o);
            };
            m.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) {
                return real(f)->pMethods->xTruncate(real(f), s);
            };
            m.xSync = [](sqlite3_file* f, int flags) {
                // Counted on entry as well, whatever flags ask for and whatever the real sync
                // returns.
                ++count();
                return real(f)->pMethods->xSync(real(f), flags);
            };
            m.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) {
                return real(f)->pMethods->xFileSize(real(f), s);
            };
            m.xLock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); };
            m.xUnlock = [](sqlite3_file* f, int l) {
                return real(f)->pMethods->xUnlock(real(f), l);
            };
            m.xCheckReservedLock = [](sqlite3_file* f, int* r) {
                return real(f)->pMethods->xCheckReservedLock(real(f), r);
            };
            m.xFileControl = [](sqlite3_file* f, int op, void* a) {
                return real(f)->pMethods->xFileControl(real(f), op, a);
            };
            m.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
            m.xDeviceCharacteristics = [](sqlite3_file* f) {
                return real(f)->pMethods->xDeviceCharacteristics(real(f));
            };
            m.xShmMap = [](sqlite3_file* f, int r, int s, int e, void volatile** p) {
                return real(f)->pMethods->xShmMap(real(f), r, s, e, p);
            };
            m.xShmLock = [](sqlite3_file* f, int o, int n, int fl) {
                return real(f)->pMethods->xShmLock(real(f), o, n, fl);
            };
            m.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
            m.xShmUnmap = [](sqlite3_file* f, int d) {
                return real(f)->pMethods->xShmUnmap(real(f), d);
            };
            m.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
                return real(f)->pMethods->xFetch(real(f), o, n, p);
            };
            m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
                return real(f)->pMethods->xUnfetch(real(f), o, p);
            };
            made = true;
        }
        return &m;
    }
    static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        // Clears pMethods first: SQLite calls xClose on a file whose pMethods is set, even after a
        // failed open. It is filled in below once the real open has succeeded.
        std::memset(f, 0, sizeof(File));
        // The default VFS receives itself and its own part of the block, so it works as if opened
        // directly.
        int rc = root()->xOpen(root(), name, real(f), flags, outFlags);
        if (rc == SQLITE_OK && real(f)->pMethods) f->pMethods = methods(real(f)->pMethods);
        return rc;
    }

    sqlite3_vfs vfs_{};
};
