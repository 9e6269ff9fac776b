/*
 * Passes SQLite's file calls through to the real VFS, but refuses some of them while a fault is
 * set. The fault is one global read by each hook at the moment of the call, so set() also acts on
 * files that are already open. Refusals come before the real call and set errno, which leaves the
 * files on disk as they were.
 */
#include "support/DiskFaultVfs.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/store/PassThroughVfs.h"

namespace {

zv::PassThroughVfs g_shim;
DiskFaultVfs::Fault g_fault = DiskFaultVfs::Fault::None;

struct File {
    // Stays the first member: the same sqlite3_file pointer is cast to this struct and handed to
    // the shim.
    zv::PassThroughVfs::File shim;
    const char* name;  // SQLite keeps it alive while the file is open
};

sqlite3_file* real(sqlite3_file* f) {
    return zv::PassThroughVfs::real(f);
}

// Gives -1 for a missing file, which keeps it apart from an empty one.
long long sizeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// The errors as the unix VFS reports them; SQLite asks it for errno afterwards.
int full(int rc) {
    errno = ENOSPC;
    return rc;
}
int denied(int rc) {
    errno = EACCES;
    return rc;
}

int xWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    if (g_fault == DiskFaultVfs::Fault::Full) {
        sqlite3_int64 size = 0;
        real(f)->pMethods->xFileSize(real(f), &size);
        // With 4096 bytes in the file, writing 4096 at offset 0 ends at 4096 and passes; at offset
        // 4096 it would end at 8192 and is refused.
        if (offset + amount > size) return full(SQLITE_FULL);
    }
    return real(f)->pMethods->xWrite(real(f), data, amount, offset);
}

int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    sqlite3_int64 now = 0;
    real(f)->pMethods->xFileSize(real(f), &now);
    if (g_fault == DiskFaultVfs::Fault::Full && size > now) return full(SQLITE_FULL);
    return real(f)->pMethods->xTruncate(real(f), size);
}

int xFileControl(sqlite3_file* f, int op, void* arg) {
    // Both would let the unix VFS grow files behind the fault's back.
    if (op == SQLITE_FCNTL_SIZE_HINT || op == SQLITE_FCNTL_CHUNK_SIZE) return SQLITE_OK;
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}

int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    const std::string shm = std::string(reinterpret_cast<File*>(f)->name) + "-shm";
    const long long has = sizeOf(shm);
    // The unix VFS makes the -shm file itself, without coming through vfsOpen, so its creation has
    // to be refused here.
    if (g_fault == DiskFaultVfs::Fault::ReadOnlyFolder && has < 0) return denied(SQLITE_CANTOPEN);
    // Regions count from 0: region 1 of 32768 bytes needs a file of 65536. A missing file has -1
    // and so is too short for any region.
    if (g_fault == DiskFaultVfs::Fault::Full && extend &&
        static_cast<long long>(region + 1) * size > has)
        return full(SQLITE_IOERR_SHMSIZE);
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}

int vfsOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    reinterpret_cast<File*>(f)->name = name ? name : "";
    // SQLite calls xClose after a failed open unless this is null.
    f->pMethods = nullptr;
    if (g_fault == DiskFaultVfs::Fault::ReadOnlyFolder && name && (flags & SQLITE_OPEN_CREATE) &&
        sizeOf(name) < 0)
        return denied(SQLITE_CANTOPEN);
    return g_shim.openReal(name, f, flags, outFlags);
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
    if (g_fault == DiskFaultVfs::Fault::ReadOnlyFolder) return denied(SQLITE_IOERR_DELETE);
    return g_shim.root->xDelete(g_shim.root, name, syncDir);
}

}  // namespace

DiskFaultVfs::DiskFaultVfs() {
    g_fault = Fault::None;
    // Version 2: shared memory but no memory-mapped reads.
    g_shim.install(kName, sizeof(File), 2, vfsOpen);
    g_shim.vfs.xDelete = vfsDelete;
    g_shim.methods.xWrite = xWrite;
    g_shim.methods.xTruncate = xTruncate;
    g_shim.methods.xFileControl = xFileControl;
    g_shim.methods.xShmMap = xShmMap;
}

DiskFaultVfs::~DiskFaultVfs() {
    g_shim.uninstall();
    g_fault = Fault::None;
}

void DiskFaultVfs::set(Fault fault) {
    g_fault = fault;
}
