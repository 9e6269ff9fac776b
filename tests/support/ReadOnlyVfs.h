// A SQLite VFS for tests that opens every database file read-only, as for a player whose store
// the system no longer lets the game write (a root test process ignores file permissions).
#pragma once

class ReadOnlyVfs {
public:
    static constexpr const char* kName = "zelvora-readonly";

    ReadOnlyVfs();
    ~ReadOnlyVfs();
    ReadOnlyVfs(const ReadOnlyVfs&) = delete;
    ReadOnlyVfs& operator=(const ReadOnlyVfs&) = delete;
};
