// The page's saved game: the store's folder lives in IndexedDB, written back after every sync.
#pragma once

#include <functional>
#include <string>

namespace zv {

// The folder is an IDBFS mount: a copy in memory that FS.syncfs reads from and writes to the
// browser's IndexedDB. The settings store opens its file through the SQLite VFS named by
// vfsName(), which is the default one except that every xSync (SQLite's durability point: a
// committed transaction, a checkpoint) also schedules a write-back. Write-backs never overlap:
// one asked for while another runs follows it. `window.zelvora.flush()` on the page resolves
// once everything synced so far is in IndexedDB.
class WebStore {
public:
    // Mounts `dir` and reads it back from IndexedDB; `ready` runs once that is done (with a log
    // line and an empty folder when it failed). The game starts from there.
    static void mount(const std::string& dir, std::function<void()> ready);
    // Registers the VFS (once) and returns its name for SettingsStore::Options.
    static const char* vfsName();
};

}  // namespace zv
