/*
 * Wraps a base VFS so that a few file methods can be replaced while the others go straight
 * through. install() copies the base, fills the method table with forwarders and registers the
 * result; the wrapper's open function then calls openReal(), which places the real file behind the
 * wrapper's part and hands SQLite the table.
 */
#include "platform/store/PassThroughVfs.h"

namespace zv {
namespace {

// A file method that calls the same method of the real file.
template <auto Method>
struct Forward;
// The result and argument types are deduced from the member pointer, so one template fits every
// signature: for xRead, A is void*, int, sqlite3_int64.
template <typename R, typename... A, R (*sqlite3_io_methods::*Method)(sqlite3_file*, A...)>
struct Forward<Method> {
    static R call(sqlite3_file* f, A... args) {
        sqlite3_file* real = PassThroughVfs::real(f);
        return (real->pMethods->*Method)(real, args...);
    }
};

template <auto Method>
constexpr auto forward = &Forward<Method>::call;

}  // namespace

int PassThroughVfs::closeReal(sqlite3_file* f) {
    return real(f) && real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
}

bool PassThroughVfs::install(const char* name, size_t fileBytes, int version,
                             int (*open)(sqlite3_vfs*, const char*, sqlite3_file*, int, int*),
                             sqlite3_vfs* base) {
    fileBytes_ = fileBytes;
    root = base ? base : sqlite3_vfs_find(nullptr);
    vfs = *root;
    vfs.pNext = nullptr;
    // SQLite keeps this pointer and that of vfs itself, so both the name and this object must stay
    // in place until uninstall().
    vfs.zName = name;
    vfs.szOsFile = static_cast<int>(fileBytes) + root->szOsFile;
    vfs.xOpen = open;

    // Methods beyond the requested version stay null, and iVersion tells SQLite not to look for
    // them.
    methods = sqlite3_io_methods{};
    methods.iVersion = version;
    methods.xClose = closeReal;
    methods.xRead = forward<&sqlite3_io_methods::xRead>;
    methods.xWrite = forward<&sqlite3_io_methods::xWrite>;
    methods.xTruncate = forward<&sqlite3_io_methods::xTruncate>;
    methods.xSync = forward<&sqlite3_io_methods::xSync>;
    methods.xFileSize = forward<&sqlite3_io_methods::xFileSize>;
    methods.xLock = forward<&sqlite3_io_methods::xLock>;
    methods.xUnlock = forward<&sqlite3_io_methods::xUnlock>;
    methods.xCheckReservedLock = forward<&sqlite3_io_methods::xCheckReservedLock>;
    methods.xFileControl = forward<&sqlite3_io_methods::xFileControl>;
    methods.xSectorSize = forward<&sqlite3_io_methods::xSectorSize>;
    methods.xDeviceCharacteristics = forward<&sqlite3_io_methods::xDeviceCharacteristics>;
    if (version >= 2) {
        methods.xShmMap = forward<&sqlite3_io_methods::xShmMap>;
        methods.xShmLock = forward<&sqlite3_io_methods::xShmLock>;
        methods.xShmBarrier = forward<&sqlite3_io_methods::xShmBarrier>;
        methods.xShmUnmap = forward<&sqlite3_io_methods::xShmUnmap>;
    }
    if (version >= 3) {
        methods.xFetch = forward<&sqlite3_io_methods::xFetch>;
        methods.xUnfetch = forward<&sqlite3_io_methods::xUnfetch>;
    }
    return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
}

void PassThroughVfs::uninstall() {
    sqlite3_vfs_unregister(&vfs);
}

int PassThroughVfs::openReal(const char* name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + fileBytes_);
    // SQLite calls xClose after a failed open if pMethods is set, so it stays null until the real
    // file has opened.
    f->pMethods = nullptr;
    int rc = root->xOpen(root, name, file->real, flags, outFlags);
    if (rc == SQLITE_OK) f->pMethods = &methods;
    return rc;
}

}  // namespace zv
