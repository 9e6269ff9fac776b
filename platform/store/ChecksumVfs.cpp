#include "platform/store/ChecksumVfs.h"

#include <cstring>
#include <memory>
#include <vector>

#include "platform/store/PassThroughVfs.h"

namespace zv {
namespace {

// A database file's header: its page size (big-endian, 1 meaning 65536) and the bytes it leaves
// unused at the end of every page.
constexpr int kHeaderBytes = 100;
constexpr int kPageSizeAt = 16;
constexpr int kReservedAt = 20;

struct CheckedFile {
    PassThroughVfs::File shim;
    bool main;
    bool checked;       // the header reserves the checksum's bytes
    uint32_t pageSize;  // 0 until the header was read or written
};

CheckedFile* asChecked(sqlite3_file* f) {
    return reinterpret_cast<CheckedFile*>(f);
}

struct Registration {
    std::string base;
    std::string name;
    PassThroughVfs shim;
};

// Never destroyed: a store closed by a static destructor at exit still writes through them.
std::vector<std::unique_ptr<Registration>>& registrations() {
    static auto* all = new std::vector<std::unique_ptr<Registration>>;
    return *all;
}

uint64_t loadLittleEndian(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

void storeLittleEndian(uint64_t v, uint8_t* p) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void learnHeader(CheckedFile* file, const uint8_t* header) {
    uint32_t size = uint32_t(header[kPageSizeAt]) << 8 | header[kPageSizeAt + 1];
    if (size == 1) size = 65536;
    file->pageSize = size >= 512 && (size & (size - 1)) == 0 ? size : 0;
    file->checked = header[kReservedAt] == ChecksumVfs::kReservedBytes;
}

bool isPage(const CheckedFile* file, int amount, sqlite3_int64 offset) {
    return file->pageSize != 0 && static_cast<uint32_t>(amount) == file->pageSize &&
           offset % file->pageSize == 0;
}

bool checksumMatches(const uint8_t* page, uint32_t size) {
    return ChecksumVfs::checksum(page, size) ==
           loadLittleEndian(page + size - ChecksumVfs::kReservedBytes);
}

// Whether a page read from the file is as it was written.
bool pageIsSound(const CheckedFile* file, const uint8_t* page, sqlite3_int64 offset) {
    if (file->checked) return checksumMatches(page, file->pageSize);
    if (offset != 0) return true;
    // A first page without the reservation, whose checksum matches once it is put back, lost
    // it to damage.
    std::vector<uint8_t> copy(page, page + file->pageSize);
    copy[kReservedAt] = ChecksumVfs::kReservedBytes;
    return !checksumMatches(copy.data(), file->pageSize);
}

int checkedRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    sqlite3_file* real = PassThroughVfs::real(f);
    int rc = real->pMethods->xRead(real, buffer, amount, offset);
    CheckedFile* file = asChecked(f);
    if (rc != SQLITE_OK || !file->main) return rc;
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    if (offset == 0 && amount >= kHeaderBytes) learnHeader(file, bytes);
    // Said by the store, which knows what the read was for.
    if (isPage(file, amount, offset) && !pageIsSound(file, bytes, offset)) return SQLITE_IOERR_DATA;
    return SQLITE_OK;
}

int checkedWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    sqlite3_file* real = PassThroughVfs::real(f);
    CheckedFile* file = asChecked(f);
    if (file->main) {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        if (offset == 0 && amount >= kHeaderBytes) learnHeader(file, bytes);
        if (file->checked && isPage(file, amount, offset)) {
            // SQLite's own copy of the page stays as it is: it may be written again elsewhere.
            std::vector<uint8_t> page(bytes, bytes + amount);
            storeLittleEndian(ChecksumVfs::checksum(page.data(), file->pageSize),
                              page.data() + amount - ChecksumVfs::kReservedBytes);
            return real->pMethods->xWrite(real, page.data(), amount, offset);
        }
    }
    return real->pMethods->xWrite(real, data, amount, offset);
}

int checkedOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    CheckedFile* file = asChecked(f);
    file->main = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    file->checked = false;
    file->pageSize = 0;
    for (const auto& r : registrations())
        if (&r->shim.vfs == vfs) return r->shim.openReal(name, f, flags, outFlags);
    f->pMethods = nullptr;
    return SQLITE_CANTOPEN;
}

}  // namespace

uint64_t ChecksumVfs::checksum(const uint8_t* page, size_t pageSize) {
    // Each step is a bijection of the running value for a given word, so a page that differs
    // from another in one word always differs in its checksum.
    uint64_t h = 0x9e3779b97f4a7c15ull ^ pageSize;
    const size_t words = (pageSize - kReservedBytes) / 8;
    for (size_t i = 0; i < words; ++i) {
        h ^= loadLittleEndian(page + 8 * i) * 0xff51afd7ed558ccdull;
        h = (h << 29 | h >> 35) * 0xc4ceb9fe1a85ec53ull;
    }
    return h ^ (h >> 32);
}

const char* ChecksumVfs::over(const char* base) {
    const std::string baseName = base ? base : "";
    sqlite3_vfs* root = sqlite3_vfs_find(baseName.empty() ? nullptr : baseName.c_str());
    if (!root) return nullptr;
    auto& all = registrations();
    for (auto& r : all) {
        if (r->base != baseName) continue;
        // A base registered anew (the tests' VFSes are) may have changed its file size.
        if (r->shim.root == root &&
            r->shim.vfs.szOsFile == static_cast<int>(sizeof(CheckedFile)) + root->szOsFile)
            return r->name.c_str();
        r->shim.uninstall();
        r->shim = PassThroughVfs();
        if (!r->shim.install(r->name.c_str(), sizeof(CheckedFile), 2, checkedOpen, root))
            return nullptr;
        r->shim.methods.xRead = checkedRead;
        r->shim.methods.xWrite = checkedWrite;
        return r->name.c_str();
    }
    auto r = std::make_unique<Registration>();
    r->base = baseName;
    r->name = baseName.empty() ? "zelvora-checksums" : "zelvora-checksums-over-" + baseName;
    // Version 2: shared memory for the log's index, and no memory-mapped reads.
    if (!r->shim.install(r->name.c_str(), sizeof(CheckedFile), 2, checkedOpen, root))
        return nullptr;
    r->shim.methods.xRead = checkedRead;
    r->shim.methods.xWrite = checkedWrite;
    all.push_back(std::move(r));
    return all.back()->name.c_str();
}

bool ChecksumVfs::verifyFile(sqlite3_file* f, bool* checksummed, std::string* problem) {
    *checksummed = false;
    if (!f || !f->pMethods || f->pMethods->xRead != checkedRead) {
        *problem = "not opened through the checksums";
        return false;
    }
    CheckedFile* file = asChecked(f);
    sqlite3_int64 size = 0;
    if (f->pMethods->xFileSize(f, &size) != SQLITE_OK) {
        *problem = "its size cannot be read";
        return false;
    }
    if (size == 0) return true;
    uint8_t header[kHeaderBytes];
    if (size < kHeaderBytes || f->pMethods->xRead(f, header, kHeaderBytes, 0) != SQLITE_OK) {
        *problem = "it is shorter than a database header";
        return false;
    }
    if (file->pageSize == 0) {
        *problem = "its header names no valid page size";
        return false;
    }
    if (size % file->pageSize != 0) {
        *problem = "its size of " + std::to_string(size) + " bytes is not a whole number of pages";
        return false;
    }
    std::vector<uint8_t> page(file->pageSize);
    const sqlite3_int64 pages = size / file->pageSize;
    // A file without checksums has only its first page to show whether it lost them.
    const sqlite3_int64 check = file->checked ? pages : 1;
    for (sqlite3_int64 i = 0; i < check; ++i) {
        int rc = f->pMethods->xRead(f, page.data(), static_cast<int>(page.size()),
                                    i * static_cast<sqlite3_int64>(file->pageSize));
        if (rc == SQLITE_IOERR_DATA) {
            *problem = "page " + std::to_string(i + 1) + " fails its checksum";
            return false;
        }
        if (rc != SQLITE_OK) {
            *problem = "page " + std::to_string(i + 1) + " cannot be read";
            return false;
        }
    }
    *checksummed = file->checked;
    return true;
}

}  // namespace zv
