// The page's saved game: the store's folder kept in IndexedDB, block by block as it changes.
#pragma once

#include <functional>
#include <string>

namespace zv {

// The folder is in the page's memory; WebStore.js (Module.zvStore) keeps a copy of its files
// in IndexedDB. The settings store opens its file through the SQLite VFS named by vfsName(),
// which is the default one except that it tells the page which bytes every write, truncation
// and deletion changed, and that every xSync (SQLite's durability point: a committed
// transaction, a checkpoint) schedules a write-back of those blocks. Write-backs never overlap:
// one asked for while another runs follows it. `window.zelvora.flush()` on the page resolves
// true once everything synced so far is in IndexedDB, false when it could not be written.
//
// The page runs one game at a time: mount() waits until this tab holds the game's lock (the
// player may move the game here from another tab) before it reads the folder back.
class WebStore {
public:
    // Mounts `dir` and reads it back from IndexedDB; `ready` runs once that is done (with a log
    // line and an empty folder when it failed). The game starts from there.
    static void mount(const std::string& dir, std::function<void()> ready);
    // Registers the VFS (once) and returns its name for SettingsStore::Options.
    static const char* vfsName();
};

}  // namespace zv
