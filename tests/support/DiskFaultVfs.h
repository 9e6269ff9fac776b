// A SQLite VFS for tests over the default one, for a disk that refuses writes: a full disk, or a
// data folder the game may not write (a root test process ignores file permissions).
#pragma once

class DiskFaultVfs {
public:
    static constexpr const char* kName = "zelvora-disk-fault";

    enum class Fault {
        None,
        // No write may make a file longer, nor may the log's index grow: overwriting bytes a
        // file already has still works, as on a real full disk.
        Full,
        // No file may be made or removed in the folder; files already there may be written.
        ReadOnlyFolder,
    };

    DiskFaultVfs();
    ~DiskFaultVfs();
    DiskFaultVfs(const DiskFaultVfs&) = delete;
    DiskFaultVfs& operator=(const DiskFaultVfs&) = delete;

    void set(Fault fault);
};
