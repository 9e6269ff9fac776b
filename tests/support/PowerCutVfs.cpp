/*
 * Models what a folder of SQLite files would hold after a power cut. Writes reach the real files
 * at once and are also queued on the file's Inode; a sync moves the queue into its durable bytes.
 * beginMutation() counts each change to a modelled file and starts the cut when the set number is
 * reached, after which the hooks fail. The order is boot(), cutAfter() or failNext(), the work
 * under test, closing all files, then restore(), which rewrites the folder from the durable state.
 */
#include "support/PowerCutVfs.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>

#include "platform/store/PassThroughVfs.h"

namespace fs = std::filesystem;

// One file's contents apart from its name. The name maps and the open handles share it, so a
// deleted file that is still open keeps its queue, and a sync through one handle counts for all.
struct PowerCutVfs::Inode {
    struct Change {
        int64_t offset;  // for a truncation: the new size
        std::string bytes;
        bool truncate;
    };
    std::string durable;
    std::vector<Change> pending;

    void applyPending() {
        // Oldest first, since a later write may overlap an earlier one or follow a truncation.
        for (const Change& c : pending) {
            size_t offset = static_cast<size_t>(c.offset);
            if (c.truncate) {
                durable.resize(offset);
                continue;
            }
            // A write past the end fills the gap with zeros: 4 bytes at offset 12 of a 10-byte
            // file make it 16 long, with bytes 10 and 11 zero.
            if (durable.size() < offset + c.bytes.size()) durable.resize(offset + c.bytes.size());
            durable.replace(offset, c.bytes.size(), c.bytes);
        }
        pending.clear();
    }
};

struct PowerCutVfs::File {
    zv::PassThroughVfs::File shim;
    PowerCutVfs* owner;
    std::shared_ptr<Inode> inode;  // null for files outside the modelled folder
    bool syncsFolder;
};

namespace {

PowerCutVfs* g_owner = nullptr;
zv::PassThroughVfs g_shim;

using File = PowerCutVfs::File;
File* asFile(sqlite3_file* f) {
    return reinterpret_cast<File*>(f);
}
sqlite3_file* real(sqlite3_file* f) {
    return zv::PassThroughVfs::real(f);
}

std::string readWhole(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool isShm(const std::string& name) {
    return name.size() >= 4 && name.compare(name.size() - 4, 4, "-shm") == 0;
}

int xClose(sqlite3_file* f) {
    File* file = asFile(f);
    int rc = zv::PassThroughVfs::closeReal(f);
    file->owner->fileClosed();
    // SQLite owns the memory and only frees it, so the destructor is called by hand to let go of
    // the inode.
    file->~File();
    return rc;
}

int xRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    if (asFile(f)->owner->isCut()) return SQLITE_IOERR_READ;
    return real(f)->pMethods->xRead(real(f), buffer, amount, offset);
}

int xWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    File* file = asFile(f);
    if (file->inode) {
        // The cut is asked first, so a write it refuses does not use up the fault countdown. A
        // write failed by the fault still counts as a mutation.
        if (file->owner->beginMutation() != SQLITE_OK) return SQLITE_IOERR_WRITE;
        if (file->owner->takeFault(PowerCutVfs::Fault::Write)) return SQLITE_IOERR_WRITE;
    }
    int rc = real(f)->pMethods->xWrite(real(f), data, amount, offset);
    if (rc == SQLITE_OK && file->inode)
        file->inode->pending.push_back(
            {offset, std::string(static_cast<const char*>(data), static_cast<size_t>(amount)),
             false});
    return rc;
}

int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    File* file = asFile(f);
    if (file->inode && file->owner->beginMutation() != SQLITE_OK) return SQLITE_IOERR_TRUNCATE;
    int rc = real(f)->pMethods->xTruncate(real(f), size);
    if (rc == SQLITE_OK && file->inode) file->inode->pending.push_back({size, {}, true});
    return rc;
}

int xSync(sqlite3_file* f, int flags) {
    File* file = asFile(f);
    if (!file->inode) return real(f)->pMethods->xSync(real(f), flags);
    if (file->owner->beginMutation() != SQLITE_OK) return SQLITE_IOERR_FSYNC;
    if (file->owner->takeFault(PowerCutVfs::Fault::Sync)) return SQLITE_IOERR_FSYNC;
    // The real file is not synced; only the model decides what lasts. A sync refused above leaves
    // the queue as it was, so restore() would drop those changes.
    file->inode->applyPending();
    if (file->syncsFolder) {
        file->owner->syncFolder();
        file->syncsFolder = false;
    }
    return SQLITE_OK;
}

int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    if (asFile(f)->owner->isCut()) return SQLITE_IOERR_FSTAT;
    return real(f)->pMethods->xFileSize(real(f), size);
}

int xLock(sqlite3_file* f, int level) {
    if (asFile(f)->owner->isCut()) return SQLITE_IOERR_LOCK;
    return real(f)->pMethods->xLock(real(f), level);
}

int xCheckReservedLock(sqlite3_file* f, int* out) {
    if (asFile(f)->owner->isCut()) return SQLITE_IOERR_CHECKRESERVEDLOCK;
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}

int xFileControl(sqlite3_file* f, int op, void* arg) {
    // Both would let the unix VFS grow files behind the model's back.
    if (op == SQLITE_FCNTL_SIZE_HINT || op == SQLITE_FCNTL_CHUNK_SIZE) return SQLITE_OK;
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}

int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    if (asFile(f)->owner->isCut()) return SQLITE_IOERR_SHMMAP;
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}

int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    // Unlocking still works after the cut, so that connections can release their locks while they
    // close.
    if (asFile(f)->owner->isCut() && !(flags & SQLITE_SHM_UNLOCK)) return SQLITE_IOERR_SHMLOCK;
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}

int vfsOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    PowerCutVfs* owner = g_owner;
    // SQLite hands over raw memory, and the shared_ptr in File needs a constructed object. Every
    // failing return below therefore has to destroy it, as xClose will not run for it.
    File* file = new (f) File{};
    file->owner = owner;
    f->pMethods = nullptr;
    bool tracked = owner->tracks(name);
    std::shared_ptr<PowerCutVfs::Inode> inode;
    if (tracked) {
        auto& live = owner->live();
        auto it = live.find(name);
        if (it != live.end()) {
            inode = it->second;
        } else if ((flags & SQLITE_OPEN_CREATE) && !owner->isCut() && !fs::exists(name)) {
            // Making a file changes the folder, so it counts as a mutation and may itself be the
            // one that is cut.
            if (owner->beginMutation() != SQLITE_OK) {
                file->~File();
                return SQLITE_CANTOPEN;
            }
            inode = std::make_shared<PowerCutVfs::Inode>();
        } else if (fs::exists(name)) {
            // Appeared behind the model's back; taken as durable as it is.
            inode = std::make_shared<PowerCutVfs::Inode>();
            inode->durable = readWhole(name);
        }
    }
    if (owner->isCut()) {
        file->~File();
        return SQLITE_CANTOPEN;
    }
    int rc = g_shim.openReal(name, f, flags, outFlags);
    if (rc != SQLITE_OK) {
        file->~File();
        return rc;
    }
    if (tracked && inode) {
        // Entered only once the real open has succeeded, so a failed creation leaves no name in
        // the model.
        owner->live()[name] = inode;
        file->inode = inode;
        // Keeps the file type and drops the low access bits: a WAL opened to read, write and
        // create has 0x80006, which becomes 0x80000.
        int type = flags & 0x0FFF00;
        // The unix VFS syncs the folder on the first sync of exactly these.
        file->syncsFolder = (flags & SQLITE_OPEN_CREATE) &&
                            (type == SQLITE_OPEN_MAIN_JOURNAL || type == SQLITE_OPEN_WAL ||
                             type == SQLITE_OPEN_SUPER_JOURNAL);
    }
    owner->fileOpened();
    return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
    PowerCutVfs* owner = g_owner;
    sqlite3_vfs* root = g_shim.root;
    if (!owner->tracks(name)) return root->xDelete(root, name, syncDir);
    if (owner->beginMutation() != SQLITE_OK) return SQLITE_IOERR_DELETE;
    int rc = root->xDelete(root, name, 0);
    // Only the live name goes here. While durable_ still has it, restore() would bring the file
    // back, as happens when a folder was not synced after a delete.
    owner->live().erase(name);
    if (syncDir) owner->syncFolder();
    return rc;
}

int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    if (g_owner->isCut()) return SQLITE_IOERR_ACCESS;
    return g_shim.root->xAccess(g_shim.root, name, flags, out);
}

}  // namespace

PowerCutVfs::PowerCutVfs() {
    // Set before the VFS is installed, because vfsOpen takes its owner from here. There is one
    // such pointer, so only one instance may live at a time.
    g_owner = this;
    // Version 2: shared memory but no memory-mapped reads, which would bypass xRead.
    g_shim.install(kName, sizeof(File), 2, vfsOpen);
    g_shim.vfs.xDelete = vfsDelete;
    g_shim.vfs.xAccess = vfsAccess;
    sqlite3_io_methods& m = g_shim.methods;
    m.xClose = xClose;
    m.xRead = xRead;
    m.xWrite = xWrite;
    m.xTruncate = xTruncate;
    m.xSync = xSync;
    m.xFileSize = xFileSize;
    m.xLock = xLock;
    m.xCheckReservedLock = xCheckReservedLock;
    m.xFileControl = xFileControl;
    m.xShmMap = xShmMap;
    m.xShmLock = xShmLock;
}

PowerCutVfs::~PowerCutVfs() {
    g_shim.uninstall();
    g_owner = nullptr;
}

void PowerCutVfs::boot(const std::string& dir) {
    std::error_code ec;
    // Resolved because tracks() compares folder paths as text. If this fails the path is empty and
    // no file is modelled.
    dir_ = fs::canonical(dir, ec).string();
    live_.clear();
    for (const auto& entry : fs::directory_iterator(dir_, ec)) {
        std::string name = entry.path().string();
        if (!entry.is_regular_file() || isShm(name)) continue;
        auto inode = std::make_shared<Inode>();
        inode->durable = readWhole(entry.path());
        live_[name] = inode;
    }
    // Whatever is on disk at boot counts as durable. The two maps hold their own names but share
    // the inodes.
    durable_ = live_;
    mutations_ = 0;
    cutAt_ = -1;
    cut_ = false;
    writeFaultIn_ = 0;
    syncFaultIn_ = 0;
}

void PowerCutVfs::cutAfter(int64_t count) {
    // Counted from now: with 7 mutations done and a count of 2, the limit is 9, so two more pass
    // and the third starts the cut. A count of 0 cuts at the next one.
    cutAt_ = mutations_ + count;
}

int PowerCutVfs::beginMutation() {
    if (!cut_ && cutAt_ >= 0 && mutations_ >= cutAt_) cut_ = true;
    if (cut_) return SQLITE_IOERR;
    ++mutations_;
    return SQLITE_OK;
}

bool PowerCutVfs::tracks(const char* path) const {
    if (!path || dir_.empty()) return false;
    // Only files directly in the folder match; those in its subfolders do not.
    return fs::path(path).parent_path().string() == dir_;
}

bool PowerCutVfs::takeFault(Fault fault) {
    int& countdown = fault == Fault::Write ? writeFaultIn_ : syncFaultIn_;
    // Fires once: a countdown of 3 lets two calls pass, fails the third and then rests at 0, which
    // means no fault.
    return countdown > 0 && --countdown == 0;
}

void PowerCutVfs::failNext(Fault fault, int nth) {
    (fault == Fault::Write ? writeFaultIn_ : syncFaultIn_) = nth;
}

bool PowerCutVfs::restore() {
    if (openFiles_ != 0 || dir_.empty()) return false;
    std::error_code ec;
    std::vector<fs::path> present;
    // All names are checked before any file is removed, so an unknown file makes this fail with
    // the folder untouched.
    for (const auto& entry : fs::directory_iterator(dir_, ec)) {
        std::string name = entry.path().string();
        if (!isShm(name) && !live_.count(name) && !durable_.count(name)) return false;
        present.push_back(entry.path());
    }
    for (const fs::path& p : present) fs::remove(p, ec);
    // Files missing from durable_ stay removed, and so does the -shm file, as shared memory does
    // not outlive a power cut.
    for (const auto& [name, inode] : durable_) {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out.write(inode->durable.data(), static_cast<std::streamsize>(inode->durable.size()));
        if (!out) return false;
        inode->pending.clear();
    }
    live_ = durable_;
    // Ends the modelling: until the next boot() no file is tracked and another restore() returns
    // false.
    dir_.clear();
    return true;
}
