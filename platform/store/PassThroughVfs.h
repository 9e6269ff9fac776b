// A SQLite VFS that hands every call to another one: the base of VFSes that change a few.
#pragma once

#include <sqlite3.h>

#include <cstddef>

namespace zv {

// SQLite allocates each file of a VFS as one block of `szOsFile` bytes. Here the wrapper's own
// part comes first, starting with a PassThroughVfs::File, and the real file's state follows
// it. Every file method forwards to the real file until the wrapper puts its own in
// `methods`; those can reach the real file through real().
class PassThroughVfs {
public:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };

    // Registers `name` (not as the default) like `base` (the default VFS when null), but opening
    // its files through `open`. `fileBytes` is the size of the wrapper's part of a file; `version`
    // that of the file methods (2: shared memory; 3: memory-mapped reads too). The wrapper may then
    // replace members of `vfs` and `methods` before the first file is opened. False when SQLite
    // refused the name.
    bool install(const char* name, size_t fileBytes, int version,
                 int (*open)(sqlite3_vfs*, const char*, sqlite3_file*, int, int*),
                 sqlite3_vfs* base = nullptr);
    void uninstall();

    // Opens the real file of `f` through the base VFS; on success `f` takes `methods`.
    int openReal(const char* name, sqlite3_file* f, int flags, int* outFlags);
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    // Closes the real file, if it was opened.
    static int closeReal(sqlite3_file* f);

    sqlite3_vfs* root = nullptr;  // the base VFS
    sqlite3_vfs vfs{};
    sqlite3_io_methods methods{};

private:
    size_t fileBytes_ = 0;
};

}  // namespace zv
