// A SQLite VFS for tests that models a power cut: what was not synced before the cut is lost.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Wraps the default (unix) VFS. Reads, writes, locks and shared memory go to the real files,
// which therefore hold the live state (what a running system sees through its page cache).
// Beside them the VFS keeps the durable image of one folder, the state the disk would be in
// after a power cut:
// - a write or truncation becomes durable when its file is synced;
// - a file's entry in the folder (its creation or deletion) becomes durable only where the unix
//   VFS syncs the folder itself: on the first sync of a journal or WAL opened for creation,
//   and on a delete asked to sync the folder. The main database file's own creation is never
//   synced by SQLite, so the model keeps it only once one of those folder syncs happened.
// Nothing is ever really synced, so the model runs at memory speed.
//
// After a cut every operation fails; once the connections through the VFS are closed,
// restore() replaces the folder's files with the durable image, and the normal VFS can open
// them as a rebooted machine would.
//
// One instance at a time; main thread only.
class PowerCutVfs {
public:
    static constexpr const char* kName = "zelvora-powercut";

    PowerCutVfs();
    ~PowerCutVfs();
    PowerCutVfs(const PowerCutVfs&) = delete;
    PowerCutVfs& operator=(const PowerCutVfs&) = delete;

    // Takes the files now in `dir` as durable and starts modelling that folder; clears any cut
    // or armed fault. Files elsewhere pass through unmodelled.
    void boot(const std::string& dir);

    // Mutations (writes, truncations, syncs, file creations and deletions in the folder)
    // since boot().
    int64_t mutations() const { return mutations_; }
    // The power fails at the mutation after the next `count` ones; that one and everything
    // after it report an I/O error. 0 cuts at the very next mutation.
    void cutAfter(int64_t count);
    bool isCut() const { return cut_; }

    // Rewrites the folder from the durable image. Needs every file through the VFS closed.
    // False (leaving the folder as it is) when files are still open or the folder holds files
    // the VFS never saw, such as something another API renamed there.
    bool restore();

    // The `nth` write (or sync) from now fails once with an I/O error, nothing else changes.
    enum class Fault { Write, Sync };
    void failNext(Fault fault, int nth);

    // Implementation details shared with the C callbacks.
    struct Inode;
    struct File;
    int beginMutation();
    bool tracks(const char* path) const;
    std::map<std::string, std::shared_ptr<Inode>>& live() { return live_; }
    void syncFolder() { durable_ = live_; }
    bool takeFault(Fault fault);
    void fileOpened() { ++openFiles_; }
    void fileClosed() { --openFiles_; }

private:
    std::string dir_;
    std::map<std::string, std::shared_ptr<Inode>> live_;
    std::map<std::string, std::shared_ptr<Inode>> durable_;
    int64_t mutations_ = 0;
    int64_t cutAt_ = -1;
    bool cut_ = false;
    int writeFaultIn_ = 0;
    int syncFaultIn_ = 0;
    int openFiles_ = 0;
};
