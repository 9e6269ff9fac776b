// The durable, typed key-value store behind every value the game keeps across restarts.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zv {

// One SQLite file ("zelvora.db") in the data folder, one typed row per key.
//
// Durability: every setter outside a Transaction is its own committed transaction, and the
// journal is a WAL synced in full on every commit, so a setter that returned true survives a
// kill of the process or a power cut right after it. A Transaction groups several writes so
// that they survive together or not at all.
//
// Reads: a file in WAL mode answers a read again from a copy of the rows read or written
// before, as long as the log's index shows that no other connection (of this process or
// another) has committed since: a read of the file takes two locks of the index, which cost
// more than the read. Inside a transaction the copy answers without a look at the index, since
// the transaction holds the write lock from its start, when the index is looked at; a
// transaction that rolls back drops the copy. An in-memory store has no other connection and
// keeps its copy for good.
//
// Cost: a commit is one sync (the one that fills the log to SQLite's checkpoint size also
// folds it into the database, and the next starts it again at its top). The log's file is
// grown ahead of the commits with zeros, some hundred frames at a time, so that a commit
// overwrites space the file already has: a sync that must also make a longer file and its new
// blocks durable costs about twice one that does not. SQLite ignores what follows the log's
// last valid frame.
//
// Integrity: every page of the file carries a checksum (ChecksumVfs) that is checked on every
// read, and the whole file is read through it at open; a file written before checksums is
// rewritten with them. The log is read as a file before SQLite opens it (WriteAheadLog): a log
// that lost commits, or one with no store file beside it, is renamed aside with a line naming
// both names, and the store goes on from the log's last sound commit.
//
// Checkpoints: checkpoint() folds the log into the file, so that the file alone holds every
// value, and copies the file to a backup beside it ("zelvora-backup.db") through SQLite's
// backup API. The game calls it at every level end, on going to the background and at exit.
//
// Failure policy: nothing here throws or crashes. Getters answer the caller's default for an
// absent key, and also (with a log line) for a row of another type or a failed read. A file
// that is not a database, fails its checksums or `PRAGMA integrity_check`, or is not a settings
// store is moved aside as "zelvora.db.broken-<UTC time>" (with its -wal, -shm and -journal),
// and the last backup is resumed in its place, else a fresh store; a damaged file is kept as it
// is. A sound file that may be read but not written (a read-only file, a folder that cannot be
// written, a full disk at open) is read into memory, said once, and the run goes on with its
// values: health() is ReadOnly. A file that cannot be read at all is left untouched and the
// values live in memory for this run.
//
// A write or commit that fails for want of the disk (full, an I/O error, no permission) returns
// false and is logged, but its values are not lost: they stay in memory as the latest values,
// reads answer them, and every later commit writes them first, in the same transaction, until
// one succeeds. Meanwhile health() is Failing with the reason. A write refused for what it is
// (a value too big) is dropped with a log line, with its transaction.
//
// Main thread only.
class SettingsStore {
public:
    // Stored in the row's type column; values are part of the file format.
    enum class Type : int { Bool = 1, Int = 2, String = 3, Blob = 4 };

    struct Options {
        // Name of a registered SQLite VFS to open the file through; empty for the default one.
        std::string vfs;
    };

    static constexpr const char* kFileName = "zelvora.db";
    static constexpr const char* kBackupName = "zelvora-backup.db";

    // Whether what the game stores is kept, for the player to be told.
    struct Health {
        enum class State {
            Writable,  // every commit so far reached the file (or memory, by design)
            Failing,   // the last commit failed: its values wait in memory for the next
            ReadOnly,  // the saved values were read, but nothing of this run can be kept
        };
        enum class Reason { None, DiskFull, NotWritable, IoError };
        State state = State::Writable;
        Reason reason = Reason::None;
        // The file was found damaged at open and moved aside; the game goes on from the backup
        // of the last checkpoint when `resumed`, else from nothing.
        bool damagedAtOpen = false;
        bool resumed = false;
    };

    // The process-wide store that the game's user data goes through. It starts closed; when
    // it is used before open() it falls back to an in-memory store (with a log line) so
    // callers never fail for want of a folder. Tests point it at a folder of their own with
    // open() and reset it with close().
    static SettingsStore& getInstance();

    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens (creating it and the folder when missing) the store file in `dir`, closing
    // whatever was open before. Returns false when no file store could be used; the store then
    // keeps values in memory for this run.
    bool open(const std::string& dir, const Options& options);
    bool open(const std::string& dir) { return open(dir, Options()); }
    // A store that lives and dies with this object; for tests and as the fallback.
    bool openInMemory();
    // Closes the store; the next use opens the in-memory fallback. A Transaction still open
    // is rolled back and reports false.
    void close();

    bool isOpen() const { return db_ != nullptr; }
    bool isInMemory() const { return db_ != nullptr && path_.empty(); }
    // Full path of the store file, "" when closed or in memory.
    const std::string& getFilePath() const { return path_; }
    const Health& health() const { return health_; }
    // Values written but not yet in the file (while health() is Failing).
    size_t pendingCount() const { return pending_.size(); }

    // Writes what waits in memory, folds the log into the file and refreshes the backup. True
    // when the file and the backup now hold every value. Not inside a Transaction.
    bool checkpoint();

    bool getBool(const std::string& key, bool defaultValue);
    int32_t getInt(const std::string& key, int32_t defaultValue);
    std::string getString(const std::string& key, const std::string& defaultValue);
    std::vector<uint8_t> getBlob(const std::string& key,
                                 const std::vector<uint8_t>& defaultValue = {});

    bool setBool(const std::string& key, bool value);
    bool setInt(const std::string& key, int32_t value);
    // Strings are stored byte for byte (embedded NULs included); blobs whole.
    bool setString(const std::string& key, const std::string& value);
    bool setBlob(const std::string& key, const std::vector<uint8_t>& value);

    // Every key that has a row, in byte order.
    std::vector<std::string> keys();

    // Groups the writes made while it is alive into one transaction, committed when the
    // outermost scope ends. Scopes nest: an inner scope joins the outer one and its commit()
    // only closes it. A write that fails inside rolls the whole transaction back and commit()
    // reports false; when the disk was the cause, every write of the scope (before and after
    // the failure) waits in memory and goes with the next commit, all of them together. Scopes must
    // end in the reverse order of their creation (plain stack objects do).
    class Transaction {
    public:
        explicit Transaction(SettingsStore& store = SettingsStore::getInstance());
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

        // Ends the scope now. True when every write of the transaction so far succeeded and,
        // for the outermost scope, the commit is durable. Later calls repeat the answer.
        bool commit();

    private:
        SettingsStore& store_;
        bool ended_ = false;
        bool result_ = false;
    };

private:
    // Empty: a file with no settings in it yet (now holding the table); ReadOnly: a sound store
    // that this process cannot write.
    enum class OpenResult { Ok, Empty, ReadOnly, Damaged, Unavailable };

    OpenResult openDatabase(const std::string& path, const char* vfs, std::string* reason);
    // After openDatabase() failed for want of writing: the file read through a read-only
    // connection into memory. False (closed) when it cannot be read either.
    bool openReadOnlyCopy(const std::string& path, const char* vfs);
    // The file with the commits of its log (sound up to `soundBytes`) laid over it, as a
    // database in memory, for a log whose index cannot be made. False, with `problem`, and
    // nothing open, when it cannot be read.
    bool openThroughLog(const std::string& path, int64_t soundBytes, std::string* problem);
    // Moves a damaged or orphaned log aside before SQLite reads it.
    void checkLog(const std::string& path);
    // Fills the freshly made store at `path` from its backup; false when there is no sound one.
    bool resumeFromBackup(const std::string& path, const char* vfs);
    bool foldLog(bool quiet);
    bool backUp();
    // Falls back to a store in memory for this run: health() says nothing is kept.
    void fallBackToMemory(Health::Reason reason);

    int prepareStatements();
    // Replaces the open file with an in-memory copy of it; false (closed) when that fails.
    bool copyIntoMemory();
    void closeDatabase(bool checkpoint);
    bool ensureOpen();
    // A row as read, or its absence.
    struct Row {
        bool present = false;
        int type = 0;
        int storage = 0;  // SQLite's storage class of the value
        int64_t integer = 0;
        std::string bytes;  // of a text or a blob
    };
    // Bookkeeping after a commit: what waited in memory is in the file now.
    void committed();
    // After a commit that failed with `rc`, for `what`: `rows` wait in memory, or are dropped
    // with a log line when the failure is not the disk's. True when they wait.
    bool commitFailed(int rc, const std::string& what, const std::map<std::string, Row>& rows);
    // Upserts one row in the open transaction; SQLITE_DONE when it worked.
    int upsert(const std::string& key, const Row& value);
    // Upserts what waits in memory; SQLITE_DONE when it worked.
    int writePending();
    // The row a setter stores, as a read of it would give it back.
    static Row rowOf(Type type, int64_t integer, std::string bytes);
    // Binds the key and the row's value and steps the cached upsert.
    bool write(const std::string& key, const Row& value);
    // The key's row; false when the key has no row of the type or the read failed, with a
    // log line for anything but an absent key.
    bool readRow(const std::string& key, Type type, Row* row);
    // The key's row or its absence from rows_ when they are current, else from the file; false
    // (with a log line) when the read failed.
    bool fetchRow(const std::string& key, Row* row);
    // Whether rows_ may answer reads: in memory, inside a transaction, or on a file in WAL mode
    // whose log index shows no commit since the last look (else they are emptied first).
    bool rowsAreCurrent();
    // Compares the log's index with the last look, empties rows_ when it changed and keeps it
    // as the new last look; false when there is no index to look at.
    bool lookAtLogIndex();
    // The log's index header as mapped now; false when it cannot be mapped.
    bool readLogIndex(uint64_t* words);
    // Called as this connection's transaction has begun, holding the write lock: rows_ must not
    // hide a commit of another connection that landed before.
    void checkRowsAtBegin();
    // Called after this connection's commit: rows_ already holds what it wrote and stays when
    // the index shows that commit and no other since the look at its beginning. Whether it
    // stayed.
    bool keepRowsAcrossOwnCommit();
    bool exec(sqlite3_stmt* statement);

    void beginScope();
    bool endScope();

    // Grows the log's file with zeros when the next commit could reach its end. Called with
    // the write lock held, so that no other connection is appending frames meanwhile.
    void makeLogRoom();
    // SQLite's hook after each commit in WAL mode: counts the log's frames and checkpoints it
    // at SQLite's usual size.
    static int onLogCommit(void* store, sqlite3* db, const char* name, int frames);

    sqlite3* db_ = nullptr;
    std::string path_;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* keys_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;

    int scopeDepth_ = 0;
    // The outermost scope's BEGIN succeeded on the current connection.
    bool inTransaction_ = false;
    // A write (or the BEGIN) of the current scope failed: the scope will roll back.
    bool scopeFailed_ = false;
    // ... for want of the disk, with scopeCode_: its rows wait in memory.
    bool scopeKeepsRows_ = false;
    int scopeCode_ = 0;

    // Rows written that are not in the file yet: the latest values, written first by every
    // commit until one succeeds.
    std::map<std::string, Row> pending_;
    // Rows the current scope wrote, kept for pending_ in case it fails.
    std::map<std::string, Row> scopeRows_;
    Health health_;
    // The registered VFS the file was opened through (its backup goes through it too).
    std::string vfs_;
    // What made openDatabase() fail: SQLite's code and the system's error number.
    int openCode_ = 0;
    int openErrno_ = 0;

    // The file is in WAL mode.
    bool inLog_ = false;
    // Its log is grown ahead of the commits.
    bool growLog_ = false;
    // Bytes of one frame of the log: a page and its header.
    int64_t logFrameBytes_ = 0;
    // Frames in the log after this connection's last commit; 0 once a checkpoint emptied it.
    int64_t logFrames_ = 0;

    // Rows read or written since the log's index last changed by another connection's commit,
    // absent keys included.
    std::map<std::string, Row> rows_;
    // The log's index as mapped, and its two header copies as last seen.
    static constexpr int kLogIndexWords = 12;
    const volatile uint64_t* logIndex_ = nullptr;
    uint64_t seenLogIndex_[kLogIndexWords] = {};
    // The log's frames after this connection's last commit, as its commit hook was told; -1
    // before the hook has run for it.
    int64_t committedFrames_ = -1;
    // The index was looked at as the current transaction began.
    bool lookedAtBegin_ = false;
};

}  // namespace zv
