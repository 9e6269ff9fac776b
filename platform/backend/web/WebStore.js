// The page's saved game in IndexedDB (run before the program, as Module.zvStore).
//
// The store's folder lives in the page's memory file system. IndexedDB keeps every file as
// blocks of kBlock bytes, one record per block ("blocks", keyed [path, index]), and its length
// ("files", keyed by path). The SQLite VFS reports every write, truncation and deletion
// (written/truncated/deleted), so a write-back puts only the blocks that changed since the last
// one that reached IndexedDB; a block of zeros (the log grown ahead of its commits) is a record
// removed, since a missing block reads back as zeros. One write-back is one IndexedDB
// transaction, taken between two calls into the game, when no SQLite transaction is open: the
// records always hold the files as they were at one such moment. Files that come or go other
// than through SQLite (a damaged store moved aside) are found by a look at the folder.
//
// One tab owns the game: it holds the Web Lock "zelvora-game" for as long as it runs. A tab
// that finds the lock taken asks the player; "play here" asks the owner (over a
// BroadcastChannel) to write back, stop and let go, and the new tab reads the saves only once
// it holds the lock.
//
// A database closed under the page (deleted from outside, the browser's storage cleared) is
// opened again at the next write-back, which then writes every file whole. A write-back that
// fails keeps its blocks to be written, tells the player, and is tried again.
var zvStoreSetup = function(Module) {
  var kBlock = 1024;
  var kDatabase = "zelvora";
  var kLock = "zelvora-game";
  var page = function() { return window.zelvoraPage || {}; };
  var store = {
    dir: "/data",
    db: null,
    opening: null,
    // path -> {dirty: Set of block indices, whole: rewrite every block}
    files: {},
    deleted: {},
    running: false,
    again: false,
    scheduled: false,
    retryTimer: 0,
    failed: false,
    lastError: "",
    waiters: [],
    frozen: false,
    // Figures for tests: bytes of blocks put, write-backs done, reopened databases.
    bytesWritten: 0,
    writeBacks: 0,
    reopened: 0,
    log: function(text) { console.warn("store: " + text); }
  };
  Module.zvStore = store;

  function file(path) {
    var f = store.files[path];
    // After saves that could not be read, whatever a file left in the records goes first.
    if (!f) f = store.files[path] = {dirty: new Set(), whole: !!store.unreadable};
    delete store.deleted[path];
    return f;
  }
  store.written = function(path, offset, amount) {
    if (amount <= 0) return;
    var f = file(path);
    var last = Math.floor((offset + amount - 1) / kBlock);
    for (var i = Math.floor(offset / kBlock); i <= last; i++) f.dirty.add(i);
  };
  store.truncated = function(path, size) {
    var f = file(path);
    // The block the file now ends in is written again at its new length.
    if (size % kBlock) f.dirty.add(Math.floor(size / kBlock));
    f.sizeChanged = true;
  };
  store.removed = function(path) {
    delete store.files[path];
    store.deleted[path] = true;
  };

  function openDatabase() {
    if (store.db) return Promise.resolve(store.db);
    if (store.opening) return store.opening;
    store.opening = new Promise(function(resolve, reject) {
      var request;
      try {
        request = indexedDB.open(kDatabase, 1);
      } catch (e) {
        reject(e);
        return;
      }
      request.onupgradeneeded = function() {
        var db = request.result;
        if (!db.objectStoreNames.contains("blocks")) db.createObjectStore("blocks");
        if (!db.objectStoreNames.contains("files")) db.createObjectStore("files");
      };
      request.onsuccess = function() {
        var db = request.result;
        var lost = function(why) {
          if (store.db !== db) return;
          store.db = null;
          try {
            db.close();
          } catch (e) {
          }
          store.log("the saves' database was " + why + "; the next save writes it anew");
          store.rewriteAll();
          store.schedule();
        };
        // Someone deletes or upgrades the database: let go, then write it again.
        db.onversionchange = function() { lost("deleted from outside the game"); };
        db.onclose = function() { lost("closed by the browser"); };
        store.db = db;
        resolve(db);
      };
      request.onerror = function() { reject(request.error); };
      request.onblocked = function() { store.log("the saves' database waits for another tab"); };
    });
    var done = function() { store.opening = null; };
    store.opening.then(done, done);
    return store.opening;
  }

  // Every file of the folder is written whole at the next write-back (a new database).
  store.rewriteAll = function() {
    store.reopened++;
    store.known = new Set();
    var names;
    try {
      names = FS.readdir(store.dir);
    } catch (e) {
      return;
    }
    names.forEach(function(name) {
      if (name === "." || name === ".." || /-shm$/.test(name)) return;
      var path = store.dir + "/" + name;
      if (!FS.isFile(FS.stat(path).mode)) return;
      file(path).whole = true;
    });
  };

  function readBlock(stream, index, size) {
    var length = Math.min(kBlock, size - index * kBlock);
    var bytes = new Uint8Array(length);
    FS.read(stream, bytes, 0, length, index * kBlock);
    for (var i = 0; i < length; i++)
      if (bytes[i]) return bytes;
    return null;
  }

  // The folder's files now; files the VFS did not see come or go (a damaged store moved aside,
  // a file removed by name) are written whole or removed.
  store.known = new Set();
  function reconcile() {
    var present = new Set();
    try {
      FS.readdir(store.dir).forEach(function(name) {
        var path = store.dir + "/" + name;
        // The log's index (-shm) is SQLite's shared memory, made again at every start.
        if (name !== "." && name !== ".." && !/-shm$/.test(name) && FS.isFile(FS.stat(path).mode))
          present.add(path);
      });
    } catch (e) {
      return;
    }
    present.forEach(function(path) {
      if (!store.known.has(path) && !store.files[path]) file(path).whole = true;
    });
    store.known.forEach(function(path) {
      if (!present.has(path) && !store.files[path]) store.deleted[path] = true;
    });
  }

  // Puts the changed blocks in one transaction; resolves true when it committed.
  function writeBack(db) {
    reconcile();
    var files = store.files, deleted = store.deleted;
    store.files = {};
    store.deleted = {};
    var restore = function() {
      // Written again next time, merged with what changed meanwhile.
      Object.keys(deleted).forEach(function(path) {
        if (!store.files[path]) store.deleted[path] = true;
      });
      Object.keys(files).forEach(function(path) {
        if (store.deleted[path]) return;
        var now = file(path), old = files[path];
        old.dirty.forEach(function(i) { now.dirty.add(i); });
        now.whole = now.whole || old.whole;
        now.sizeChanged = now.sizeChanged || old.sizeChanged;
      });
    };
    return new Promise(function(resolve) {
      var tx, bytes = 0;
      try {
        tx = db.transaction(["blocks", "files"], "readwrite");
        var blocks = tx.objectStore("blocks"), sizes = tx.objectStore("files");
        Object.keys(deleted).forEach(function(path) {
          sizes.delete(path);
          blocks.delete(IDBKeyRange.bound([path, 0], [path, Infinity]));
        });
        Object.keys(files).forEach(function(path) {
          var f = files[path], size;
          try {
            size = FS.stat(path).size;
          } catch (e) {
            sizes.delete(path);
            blocks.delete(IDBKeyRange.bound([path, 0], [path, Infinity]));
            return;
          }
          var count = Math.ceil(size / kBlock);
          if (f.whole) {
            blocks.delete(IDBKeyRange.bound([path, 0], [path, Infinity]));
            f.dirty = new Set();
            for (var i = 0; i < count; i++) f.dirty.add(i);
          } else if (f.sizeChanged) {
            blocks.delete(IDBKeyRange.bound([path, count], [path, Infinity]));
          }
          sizes.put({size: size}, path);
          var stream = FS.open(path, "r");
          try {
            f.dirty.forEach(function(i) {
              if (i >= count) return;
              var b = readBlock(stream, i, size);
              if (b) {
                blocks.put(b, [path, i]);
                bytes += b.length;
              } else if (!f.whole) {
                blocks.delete([path, i]);
              }
            });
          } finally {
            FS.close(stream);
          }
        });
      } catch (e) {
        restore();
        if (tx) {
          try {
            tx.abort();
          } catch (ignored) {
          }
        }
        resolve(String(e && e.message || e));
        return;
      }
      tx.oncomplete = function() {
        Object.keys(deleted).forEach(function(path) { store.known.delete(path); });
        Object.keys(files).forEach(function(path) { store.known.add(path); });
        store.bytesWritten += bytes;
        store.writeBacks++;
        resolve("");
      };
      tx.onabort = tx.onerror = function(e) {
        if (e && e.preventDefault) e.preventDefault();
        restore();
        resolve(String(tx.error || "the write was aborted"));
      };
    });
  }

  function pending() {
    return Object.keys(store.files).length > 0 || Object.keys(store.deleted).length > 0;
  }

  function settle(ok) {
    var waiting = store.waiters;
    store.waiters = [];
    waiting.forEach(function(done) { done(ok); });
  }

  // Writes back what changed; a request during a write-back runs after it.
  store.sync = function() {
    if (store.frozen) {
      settle(!store.failed);
      return;
    }
    if (store.running) {
      store.again = true;
      return;
    }
    if (!pending()) {
      settle(!store.failed);
      return;
    }
    store.running = true;
    store.again = false;
    openDatabase().then(writeBack, function(e) { return String(e && e.message || e); })
      .then(function(error) {
        store.running = false;
        if (error) {
          if (!store.failed || store.lastError !== error)
            console.error("store: the saved game cannot be written to IndexedDB: " + error);
          store.failed = true;
          store.lastError = error;
          if (page().saveFailed) page().saveFailed(error);
          // Tried again a little later, and at the next change.
          clearTimeout(store.retryTimer);
          store.retryTimer = setTimeout(store.schedule, 3000);
        } else if (store.failed) {
          store.failed = false;
          store.lastError = "";
          store.log("the saved game reaches IndexedDB again");
          if (page().saveRecovered) page().saveRecovered();
        }
        if (store.again || (!error && pending())) {
          store.sync();
          return;
        }
        if (!store.scheduled) settle(!error);
      });
  };

  store.schedule = function() {
    if (store.scheduled || store.frozen) return;
    store.scheduled = true;
    // After the current call into the game returns, when SQLite has finished its commit.
    setTimeout(function() {
      store.scheduled = false;
      store.sync();
    }, 0);
  };

  // Resolves true once everything changed so far is in IndexedDB, false when it did not get
  // there.
  store.flush = function() {
    return new Promise(function(done) {
      store.waiters.push(done);
      if (!store.running && !store.scheduled) store.sync();
    });
  };

  // Reads the records back into the folder.
  function load(db) {
    return new Promise(function(resolve, reject) {
      var tx = db.transaction(["blocks", "files"], "readonly");
      var sizes = {}, blocks = [];
      var sizeRequest = tx.objectStore("files").openCursor();
      sizeRequest.onsuccess = function() {
        var c = sizeRequest.result;
        if (!c) return;
        sizes[c.key] = c.value.size;
        c.continue();
      };
      var blockRequest = tx.objectStore("blocks").openCursor();
      blockRequest.onsuccess = function() {
        var c = blockRequest.result;
        if (!c) return;
        blocks.push([c.key[0], c.key[1], c.value]);
        c.continue();
      };
      tx.oncomplete = function() {
        var contents = {};
        Object.keys(sizes).forEach(function(path) { contents[path] = new Uint8Array(sizes[path]); });
        blocks.forEach(function(b) {
          var into = contents[b[0]];
          // A block past its file's end is left over; the next write-back of the file drops it.
          if (!into || b[1] * kBlock >= into.length) return;
          var bytes = new Uint8Array(b[2]);
          into.set(bytes.subarray(0, Math.max(0, Math.min(bytes.length, into.length - b[1] * kBlock))),
                   b[1] * kBlock);
        });
        var count = 0;
        Object.keys(contents).forEach(function(path) {
          if (path.indexOf(store.dir + "/") !== 0) return;
          FS.writeFile(path, contents[path]);
          store.known.add(path);
          count++;
        });
        resolve(count);
      };
      tx.onerror = function() { reject(tx.error); };
    });
  }

  // The saves of the page's first builds: a whole-file copy of the folder kept by IDBFS in a
  // database named after the folder. Read once into the folder, then written as blocks.
  function migrate() {
    if (typeof IDBFS === "undefined" || !indexedDB.databases) return Promise.resolve(0);
    return indexedDB.databases().then(function(list) {
      if (!list.some(function(d) { return d.name === store.dir; })) return 0;
      return new Promise(function(resolve) {
        // IDBFS reads into the folder its mount point names; the folder is still empty.
        IDBFS.syncfs({mountpoint: store.dir}, true, function(err) {
          if (err) {
            store.log("the saves of an older version cannot be read (" + err + ")");
            resolve(0);
            return;
          }
          var count = 0;
          FS.readdir(store.dir).forEach(function(name) {
            var path = store.dir + "/" + name;
            if (name === "." || name === ".." || !FS.isFile(FS.stat(path).mode)) return;
            file(path).whole = true;
            count++;
          });
          var db = IDBFS.dbs[store.dir];
          if (db) db.close();
          delete IDBFS.dbs[store.dir];
          resolve(count);
        });
      });
    }, function() { return 0; });
  }

  // Reads the saves and calls ready(); with a log line and an empty folder when IndexedDB
  // cannot be read.
  store.start = function(dir, ready) {
    store.dir = dir;
    try {
      FS.mkdirTree(dir);
    } catch (e) {
    }
    // A replay plays on an empty folder of its own and keeps nothing.
    if (Module.zvReplay) {
      store.frozen = true;
      ready();
      return;
    }
    var begin = function() {
      openDatabase().then(load).then(function(count) {
        return count ? count : migrate().then(function(n) {
          if (n) {
            store.log("the saves of an older version were moved to the new database");
            store.schedule();
          }
          return n;
        });
      }).catch(function(e) {
        console.error("store: the saved game cannot be read from IndexedDB (" + e + "); starting afresh");
        store.unreadable = true;
      }).then(ready);
    };
    store.own(begin);
  };

  // ---- One tab owns the game -------------------------------------------------------------
  var channel = typeof BroadcastChannel !== "undefined" ? new BroadcastChannel(kLock) : null;
  store.owner = false;
  store.own = function(begin) {
    if (!navigator.locks) {
      begin();
      return;
    }
    var hold = function(lock) {
      store.owner = true;
      return new Promise(function(release) {
        store.releaseLock = release;
        begin();
      });
    };
    var take = function() {
      if (channel) channel.postMessage({type: "take"});
      navigator.locks.request(kLock, hold);
    };
    navigator.locks.request(kLock, {ifAvailable: true}, function(lock) {
      if (lock) return hold(lock);
      // The player already chose this tab (it reloaded to take the game back).
      if (page().takeAtOnce && page().takeAtOnce())
        take();
      else if (page().openElsewhere)
        page().openElsewhere(take);
      return undefined;
    });
  };
  if (channel) {
    channel.onmessage = function(e) {
      if (!e.data || e.data.type !== "take" || !store.owner || store.frozen) return;
      // Another tab takes the game: save, stop and let go.
      if (store.stopGame) store.stopGame();
      store.flush().then(function(ok) {
        if (!ok) store.log("the last saves did not reach IndexedDB before the game moved");
        store.frozen = true;
        store.owner = false;
        if (store.db) store.db.close();
        store.db = null;
        if (page().movedElsewhere) page().movedElsewhere();
        if (store.releaseLock) store.releaseLock();
      });
    };
  }
};
zvStoreSetup(Module);
