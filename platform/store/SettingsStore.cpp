#include "platform/store/SettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

#include <set>

#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/store/ChecksumVfs.h"
#include "platform/store/WriteAheadLog.h"

namespace zv {
namespace {

// Another instance of the game (or a desktop tool) may hold the write lock for a moment.
constexpr int kBusyTimeoutMs = 1000;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";

const char* const kSidecars[] = {"-wal", "-shm", "-journal"};

// The log's layout: a file header, then frames of a header and a page each.
constexpr int64_t kLogHeaderBytes = 32;
constexpr int64_t kLogFrameHeaderBytes = 24;
// A commit of the game writes a frame or two; when fewer than this many would still fit, the
// file is grown by the second number of frames (half a megabyte of 4 KiB pages).
constexpr int64_t kLogSpareFrames = 16;
constexpr int64_t kLogGrowFrames = 128;
// The log's index (the -shm file) starts with its header, twice; any commit of any connection
// changes it.
constexpr int kLogIndexRegionBytes = 32768;

// SQLite's own default: the log is folded into the database once it holds this many frames,
// and the next commit starts it again at the top of the file.
constexpr int kLogCheckpointFrames = 1000;

const char* typeName(int type) {
    switch (type) {
        case static_cast<int>(SettingsStore::Type::Bool):
            return "a boolean";
        case static_cast<int>(SettingsStore::Type::Int):
            return "an integer";
        case static_cast<int>(SettingsStore::Type::String):
            return "a string";
        case static_cast<int>(SettingsStore::Type::Blob):
            return "a blob";
        default:
            return "an unknown type";
    }
}

int storageClassOf(SettingsStore::Type type) {
    switch (type) {
        case SettingsStore::Type::Bool:
        case SettingsStore::Type::Int:
            return SQLITE_INTEGER;
        case SettingsStore::Type::String:
            return SQLITE_TEXT;
        case SettingsStore::Type::Blob:
            return SQLITE_BLOB;
    }
    return SQLITE_NULL;
}

// Only these say something about the file itself; every other failure (I/O, permissions,
// locks, memory) may pass, so the file is left where it is.
bool meansDamaged(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || rc == SQLITE_IOERR_DATA;
}

// Failures of the disk, not of the value written: what failed may succeed later.
bool worthRetrying(int rc) {
    switch (rc & 0xff) {
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_PROTOCOL:
        case SQLITE_PERM:
        case SQLITE_NOLFS:
            return true;
        default:
            return false;
    }
}

SettingsStore::Health::Reason reasonOf(int rc, int sysErrno) {
    using Reason = SettingsStore::Health::Reason;
    int primary = rc & 0xff;
    if (primary == SQLITE_FULL || sysErrno == ENOSPC || sysErrno == EDQUOT) return Reason::DiskFull;
    if (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
        sysErrno == EACCES || sysErrno == EPERM || sysErrno == EROFS)
        return Reason::NotWritable;
    return Reason::IoError;
}

const char* reasonText(SettingsStore::Health::Reason reason) {
    switch (reason) {
        case SettingsStore::Health::Reason::DiskFull:
            return "the disk is full";
        case SettingsStore::Health::Reason::NotWritable:
            return "the data folder cannot be written";
        case SettingsStore::Health::Reason::IoError:
            return "the disk reports an error";
        case SettingsStore::Health::Reason::None:
            break;
    }
    return "no reason";
}

// SQLite says "disk I/O error" of a page that fails its checksum.
std::string messageOf(sqlite3* db, int rc) {
    if (rc == SQLITE_IOERR_DATA) return "a page fails its checksum";
    // The connection's message is of its last call, which may have been another.
    return db && sqlite3_extended_errcode(db) == rc ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// Store files open in this process: another connection's log is not ours to judge.
std::set<std::string>& openHere() {
    // Never destroyed: the process-wide store may be closed by a static destructor at exit.
    static auto* paths = new std::set<std::string>;
    return *paths;
}

// Whether another process has the store open: every connection to a file in WAL mode holds a
// shared lock in its lock range (from 1 GiB on) for as long as it is open.
bool openElsewhere(const std::string& path) {
#ifdef __EMSCRIPTEN__
    (void)path;
    return false;
#else
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0x40000000;
    lock.l_len = 512 + 2;
    bool held = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
#endif
}

int64_t sizeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

// A path as the file name of a URI.
std::string uriPath(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

bool pathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string parentOf(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    size_t slash = p.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return p.substr(0, slash);
}

// Makes the folder's entries (files created, renamed or removed in it) durable.
bool syncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        logf("settings store: cannot open the folder %s to sync it: %s", dir.c_str(),
             std::strerror(errno));
        return false;
    }
    bool ok = ::fsync(fd) == 0;
    if (!ok)
        logf("settings store: cannot sync the folder %s: %s", dir.c_str(), std::strerror(errno));
    ::close(fd);
    return ok;
}

// Like `mkdir -p`. A folder made here is synced into its parent, or a power cut could take the
// whole new store with it.
bool makeDirectories(const std::string& dir, std::string* error) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        *error = "it exists and is not a folder";
        return false;
    }
    std::string parent = parentOf(dir);
    if (parent != dir && !makeDirectories(parent, error)) return false;
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        *error = std::strerror(errno);
        return false;
    }
    syncDirectory(parent);
    return true;
}

// Renames the store file and its companions to a name no earlier damaged store has taken
// (only the log and its index when `logOnly`). Companions go first: a main file left behind by
// a crash here is found damaged again next time, whereas an orphaned -wal beside a fresh store
// would be discarded by SQLite.
bool moveAside(const std::string& path, std::string* aside, std::string* error,
               bool logOnly = false) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::string base = path + ".broken-" + stamp;
    for (int n = 1;; ++n) {
        std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        bool taken = pathExists(candidate);
        for (const char* sidecar : kSidecars) taken = taken || pathExists(candidate + sidecar);
        if (!taken) {
            *aside = candidate;
            break;
        }
        if (n >= 1000) {
            *error = "no free name to move it to";
            return false;
        }
    }
    for (const char* sidecar : kSidecars) {
        if (logOnly && std::strcmp(sidecar, "-journal") == 0) continue;
        std::string from = path + sidecar;
        if (pathExists(from) && ::rename(from.c_str(), (*aside + sidecar).c_str()) != 0) {
            *error = "renaming " + from + ": " + std::strerror(errno);
            return false;
        }
    }
    if (!logOnly && ::rename(path.c_str(), aside->c_str()) != 0) {
        *error = "renaming " + path + ": " + std::strerror(errno);
        return false;
    }
    syncDirectory(parentOf(path));
    return true;
}

// A log message is one line: SQLite's reports may span several.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

// Runs one statement of fixed text to its end, keeping the first column of its first row.
int runOnce(sqlite3* db, const char* sql, std::string* firstRow) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    bool first = true;
    while (rc == SQLITE_OK) {
        int step = sqlite3_step(statement);
        if (step == SQLITE_DONE) break;
        if (step != SQLITE_ROW) {
            rc = step;
            break;
        }
        if (first && firstRow) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            *firstRow = text ? reinterpret_cast<const char*>(text) : "";
        }
        first = false;
    }
    sqlite3_finalize(statement);
    return rc;
}

// Runs the full integrity check; `report` gets its findings joined on one line ("ok" when
// sound).
int checkIntegrity(sqlite3* db, std::string* report) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(20)", -1, &statement, nullptr);
    report->clear();
    while (rc == SQLITE_OK) {
        int step = sqlite3_step(statement);
        if (step == SQLITE_DONE) break;
        if (step != SQLITE_ROW) {
            rc = step;
            break;
        }
        const unsigned char* text = sqlite3_column_text(statement, 0);
        if (!report->empty()) *report += "; ";
        *report += oneLine(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(statement);
    return rc;
}

// Resets a cached statement and drops its bindings, which point into the caller's strings.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement_;
};

}  // namespace

SettingsStore& SettingsStore::getInstance() {
    static SettingsStore instance;
    return instance;
}

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore() {
    close();
}

bool SettingsStore::open(const std::string& dir, const Options& options) {
    close();
    health_ = Health();
    if (dir.empty()) {
        log("settings store: no data folder given; values are kept in memory for this run");
        fallBackToMemory(Health::Reason::NotWritable);
        return false;
    }
    std::string error;
    if (!makeDirectories(dir, &error)) {
        logf(
            "settings store: cannot create the data folder %s (%s); values are kept in memory "
            "for this run",
            dir.c_str(), error.c_str());
        fallBackToMemory(Health::Reason::NotWritable);
        return false;
    }
    std::string path = dir;
    if (path.back() != '/') path += '/';
    path += kFileName;
    const char* vfs = ChecksumVfs::over(options.vfs.empty() ? nullptr : options.vfs.c_str());
    if (!vfs) {
        logf("settings store: no file system named \"%s\"; values are kept in memory for this run",
             options.vfs.c_str());
        fallBackToMemory(Health::Reason::IoError);
        return false;
    }
    vfs_ = vfs;

    // Only a log that no other connection is writing may be judged by its bytes.
    if (!openHere().count(path) && !openElsewhere(path)) checkLog(path);
    bool created = !pathExists(path);
    const bool emptyFile = !created && sizeOf(path) == 0;
    std::string reason;
    OpenResult result = openDatabase(path, vfs, &reason);
    if (result == OpenResult::Empty) {
        // A kill between creating the file and its first commit leaves it so; it holds nothing.
        if (emptyFile)
            logf("settings store: %s is an empty file; a fresh store is started in it",
                 path.c_str());
        else if (!created)
            logf(
                "settings store: %s holds no settings (its making was cut short); a fresh store "
                "is started in it",
                path.c_str());
        result = OpenResult::Ok;
    }
    if (result == OpenResult::ReadOnly) {
        // Said once here, rather than once for every write the run makes.
        if (!copyIntoMemory()) {
            logf(
                "settings store: %s is read-only and cannot be read into memory (%s); values "
                "are kept in memory for this run",
                path.c_str(), oneLine(reason).c_str());
            fallBackToMemory(Health::Reason::NotWritable);
            return false;
        }
        logf(
            "settings store: %s is read-only; its values are used, and progress made now cannot "
            "be kept",
            path.c_str());
        health_.state = Health::State::ReadOnly;
        health_.reason = Health::Reason::NotWritable;
        return false;
    }
    if (result == OpenResult::Damaged) {
        std::string aside;
        if (!moveAside(path, &aside, &error)) {
            logf(
                "settings store: %s is damaged (%s) and cannot be moved aside (%s); values are "
                "kept in memory for this run",
                path.c_str(), oneLine(reason).c_str(), error.c_str());
            fallBackToMemory(Health::Reason::IoError);
            health_.damagedAtOpen = true;
            return false;
        }
        created = true;
        health_.damagedAtOpen = true;
        health_.resumed = resumeFromBackup(path, vfs);
        if (health_.resumed) {
            logf(
                "settings store: %s is damaged (%s); kept it as %s and resumed the copy of the "
                "last checkpoint, %s",
                path.c_str(), oneLine(reason).c_str(), aside.c_str(),
                (parentOf(path) + "/" + kBackupName).c_str());
            result = OpenResult::Ok;
        } else {
            logf("settings store: %s is damaged (%s); kept it as %s and started a fresh store",
                 path.c_str(), oneLine(reason).c_str(), aside.c_str());
            result = db_ ? OpenResult::Ok : openDatabase(path, vfs, &reason);
            if (result == OpenResult::Empty) result = OpenResult::Ok;
        }
    }
    if (result == OpenResult::Unavailable && pathExists(path) && sizeOf(path) > 0) {
        const Health::Reason why = reasonOf(openCode_, openErrno_);
        if (openReadOnlyCopy(path, vfs)) {
            logf(
                "settings store: %s cannot be written (%s: %s); its values are used, and progress "
                "made now cannot be kept",
                path.c_str(), reasonText(why), oneLine(reason).c_str());
            health_.state = Health::State::ReadOnly;
            health_.reason = why;
            return false;
        }
    }
    if (result != OpenResult::Ok) {
        logf("settings store: cannot open %s (%s); values are kept in memory for this run",
             path.c_str(), oneLine(reason).c_str());
        fallBackToMemory(reasonOf(openCode_, openErrno_));
        return false;
    }
    // SQLite syncs the folder for the journals it creates, not for the main file; a new store
    // must not vanish in a power cut after its first value was reported durable.
    if (created) syncDirectory(parentOf(path));
    path_ = path;
    openHere().insert(path_);
    return true;
}

void SettingsStore::fallBackToMemory(Health::Reason reason) {
    const bool damaged = health_.damagedAtOpen;
    openInMemory();
    health_.state = Health::State::ReadOnly;
    health_.reason = reason;
    health_.damagedAtOpen = damaged;
}

void SettingsStore::checkLog(const std::string& path) {
    const WriteAheadLog::Finding log = WriteAheadLog::inspect(path);
    if (log.state == WriteAheadLog::State::Missing) {
        logf("settings store: %s; the store goes on from %s as it was last folded",
             log.problem.c_str(), path.c_str());
        return;
    }
    const bool orphaned = !pathExists(path) && (log.state == WriteAheadLog::State::Sound ||
                                                log.state == WriteAheadLog::State::Damaged);
    if (!orphaned && log.state != WriteAheadLog::State::Damaged) return;
    // A file that is not a database at all goes aside with its log as one damaged store.
    std::string head;
    if (!orphaned &&
        (!FileUtils::readFile(path, &head) ||
         (!head.empty() && head.compare(0, 16, std::string("SQLite format 3\0", 16)) != 0)))
        return;
    const std::string logPath = path + "-wal";
    std::string aside, error;
    if (!moveAside(path, &aside, &error, true)) {
        logf("settings store: the write-ahead log %s is %s and cannot be moved aside (%s)",
             logPath.c_str(), orphaned ? "orphaned" : "damaged", error.c_str());
        return;
    }
    if (orphaned) {
        logf(
            "settings store: the write-ahead log %s has no store file beside it; kept it as "
            "%s-wal",
            logPath.c_str(), aside.c_str());
        return;
    }
    // SQLite would read the log up to its last sound commit: that much goes on.
    bool kept = log.soundBytes > 0 &&
                WriteAheadLog::copyPrefix(aside + "-wal", logPath, log.soundBytes, &error);
    if (kept) syncDirectory(parentOf(path));
    logf("settings store: the write-ahead log %s is damaged (%s); kept it as %s-wal, and %s",
         logPath.c_str(), log.problem.c_str(), aside.c_str(),
         kept ? "the store goes on from its last sound commit"
              : "the store goes on from the file as it was last folded");
}

bool SettingsStore::resumeFromBackup(const std::string& path, const char* vfs) {
    const std::string from = parentOf(path) + "/" + kBackupName;
    if (!pathExists(from)) return false;
    sqlite3* copy = nullptr;
    std::string problem;
    int rc = sqlite3_open_v2(from.c_str(), &copy, SQLITE_OPEN_READWRITE, vfs);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(copy, 1);
        sqlite3_file* file = nullptr;
        bool checksummed = false;
        std::string check;
        rc = checkIntegrity(copy, &check);
        if (rc != SQLITE_OK) {
            problem = messageOf(copy, rc);
        } else if (check != "ok") {
            problem = "integrity_check: " + check;
        } else if (sqlite3_file_control(copy, "main", SQLITE_FCNTL_FILE_POINTER, &file) !=
                       SQLITE_OK ||
                   !ChecksumVfs::verifyFile(file, &checksummed, &problem)) {
            if (problem.empty()) problem = "it cannot be read";
        } else if (runOnce(copy, "SELECT count(*) FROM settings", nullptr) != SQLITE_OK) {
            problem = "not a settings store";
        }
    } else {
        problem = messageOf(copy, rc);
    }
    std::string reason;
    if (problem.empty() && openDatabase(path, vfs, &reason) == OpenResult::Empty) {
        sqlite3_backup* backup = sqlite3_backup_init(db_, "main", copy, "main");
        rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(db_);
        if (backup) sqlite3_backup_finish(backup);
        if (rc == SQLITE_DONE) {
            sqlite3_close_v2(copy);
            rows_.clear();
            foldLog(false);
            return true;
        }
        problem = "it cannot be copied: " + messageOf(db_, rc);
        closeDatabase(false);
    } else if (problem.empty()) {
        problem = "the store cannot be made again: " + reason;
    }
    sqlite3_close_v2(copy);
    logf("settings store: the backup %s cannot be resumed (%s); it is left as it is", from.c_str(),
         oneLine(problem).c_str());
    return false;
}

bool SettingsStore::openReadOnlyCopy(const std::string& path, const char* vfs) {
    // A log beside the file is read where SQLite can: through its index, through the log alone
    // (an index that cannot be made again on a full disk), else the file as it stands.
    for (const char* mode : {"mode=ro", "mode=ro&readonly_shm=1", "immutable=1"}) {
        // SQLite reads a log only through its index, and cannot make a missing one in a folder
        // that cannot be written: the log's commits are laid over the file here instead.
        if (std::strcmp(mode, "immutable=1") == 0) {
            const WriteAheadLog::Finding log = WriteAheadLog::inspect(path);
            if (log.soundBytes > 0) {
                std::string problem;
                if (openThroughLog(path, log.soundBytes, &problem)) return true;
                logf(
                    "settings store: the commits in %s-wal cannot be read without its index (%s); "
                    "the values stored before them are used",
                    path.c_str(), problem.c_str());
            }
        }
        const std::string uri = "file:" + uriPath(path) + "?" + mode;
        int rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfs);
        std::string check;
        if (rc == SQLITE_OK) sqlite3_extended_result_codes(db_, 1);
        if (rc == SQLITE_OK) rc = checkIntegrity(db_, &check);
        if (rc == SQLITE_OK && check == "ok" &&
            runOnce(db_, "SELECT count(*) FROM settings", nullptr) == SQLITE_OK)
            return copyIntoMemory();
        closeDatabase(false);
    }
    return false;
}

bool SettingsStore::openThroughLog(const std::string& path, int64_t soundBytes,
                                   std::string* problem) {
    std::string image;
    if (!WriteAheadLog::readThrough(path, soundBytes, &image, problem)) return false;
    sqlite3* memory = nullptr;
    int rc =
        sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto* bytes =
        rc == SQLITE_OK ? static_cast<unsigned char*>(sqlite3_malloc64(image.size())) : nullptr;
    if (bytes) {
        std::memcpy(bytes, image.data(), image.size());
        // Freed by SQLite from here on, also when it refuses the bytes.
        rc = sqlite3_deserialize(memory, "main", bytes, static_cast<sqlite3_int64>(image.size()),
                                 static_cast<sqlite3_int64>(image.size()),
                                 SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    } else if (rc == SQLITE_OK) {
        rc = SQLITE_NOMEM;
    }
    std::string check;
    if (rc == SQLITE_OK) rc = checkIntegrity(memory, &check);
    if (rc == SQLITE_OK && check != "ok") rc = SQLITE_CORRUPT;
    if (rc == SQLITE_OK) rc = runOnce(memory, "SELECT count(*) FROM settings", nullptr);
    if (rc != SQLITE_OK) {
        *problem = check.empty() || check == "ok" ? std::string(sqlite3_errstr(rc))
                                                  : "integrity_check: " + oneLine(check);
        sqlite3_close_v2(memory);
        return false;
    }
    closeDatabase(false);
    db_ = memory;
    if (prepareStatements() == SQLITE_OK) return true;
    *problem = sqlite3_errmsg(db_);
    closeDatabase(false);
    return false;
}

SettingsStore::OpenResult SettingsStore::openDatabase(const std::string& path, const char* vfs,
                                                      std::string* reason) {
    openCode_ = 0;
    openErrno_ = 0;
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
    if (rc != SQLITE_OK) {
        *reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        openCode_ = rc;
        openErrno_ = db_ ? sqlite3_system_errno(db_) : 0;
        closeDatabase(false);
        return meansDamaged(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    auto fail = [&](int code) {
        *reason = messageOf(db_, code);
        openCode_ = code;
        openErrno_ = sqlite3_system_errno(db_);
        // A connection that gives up must not checkpoint into a file that is about to be kept
        // aside as it is.
        closeDatabase(false);
        return meansDamaged(code) ? OpenResult::Damaged : OpenResult::Unavailable;
    };

    // Set before the switch to WAL, so that the switch (a transaction of its own on a new
    // file) is synced too.
    rc = runOnce(db_, "PRAGMA synchronous=FULL", nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    // The full check, not quick_check: a store is a few kilobytes, and only the full check
    // sees rows out of key order, after which lookups miss rows that are there.
    std::string check;
    rc = checkIntegrity(db_, &check);
    if (rc != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        *reason = "integrity_check: " + check;
        closeDatabase(false);
        return OpenResult::Damaged;
    }
    // Nothing is written to a file until it is known to be ours: a new file has no schema,
    // ours has the settings table that our statements fit.
    std::string tables;
    rc = runOnce(db_, "SELECT count(*) FROM sqlite_master", &tables);
    if (rc != SQLITE_OK) return fail(rc);
    bool fresh = tables == "0";
    if (fresh) {
        // Room for each page's checksum, set while the file has no page yet.
        int reserve = ChecksumVfs::kReservedBytes;
        sqlite3_file_control(db_, "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve);
    } else {
        rc = prepareStatements();
        // On a sound database a plain error means the tables of another program.
        if (rc == SQLITE_ERROR) {
            *reason = std::string("not a settings store: ") + sqlite3_errmsg(db_);
            closeDatabase(false);
            return OpenResult::Damaged;
        }
        if (rc != SQLITE_OK) return fail(rc);
    }
    std::string mode;
    rc = runOnce(db_, "PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) return fail(rc);
    if (mode == "wal") {
        std::string pageSize;
        rc = runOnce(db_, "PRAGMA page_size", &pageSize);
        if (rc != SQLITE_OK) return fail(rc);
        logFrameBytes_ = kLogFrameHeaderBytes + std::atoll(pageSize.c_str());
        growLog_ = logFrameBytes_ > kLogFrameHeaderBytes;
        inLog_ = true;
        // Takes the place of SQLite's own checkpointing hook, with the same threshold.
        sqlite3_wal_hook(db_, &SettingsStore::onLogCommit, this);
    } else {
        // A rollback journal commits by deleting the journal, which only EXTRA syncs.
        logf(
            "settings store: %s cannot use a write-ahead log (journal mode %s); syncing every "
            "commit in full instead",
            path.c_str(), mode.c_str());
        rc = runOnce(db_, "PRAGMA synchronous=EXTRA", nullptr);
        if (rc != SQLITE_OK) return fail(rc);
    }
    if (fresh) {
        rc = runOnce(db_, kCreateTable, nullptr);
        if (rc == SQLITE_OK) rc = prepareStatements();
        if (rc != SQLITE_OK) return fail(rc);
        // The file itself holds the table from the start, not only its log.
        foldLog(true);
        return OpenResult::Empty;
    }
    // A file the process may read but not write opens without complaint; the first write
    // would be the first to say so. Taking the write lock and letting it go writes nothing.
    if (sqlite3_db_readonly(db_, "main") == 1) return OpenResult::ReadOnly;
    if (!exec(begin_)) {
        *reason = sqlite3_errmsg(db_);
        int code = sqlite3_extended_errcode(db_);
        if ((code & 0xff) == SQLITE_READONLY) return OpenResult::ReadOnly;
        return fail(code);
    }
    exec(rollback_);

    // A store written before pages had checksums is rewritten with them once.
    int reserve = -1;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve);
    if (reserve != ChecksumVfs::kReservedBytes) {
        reserve = ChecksumVfs::kReservedBytes;
        sqlite3_file_control(db_, "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve);
        rc = runOnce(db_, "VACUUM", nullptr);
        if (rc == SQLITE_OK)
            logf("settings store: %s had no page checksums; it was rewritten with them",
                 path.c_str());
        else
            logf("settings store: %s has no page checksums and cannot be rewritten with them (%s)",
                 path.c_str(), sqlite3_errmsg(db_));
    }
    // Every page of the file is read through its checksum once the log is folded into it
    // (a page the log held is written again from it, whatever the file had).
    const bool folded = !inLog_ || foldLog(true);
    sqlite3_file* file = nullptr;
    bool checksummed = false;
    std::string problem;
    if (folded &&
        sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK &&
        !ChecksumVfs::verifyFile(file, &checksummed, &problem)) {
        *reason = problem;
        closeDatabase(false);
        return OpenResult::Damaged;
    }
    return OpenResult::Ok;
}

bool SettingsStore::copyIntoMemory() {
    sqlite3* memory = nullptr;
    int rc =
        sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_backup* backup =
        rc == SQLITE_OK ? sqlite3_backup_init(memory, "main", db_, "main") : nullptr;
    if (backup) {
        rc = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    } else if (rc == SQLITE_OK) {
        rc = sqlite3_errcode(memory);
    }
    closeDatabase(false);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(memory);
        return false;
    }
    db_ = memory;
    if (prepareStatements() == SQLITE_OK) return true;
    closeDatabase(false);
    return false;
}

int SettingsStore::prepareStatements() {
    struct Entry {
        sqlite3_stmt** statement;
        const char* sql;
    };
    const Entry entries[] = {
        {&select_, "SELECT type, value FROM settings WHERE key = ?1"},
        {&upsert_, "INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)"},
        {&keys_, "SELECT key FROM settings ORDER BY key"},
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
    };
    for (const Entry& e : entries) {
        int rc =
            sqlite3_prepare_v3(db_, e.sql, -1, SQLITE_PREPARE_PERSISTENT, e.statement, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

bool SettingsStore::openInMemory() {
    close();
    int rc = sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) rc = runOnce(db_, kCreateTable, nullptr);
    if (rc == SQLITE_OK) rc = prepareStatements();
    if (rc == SQLITE_OK) return true;
    logf("settings store: cannot open an in-memory store: %s",
         db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    closeDatabase(false);
    return false;
}

void SettingsStore::close() {
    if (db_ && scopeDepth_ == 0 && !pending_.empty()) {
        Transaction flush(*this);
        if (!flush.commit())
            logf(
                "settings store: closing %s with %zu values that could not be stored; they are "
                "lost",
                path_.c_str(), pending_.size());
    }
    pending_.clear();
    scopeRows_.clear();
    health_ = Health();
    if (scopeDepth_ > 0) {
        if (inTransaction_) {
            log("settings store: closed inside a transaction; its writes are rolled back");
            exec(rollback_);
        }
        inTransaction_ = false;
        scopeFailed_ = true;
    }
    closeDatabase(true);
}

void SettingsStore::closeDatabase(bool checkpoint) {
    for (sqlite3_stmt** s : {&select_, &upsert_, &keys_, &begin_, &commit_, &rollback_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) {
        if (!checkpoint) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close_v2(db_);
    }
    db_ = nullptr;
    if (!path_.empty()) openHere().erase(path_);
    path_.clear();
    growLog_ = false;
    inLog_ = false;
    logIndex_ = nullptr;
    logFrameBytes_ = 0;
    logFrames_ = 0;
    committedFrames_ = -1;
    lookedAtBegin_ = false;
    rows_.clear();
}

bool SettingsStore::ensureOpen() {
    if (db_) return true;
    log("settings store: used before it was opened; values are kept in memory for this run");
    return openInMemory();
}

bool SettingsStore::exec(sqlite3_stmt* statement) {
    StatementUse use(statement);
    return sqlite3_step(statement) == SQLITE_DONE;
}

SettingsStore::Row SettingsStore::rowOf(Type type, int64_t integer, std::string bytes) {
    Row row;
    row.present = true;
    row.type = static_cast<int>(type);
    row.storage = storageClassOf(type);
    row.integer = integer;
    row.bytes = std::move(bytes);
    return row;
}

int SettingsStore::upsert(const std::string& key, const Row& value) {
    StatementUse use(upsert_);
    int rc = sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, value.type);
    if (rc == SQLITE_OK) {
        if (value.storage == SQLITE_INTEGER)
            rc = sqlite3_bind_int64(upsert_, 3, value.integer);
        else if (value.storage == SQLITE_TEXT)
            rc = sqlite3_bind_text64(upsert_, 3, value.bytes.data(), value.bytes.size(),
                                     SQLITE_STATIC, SQLITE_UTF8);
        else if (value.bytes.empty())  // a null pointer would bind NULL, not a blob
            rc = sqlite3_bind_zeroblob(upsert_, 3, 0);
        else
            rc = sqlite3_bind_blob64(upsert_, 3, value.bytes.data(), value.bytes.size(),
                                     SQLITE_STATIC);
    }
    if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
    return rc == SQLITE_DONE ? rc : sqlite3_extended_errcode(db_);
}

int SettingsStore::writePending() {
    for (const auto& [key, row] : pending_) {
        int rc = upsert(key, row);
        if (rc != SQLITE_DONE) return rc;
    }
    return SQLITE_DONE;
}

void SettingsStore::committed() {
    if (health_.state != Health::State::Failing) return;
    logf("settings store: %s takes writes again; the %zu values kept in memory are stored",
         path_.c_str(), pending_.size());
    // They went in with this commit; rows_ did not keep them.
    for (const auto& entry : pending_) rows_.erase(entry.first);
    pending_.clear();
    health_.state = Health::State::Writable;
    health_.reason = Health::Reason::None;
}

bool SettingsStore::commitFailed(int rc, const std::string& what,
                                 const std::map<std::string, Row>& rows) {
    const std::string message = messageOf(db_, rc);
    if (!worthRetrying(rc)) {
        logf("settings store: cannot write %s: %s", what.c_str(), message.c_str());
        return false;
    }
    for (const auto& [key, row] : rows) pending_[key] = row;
    const Health::Reason reason = reasonOf(rc, sqlite3_system_errno(db_));
    // Said when saving starts failing, or fails anew: not for every commit in between.
    if (health_.state != Health::State::Failing || health_.reason != reason)
        logf(
            "settings store: cannot write %s: %s (%s); the latest values are kept in memory and "
            "written with the next commit that succeeds",
            what.c_str(), message.c_str(), reasonText(reason));
    health_.state = Health::State::Failing;
    health_.reason = reason;
    return true;
}

bool SettingsStore::write(const std::string& key, const Row& value) {
    if (!ensureOpen()) return false;
    // Kept again once the write is known to have landed.
    rows_.erase(key);
    if (scopeDepth_ > 0) {
        scopeRows_[key] = value;
        if (scopeFailed_ || !inTransaction_) {
            if (!scopeKeepsRows_)
                logf("settings store: not writing %s: its transaction has already failed",
                     key.c_str());
            return false;
        }
    }
    // Alone, the write is a transaction of its own, begun here rather than by SQLite so that
    // its commit, too, first makes room in the log, and so that what waits goes with it.
    const bool alone = scopeDepth_ == 0 && (growLog_ || !pending_.empty());
    int rc = SQLITE_DONE;
    if (alone) {
        if (exec(begin_)) {
            checkRowsAtBegin();
            rc = writePending();
        } else {
            rc = sqlite3_extended_errcode(db_);
        }
    }
    if (rc == SQLITE_DONE) rc = upsert(key, value);
    // Inside a transaction the write is read back from rows_ until it ends; in memory, always.
    bool keep = scopeDepth_ > 0 || isInMemory();
    if (alone && rc == SQLITE_DONE) {
        makeLogRoom();
        committedFrames_ = -1;
        if (exec(commit_))
            keep = keepRowsAcrossOwnCommit();
        else
            rc = sqlite3_extended_errcode(db_);
    }
    if (rc == SQLITE_DONE) {
        if (keep) rows_[key] = value;
        if (scopeDepth_ == 0) committed();
        return true;
    }
    if (alone && !sqlite3_get_autocommit(db_) && !exec(rollback_))
        logf("settings store: cannot roll back the write of %s: %s", key.c_str(),
             sqlite3_errmsg(db_));
    if (scopeDepth_ > 0) {
        scopeFailed_ = true;
        scopeKeepsRows_ = worthRetrying(rc);
        scopeCode_ = rc;
        logf("settings store: cannot write %s: %s", key.c_str(), messageOf(db_, rc).c_str());
        return false;
    }
    commitFailed(rc, key, {{key, value}});
    return false;
}

bool SettingsStore::readLogIndex(uint64_t* words) {
    if (!logIndex_) {
        // Mapped while the connection lives; absent until its first read made the index.
        sqlite3_file* file = nullptr;
        if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
            !file || !file->pMethods || file->pMethods->iVersion < 2 || !file->pMethods->xShmMap)
            return false;
        void volatile* index = nullptr;
        if (file->pMethods->xShmMap(file, 0, kLogIndexRegionBytes, 0, &index) != SQLITE_OK ||
            !index)
            return false;
        logIndex_ = static_cast<const volatile uint64_t*>(index);
    }
    for (int i = 0; i < kLogIndexWords; ++i) words[i] = logIndex_[i];
    return true;
}

bool SettingsStore::lookAtLogIndex() {
    uint64_t now[kLogIndexWords];
    if (!inLog_ || !readLogIndex(now)) return false;
    if (std::memcmp(now, seenLogIndex_, sizeof now) != 0) rows_.clear();
    std::memcpy(seenLogIndex_, now, sizeof now);
    return true;
}

bool SettingsStore::rowsAreCurrent() {
    if (!db_) return false;
    if (isInMemory()) return true;
    // The index was looked at as the transaction began, and nobody else can commit until it
    // ends. A scope whose BEGIN failed has no such hold.
    if (scopeDepth_ > 0) return inTransaction_;
    // Taken before the row is read: a commit that lands in between shows at the next look.
    return lookAtLogIndex();
}

void SettingsStore::checkRowsAtBegin() {
    // BEGIN IMMEDIATE has opened the read snapshot and taken the write lock, so the index now
    // shows every commit that landed before it, and no other commit can land until ours. A
    // look before the BEGIN could miss one landing in between.
    lookedAtBegin_ = isInMemory() || lookAtLogIndex();
    if (!lookedAtBegin_) rows_.clear();
}

bool SettingsStore::keepRowsAcrossOwnCommit() {
    if (isInMemory()) return true;
    uint64_t now[kLogIndexWords];
    if (lookedAtBegin_ && readLogIndex(now)) {
        // A commit that wrote nothing leaves the index as it was.
        if (std::memcmp(now, seenLogIndex_, sizeof now) == 0) return true;
        // The header's change counter (bytes 8-11) goes up by one with every commit of any
        // connection, and its frame count (bytes 16-19) is where the last commit left the log.
        // The write lock went with our commit, so another connection may have committed
        // before this look; then the counter is further on.
        uint32_t seenChange, change, frames;
        const char* seen = reinterpret_cast<const char*>(seenLogIndex_);
        const char* header = reinterpret_cast<const char*>(now);
        std::memcpy(&seenChange, seen + 8, 4);
        std::memcpy(&change, header + 8, 4);
        std::memcpy(&frames, header + 16, 4);
        if (committedFrames_ >= 0 && change == seenChange + 1u &&
            frames == static_cast<uint64_t>(committedFrames_)) {
            std::memcpy(seenLogIndex_, now, sizeof now);
            return true;
        }
    }
    rows_.clear();
    return false;
}

bool SettingsStore::fetchRow(const std::string& key, Row* row) {
    // The latest values are those this scope wrote, then those waiting for the disk.
    for (const auto* latest : {&scopeRows_, &pending_}) {
        auto it = latest->find(key);
        if (it != latest->end()) {
            *row = it->second;
            return true;
        }
    }
    const bool keep = rowsAreCurrent();
    if (keep) {
        auto it = rows_.find(key);
        if (it != rows_.end()) {
            *row = it->second;
            return true;
        }
    }
    StatementUse use(select_);
    sqlite3_bind_text64(select_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    int rc = sqlite3_step(select_);
    *row = Row();
    if (rc == SQLITE_ROW) {
        row->present = true;
        row->type = sqlite3_column_int(select_, 0);
        row->storage = sqlite3_column_type(select_, 1);
        if (row->storage == SQLITE_INTEGER) {
            row->integer = sqlite3_column_int64(select_, 1);
        } else if (row->storage == SQLITE_TEXT || row->storage == SQLITE_BLOB) {
            const void* bytes = row->storage == SQLITE_TEXT
                                    ? static_cast<const void*>(sqlite3_column_text(select_, 1))
                                    : sqlite3_column_blob(select_, 1);
            int size = sqlite3_column_bytes(select_, 1);
            if (bytes)
                row->bytes.assign(static_cast<const char*>(bytes), static_cast<size_t>(size));
        }
    } else if (rc != SQLITE_DONE) {
        logf("settings store: cannot read %s: %s; using the default", key.c_str(),
             sqlite3_errmsg(db_));
        return false;
    }
    if (keep) rows_[key] = *row;
    return true;
}

bool SettingsStore::readRow(const std::string& key, Type type, Row* row) {
    if (!ensureOpen() || !fetchRow(key, row) || !row->present) return false;
    if (row->type == static_cast<int>(type) && row->storage == storageClassOf(type)) return true;
    logf("settings store: %s holds %s, not %s; using the default", key.c_str(),
         row->type == static_cast<int>(type) ? "a value of the wrong kind" : typeName(row->type),
         typeName(static_cast<int>(type)));
    return false;
}

bool SettingsStore::getBool(const std::string& key, bool defaultValue) {
    Row row;
    if (!readRow(key, Type::Bool, &row)) return defaultValue;
    if (row.integer == 0 || row.integer == 1) return row.integer == 1;
    logf("settings store: %s holds %lld, not a boolean; using the default", key.c_str(),
         static_cast<long long>(row.integer));
    return defaultValue;
}

int32_t SettingsStore::getInt(const std::string& key, int32_t defaultValue) {
    Row row;
    if (!readRow(key, Type::Int, &row)) return defaultValue;
    if (row.integer >= std::numeric_limits<int32_t>::min() &&
        row.integer <= std::numeric_limits<int32_t>::max())
        return static_cast<int32_t>(row.integer);
    logf("settings store: %s holds %lld, beyond 32 bits; using the default", key.c_str(),
         static_cast<long long>(row.integer));
    return defaultValue;
}

std::string SettingsStore::getString(const std::string& key, const std::string& defaultValue) {
    Row row;
    if (!readRow(key, Type::String, &row)) return defaultValue;
    return row.bytes;
}

std::vector<uint8_t> SettingsStore::getBlob(const std::string& key,
                                            const std::vector<uint8_t>& defaultValue) {
    Row row;
    if (!readRow(key, Type::Blob, &row)) return defaultValue;
    return std::vector<uint8_t>(row.bytes.begin(), row.bytes.end());
}

bool SettingsStore::setBool(const std::string& key, bool value) {
    return write(key, rowOf(Type::Bool, value ? 1 : 0, std::string()));
}

bool SettingsStore::setInt(const std::string& key, int32_t value) {
    return write(key, rowOf(Type::Int, value, std::string()));
}

bool SettingsStore::setString(const std::string& key, const std::string& value) {
    return write(key, rowOf(Type::String, 0, value));
}

bool SettingsStore::setBlob(const std::string& key, const std::vector<uint8_t>& value) {
    return write(key, rowOf(Type::Blob, 0, std::string(value.begin(), value.end())));
}

std::vector<std::string> SettingsStore::keys() {
    std::vector<std::string> result;
    if (!ensureOpen()) return result;
    StatementUse use(keys_);
    int rc;
    while ((rc = sqlite3_step(keys_)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(keys_, 0);
        int size = sqlite3_column_bytes(keys_, 0);
        result.emplace_back(text ? reinterpret_cast<const char*>(text) : "",
                            static_cast<size_t>(size));
    }
    if (rc != SQLITE_DONE) logf("settings store: cannot list the keys: %s", sqlite3_errmsg(db_));
    if (pending_.empty() && scopeRows_.empty()) return result;
    std::set<std::string> all(result.begin(), result.end());
    for (const auto* latest : {&scopeRows_, &pending_})
        for (const auto& entry : *latest) all.insert(entry.first);
    return std::vector<std::string>(all.begin(), all.end());
}

void SettingsStore::beginScope() {
    if (scopeDepth_++ > 0) return;
    inTransaction_ = false;
    scopeFailed_ = false;
    scopeKeepsRows_ = false;
    scopeCode_ = SQLITE_OK;
    scopeRows_.clear();
    if (!ensureOpen()) {
        scopeFailed_ = true;
        return;
    }
    if (exec(begin_)) {
        inTransaction_ = true;
        checkRowsAtBegin();
        int rc = writePending();
        if (rc != SQLITE_DONE) {
            scopeFailed_ = true;
            scopeKeepsRows_ = worthRetrying(rc);
            scopeCode_ = rc;
        }
        return;
    }
    scopeCode_ = sqlite3_extended_errcode(db_);
    scopeKeepsRows_ = worthRetrying(scopeCode_);
    logf("settings store: cannot start a transaction: %s", sqlite3_errmsg(db_));
    scopeFailed_ = true;
}

bool SettingsStore::endScope() {
    if (scopeDepth_ == 0) return false;
    if (--scopeDepth_ > 0) return inTransaction_ && !scopeFailed_;
    bool ok = false;
    const bool failedInside = scopeFailed_;
    int rc = scopeCode_;
    if (inTransaction_) {
        if (failedInside) {
            if (!scopeKeepsRows_)
                log("settings store: a write of the transaction failed; all of its writes are "
                    "rolled back");
        } else {
            makeLogRoom();
            committedFrames_ = -1;
            ok = exec(commit_);
            if (ok)
                keepRowsAcrossOwnCommit();
            else
                rc = sqlite3_extended_errcode(db_);
        }
        if (!ok && !sqlite3_get_autocommit(db_) && !exec(rollback_))
            logf("settings store: cannot roll back a transaction: %s", sqlite3_errmsg(db_));
    }
    // What the scope wrote is rolled back.
    if (!ok) rows_.clear();
    inTransaction_ = false;
    scopeFailed_ = false;
    const std::string what = "a transaction of " + std::to_string(scopeRows_.size()) + " values";
    if (ok)
        committed();
    else if (db_ && failedInside && scopeKeepsRows_)
        commitFailed(rc, what, scopeRows_);
    else if (db_ && !failedInside && !commitFailed(rc, what, scopeRows_))
        log("settings store: the transaction's writes are rolled back");
    scopeRows_.clear();
    scopeKeepsRows_ = false;
    scopeCode_ = SQLITE_OK;
    return ok;
}

bool SettingsStore::foldLog(bool quiet) {
    if (!db_ || !inLog_) return true;
    int logged = 0, folded = 0;
    int rc = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, &logged, &folded);
    if (rc == SQLITE_OK && logged == folded) {
        // The next commit starts the log again at its top.
        logFrames_ = 0;
        return true;
    }
    if (!quiet && rc != SQLITE_OK)
        logf("settings store: cannot fold the write-ahead log into %s: %s", path_.c_str(),
             messageOf(db_, rc).c_str());
    return false;
}

bool SettingsStore::backUp() {
    const std::string to = parentOf(path_) + "/" + kBackupName;
    const bool created = !pathExists(to);
    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(to.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             vfs_.c_str());
    if (rc == SQLITE_OK) rc = runOnce(copy, "PRAGMA synchronous=FULL", nullptr);
    if (rc == SQLITE_OK) {
        // The copy replaces the last one in one transaction of its own file: a kill in the
        // middle leaves the last one.
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db_, "main");
        rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(copy);
        if (backup) {
            int finished = sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE) rc = finished;
        }
    }
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        logf("settings store: cannot copy %s to %s (%s); the copy made before stands",
             path_.c_str(), to.c_str(), messageOf(copy, rc).c_str());
        sqlite3_close_v2(copy);
        return false;
    }
    sqlite3_close_v2(copy);
    if (created) syncDirectory(parentOf(path_));
    return true;
}

bool SettingsStore::checkpoint() {
    if (!db_ || scopeDepth_ > 0) return false;
    if (isInMemory()) return health_.state == Health::State::Writable;
    if (!pending_.empty()) {
        Transaction flush(*this);
        if (!flush.commit()) return false;
    }
    if (!foldLog(false)) return false;
    return backUp();
}

void SettingsStore::makeLogRoom() {
    if (!growLog_) return;
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK ||
        !log || !log->pMethods)
        return;
    sqlite3_int64 size = 0;
    int rc = log->pMethods->xFileSize(log, &size);
    const int64_t needed = kLogHeaderBytes + (logFrames_ + kLogSpareFrames) * logFrameBytes_;
    if (rc == SQLITE_OK && size >= needed) return;
    // Only past the end: every byte before it may belong to a frame. The unix VFS writes at
    // most 128 KiB at a time.
    static const std::vector<uint8_t> zeros(64 * 1024);
    const int64_t end = needed + kLogGrowFrames * logFrameBytes_;
    for (int64_t at = size; rc == SQLITE_OK && at < end;) {
        const int n = static_cast<int>(std::min<int64_t>(end - at, zeros.size()));
        rc = log->pMethods->xWrite(log, zeros.data(), n, at);
        at += n;
    }
    if (rc == SQLITE_OK) return;
    logf(
        "settings store: cannot grow the write-ahead log of %s ahead of its commits (%s); "
        "they go on, each growing it as it needs",
        path_.c_str(), sqlite3_errstr(rc));
    growLog_ = false;
}

int SettingsStore::onLogCommit(void* store, sqlite3* db, const char* name, int frames) {
    SettingsStore* self = static_cast<SettingsStore*>(store);
    self->logFrames_ = frames;
    self->committedFrames_ = frames;
    if (frames < kLogCheckpointFrames) return SQLITE_OK;
    int logged = 0, folded = 0;
    int rc = sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, &logged, &folded);
    if (rc == SQLITE_OK && logged == folded) {
        self->logFrames_ = 0;
    } else if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) {
        // The commit stands; the log keeps growing until a later checkpoint succeeds.
        logf("settings store: cannot fold the write-ahead log into %s: %s", self->path_.c_str(),
             sqlite3_errmsg(db));
    }
    // Anything else would make the committed statement report an error.
    return SQLITE_OK;
}

SettingsStore::Transaction::Transaction(SettingsStore& store) : store_(store) {
    store_.beginScope();
}

SettingsStore::Transaction::~Transaction() {
    commit();
}

bool SettingsStore::Transaction::commit() {
    if (!ended_) {
        ended_ = true;
        result_ = store_.endScope();
    }
    return result_;
}

}  // namespace zv
