#include "engine/store/SqliteStore.h"

#include <sqlite3.h>

#include <chrono>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/DatabaseFiles.h"
#include "engine/store/SqliteFileChecks.h"
#include "engine/store/SqliteRecovery.h"
#include "engine/store/SqliteWalFrames.h"

namespace hl {
namespace fs = std::filesystem;
namespace files = database_files;
namespace {

// Another connection's lock (a second copy of the game, a developer poking at the file by hand)
// is waited for only this long: every store call runs on the main thread, and a save that cannot
// be made now is tried again at the next save.
constexpr int kBusyTimeoutMs = 3;

// Resets a statement and drops its bindings when a call is done with it, on every path out,
// so the next call starts clean and no bound pointer outlives the string it points into.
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

// SQLITE_STATIC: the caller's string outlives the step, and StatementUse unbinds it afterwards.
int BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

fs::path AbsolutePathOf(const fs::path& path) {
    if (path.empty()) throw StoreError("(empty path)", "no database path was given");
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error) throw StoreError(path.string(), "cannot make the path absolute: " + error.message());
    return absolute;
}

// SQLite's no-follow flag refuses a link anywhere in the path, and a save directory reached
// through a linked folder is ordinary; only the database's own name must not be a link. So the
// directory is resolved first and the flag guards the last step.
fs::path OpenablePath(const fs::path& database) {
    std::error_code error;
    const fs::path directory = fs::canonical(database.parent_path(), error);
    return error ? database : directory / database.filename();
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string KeysOf(std::span<const StoreEntry> entries) {
    std::string keys;
    for (const auto& [key, value] : entries) keys += (keys.empty() ? "" : ", ") + Quoted(key);
    return keys;
}

std::string Count(long n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

}  // namespace

void SqliteStore::ConnectionCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void SqliteStore::StatementDeleter::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SqliteStore::SqliteStore(const fs::path& path)
    // Absolute, so a relative name starting with "file:" is never taken for an SQLite URI.
    : path_(AbsolutePathOf(path)) {
    SetAsideOddEntries();
    ForgetAnUnfinishedFirstStart();
    const bool existed = files::TypeOf(path_) == files::EntryType::File;
    // Opening creates an empty log and its index; only what was there before belongs to the file.
    std::vector<fs::path> companionsFound;
    for (const fs::path& companion : files::CompanionsOf(path_)) {
        if (files::TypeOf(companion) == files::EntryType::File && files::SizeOf(companion) > 0) {
            companionsFound.push_back(companion);
        }
    }
    Connect();
    if (existed) {
        ReadFrom from = ReadFrom::Sqlite;
        const std::string problem = FindDamage(from);
        if (!problem.empty()) Rebuild(problem, from, companionsFound);
    }
    // Checked and whole: closing may fold the log into the file again.
    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    Configure();
}

SqliteStore::~SqliteStore() = default;

void SqliteStore::SetAsideOddEntries() {
    const files::EntryType main = files::TypeOf(path_);
    const bool mainIsOdd = main != files::EntryType::File && main != files::EntryType::Missing;
    // A log or journal is replayed into whatever database it lies beside, so one whose own
    // database is gone must not meet the new one.
    std::vector<std::pair<fs::path, files::EntryType>> odd;
    if (mainIsOdd) odd.emplace_back(path_, main);
    for (const fs::path& companion : files::CompanionsOf(path_)) {
        const files::EntryType type = files::TypeOf(companion);
        if (type == files::EntryType::Missing) continue;
        if (type != files::EntryType::File || main != files::EntryType::File) odd.emplace_back(companion, type);
    }
    if (odd.empty()) return;

    const fs::path aside = files::FreeAsideName(path_, "set-aside", files::FileStamp(std::chrono::system_clock::now()));
    std::string moved;
    for (const auto& [entry, type] : odd) {
        // The companion keeps its suffix, so what lay together stays together.
        const fs::path to = aside.string() + entry.string().substr(path_.string().size());
        files::MoveWithoutReplacing(entry, to);
        std::string what(files::DescribeEntry(type));
        if (type == files::EntryType::File) what = "a file left without its database";
        moved += (moved.empty() ? "" : ", ") + entry.filename().string() + " (" + what + ") to " + to.string();
    }
    files::SyncDirectory(path_.parent_path());
    log::Warn("store", path_.string() + ": moved aside what cannot be a database file: " + moved +
                           (main == files::EntryType::File ? "" : "; starting a new database"));
}

void SqliteStore::ForgetAnUnfinishedFirstStart() {
    // A first start killed while it made the file leaves it empty with a rollback journal beside
    // it: the game's databases use one only while the very first start turns the log mode on. An
    // empty file held nothing, and a journal only holds what the file held before; only a log can
    // hold commits the file does not, and then the file is damaged, not new. An empty file
    // without a journal is a camp cut to nothing, which is told as damage.
    if (files::TypeOf(path_) != files::EntryType::File || files::SizeOf(path_) != 0) return;
    const std::vector<fs::path> companions = files::CompanionsOf(path_);
    const fs::path& wal = companions[0];
    if (files::TypeOf(wal) == files::EntryType::File && files::SizeOf(wal) > 0) return;
    if (files::TypeOf(companions[2]) != files::EntryType::File) return;
    for (const fs::path& companion : companions) {
        if (files::TypeOf(companion) != files::EntryType::File) continue;
        std::error_code error;
        if (!fs::remove(companion, error) && error)
            throw StoreError(companion.string(), "cannot clear what an unfinished first start left: " + error.message(),
                             StoreErrorKind::Io);
    }
    std::error_code error;
    if (!fs::remove(path_, error) && error)
        throw StoreError(path_.string(), "cannot clear the empty database file: " + error.message(), StoreErrorKind::Io);
}

void SqliteStore::Connect() {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(OpenablePath(path_).c_str(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    db_.reset(raw);  // even a failed open hands back a handle that must be closed
    if (opened != SQLITE_OK) {
        if (!db_) throw StoreError(path_.string(), "cannot open the database: out of memory", StoreErrorKind::Other);
        Fail("cannot open the database");
    }
    sqlite3_extended_result_codes(db_.get(), 1);
    // SQLite opens read-only without a word when the file is not writable; every save would then
    // fail later, after the player has already played. A file the user made read-only is theirs:
    // it is refused, never repaired or replaced.
    if (sqlite3_db_readonly(db_.get(), "main") == 1) {
        throw StoreError(path_.string(), "the database file is read-only", StoreErrorKind::ReadOnly);
    }
    // Until the file is known to be whole, closing must not fold the log into it.
    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs);
}

std::string SqliteStore::FindDamage(ReadFrom& from) {
    const fs::path wal = files::CompanionsOf(path_)[0];
    const std::uintmax_t walSize = files::SizeOf(wal);
    from = ReadFrom::Image;
    std::string problem = sqlite_files::FileProblem(files::ReadStart(path_, sqlite_files::kHeaderSize),
                                                    files::SizeOf(path_), walSize > 0);
    if (!problem.empty()) return problem;
    if (walSize > 0) {
        // SQLite would take a log with a broken header for an empty one, and stop a replay at a
        // bad frame, dropping the commits after either without a word; the next write wipes them.
        const sqlite_wal::WalReading reading = sqlite_wal::ReadWal(files::ReadWhole(wal));
        from = ReadFrom::Log;
        if (!reading.problem.empty()) return "the write-ahead log beside it is damaged: " + reading.problem;
    }
    from = ReadFrom::Sqlite;
    return sqlite_recovery::DamageSeenBySqlite(db_.get(), path_.string());
}

void SqliteStore::Rebuild(const std::string& problem, ReadFrom from, const std::vector<fs::path>& companionsFound) {
    sqlite_recovery::Salvage salvage;
    if (from == ReadFrom::Sqlite) {
        salvage = sqlite_recovery::SalvageRecords(db_.get());
    } else {
        // The commits a log holds are part of the file's records, whichever of the two is damaged.
        const fs::path log = files::CompanionsOf(path_)[0];
        const std::string wal = files::TypeOf(log) == files::EntryType::File && files::SizeOf(log) > 0
                                    ? files::ReadWhole(log)
                                    : std::string();
        salvage = sqlite_recovery::SalvageImage(
            sqlite_wal::ImageWithLog(files::ReadWhole(path_), wal, sqlite_wal::ReadWal(wal)));
    }
    db_.reset();

    const std::string stamp = files::FileStamp(std::chrono::system_clock::now());
    const fs::path copy = files::FreeAsideName(path_, "damaged", stamp);
    files::CopyDurably(path_, copy);
    std::string companions;
    for (const fs::path& companion : companionsFound) {
        const std::string suffix = companion.string().substr(path_.string().size());
        files::CopyDurably(companion, copy.string() + suffix);
        companions += (companions.empty() ? "" : ", ") + suffix;
    }
    files::SyncDirectory(path_.parent_path());

    const fs::path fresh = files::FreeAsideName(path_, "rebuilding", stamp);
    try {
        sqlite_recovery::WriteFreshDatabase(fresh, salvage.records);
    } catch (const StoreError&) {
        // Only the half-built file goes; the damaged database is still in place and copied.
        std::error_code ignored;
        fs::remove(fresh, ignored);
        for (const fs::path& companion : files::CompanionsOf(fresh)) fs::remove(companion, ignored);
        throw;
    }
    // The old log and journal belong to the damaged file (and are copied); left beside the new
    // one they would be replayed into it.
    for (const fs::path& companion : files::CompanionsOf(path_)) {
        if (files::TypeOf(companion) != files::EntryType::File) continue;
        std::error_code error;
        if (!fs::remove(companion, error) && error) {
            throw StoreError(companion.string(), "cannot clear the damaged database's log: " + error.message(),
                             StoreErrorKind::Io);
        }
    }
    files::ReplaceDurably(fresh, path_);

    std::string line = path_.string() + " was damaged (" + problem + "); kept the original as " + copy.string();
    if (!companions.empty()) line += " with its " + companions;
    line += ", recovered " + Count(static_cast<long>(salvage.records.size()), "record", "records");
    if (salvage.recordsFromPages > 0) line += " (" + std::to_string(salvage.recordsFromPages) + " from a raw scan of its pages)";
    const int fromTable = static_cast<int>(salvage.records.size()) - salvage.recordsFromPages;
    if (const int older = salvage.rowsRead - fromTable; older > 0) {
        line += " (" + Count(older, "older duplicate row", "older duplicate rows") + " only in the copy)";
    }
    if (salvage.rowsUnreadable > 0) {
        line += ", " + Count(salvage.rowsUnreadable, "unreadable row or page", "unreadable rows or pages") +
                " only in the copy";
    }
    log::Warn("store", line + " and rebuilt the database");

    Connect();
    ReadFrom stillFrom = ReadFrom::Sqlite;
    if (const std::string left = FindDamage(stillFrom); !left.empty()) {
        throw StoreError(path_.string(), "the rebuilt database is damaged too: " + left, StoreErrorKind::Damaged);
    }
}

void SqliteStore::Configure() {
    {
        Statement journal = Prepare("PRAGMA journal_mode=WAL");
        const int stepped = sqlite3_step(journal.get());
        if (stepped != SQLITE_ROW) Fail("cannot choose the journal mode");
        const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(journal.get(), 0));
        if (mode == nullptr || std::string(mode) != "wal") {
            // Some file systems cannot share memory for the write-ahead log; the rollback journal
            // keeps writes whole all the same, only slower.
            log::Warn("store", path_.string() + ": write-ahead log unavailable, journal mode is " +
                                   (mode ? std::string(mode) : std::string("unknown")));
        }
    }
    // FULL syncs the log at every commit: a save that returned is on the disk.
    Exec("PRAGMA synchronous=FULL", "cannot set synchronous writes");
    Exec(sqlite_recovery::kCreateTableSql, "cannot create the key-value table");
    // Writing user_version back unchanged is a real, committed write that changes nothing: a
    // database whose directory refuses the log and journal files fails here, at start-up, rather
    // than at the first save after an hour of play. A lock held elsewhere proves nothing either
    // way and is no reason to refuse the game: the saves will say so if it lasts.
    {
        Statement version = Prepare("PRAGMA user_version");
        if (sqlite3_step(version.get()) != SQLITE_ROW) Fail("cannot read the database version");
        const int userVersion = sqlite3_column_int(version.get(), 0);
        version.reset();
        const std::string probe = "PRAGMA user_version=" + std::to_string(userVersion);
        if (sqlite3_exec(db_.get(), probe.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK &&
            sqlite_recovery::KindOfSqliteCode(sqlite3_extended_errcode(db_.get())) != StoreErrorKind::Busy) {
            Fail("cannot write to the database");
        }
    }

    get_ = Prepare("SELECT value FROM kv WHERE key = ?1");
    // Compared as bytes, so a prefix holding LIKE's wild cards means itself.
    keys_ = Prepare("SELECT key FROM kv WHERE substr(CAST(key AS BLOB), 1, length(CAST(?1 AS BLOB))) = CAST(?1 AS BLOB) ORDER BY CAST(key AS BLOB)");
    set_ = Prepare("INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    delete_ = Prepare("DELETE FROM kv WHERE key = ?1");
    begin_ = Prepare("BEGIN IMMEDIATE");
    commit_ = Prepare("COMMIT");
    rollback_ = Prepare("ROLLBACK");
}

std::string SqliteStore::GetString(const std::string& key, const std::string& fallback) const {
    std::optional<std::string> found = Find(key);
    // Not a conditional expression: its common type is a const string, which copies the value.
    if (found) return std::move(*found);
    return fallback;
}

std::optional<std::string> SqliteStore::Find(const std::string& key) const {
    StatementUse use(get_.get());
    if (BindText(get_.get(), 1, key) != SQLITE_OK) Fail("cannot read key " + Quoted(key));
    const int stepped = sqlite3_step(get_.get());
    if (stepped == SQLITE_DONE) return std::nullopt;
    if (stepped != SQLITE_ROW) Fail("cannot read key " + Quoted(key));
    const auto* text = static_cast<const char*>(sqlite3_column_blob(get_.get(), 0));
    const int size = sqlite3_column_bytes(get_.get(), 0);
    return text == nullptr ? std::string() : std::string(text, static_cast<std::size_t>(size));
}

bool SqliteStore::HasKey(const std::string& key) const { return Find(key).has_value(); }

std::vector<std::string> SqliteStore::KeysStartingWith(const std::string& prefix) const {
    StatementUse use(keys_.get());
    if (BindText(keys_.get(), 1, prefix) != SQLITE_OK) Fail("cannot list keys starting with " + Quoted(prefix));
    std::vector<std::string> keys;
    for (int stepped = sqlite3_step(keys_.get()); stepped != SQLITE_DONE; stepped = sqlite3_step(keys_.get())) {
        if (stepped != SQLITE_ROW) Fail("cannot list keys starting with " + Quoted(prefix));
        const auto* text = static_cast<const char*>(sqlite3_column_blob(keys_.get(), 0));
        keys.emplace_back(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(keys_.get(), 0)));
    }
    return keys;
}

void SqliteStore::SetString(const std::string& key, const std::string& value) {
    const StoreEntry entry{key, value};
    SetStrings(std::span<const StoreEntry>(&entry, 1));
}

void SqliteStore::SetStrings(std::span<const StoreEntry> entries) {
    if (entries.empty()) return;
    const std::string doing = "cannot write " + std::string(entries.size() == 1 ? "key " : "keys ") + KeysOf(entries);
    Begin(doing);
    for (const auto& [key, value] : entries) {
        StatementUse use(set_.get());
        if (BindText(set_.get(), 1, key) != SQLITE_OK || BindText(set_.get(), 2, value) != SQLITE_OK) {
            RollBackAndFail(doing);
        }
        StepWrite(set_.get(), doing);
    }
    Commit(doing);
}

void SqliteStore::DeleteKey(const std::string& key) {
    const std::string doing = "cannot delete key " + Quoted(key);
    Begin(doing);
    StatementUse use(delete_.get());
    if (BindText(delete_.get(), 1, key) != SQLITE_OK) RollBackAndFail(doing);
    StepWrite(delete_.get(), doing);
    Commit(doing);
}

void SqliteStore::Begin(const std::string& doing) {
    StatementUse use(begin_.get());
    if (sqlite3_step(begin_.get()) != SQLITE_DONE) Fail(doing);
}

void SqliteStore::StepWrite(sqlite3_stmt* write, const std::string& doing) {
    if (sqlite3_step(write) != SQLITE_DONE) RollBackAndFail(doing);
}

void SqliteStore::Commit(const std::string& doing) {
    {
        StatementUse use(commit_.get());
        if (sqlite3_step(commit_.get()) != SQLITE_DONE) RollBackAndFail(doing);
    }
    // The commit is durable in the log already; folding it into the file and emptying the log
    // leaves nothing a damaged log could hide. A checkpoint that cannot run now (a reader of
    // another program holds the log) is no failed save: the next commit tries again.
    sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

void SqliteStore::RollBackAndFail(const std::string& doing) {
    // Keep SQLite's reason before the rollback replaces it.
    const std::string reason = doing + ": " + sqlite3_errmsg(db_.get());
    const StoreErrorKind kind = sqlite_recovery::KindOfSqliteCode(sqlite3_extended_errcode(db_.get()));
    if (sqlite3_get_autocommit(db_.get()) == 0) {
        StatementUse use(rollback_.get());
        sqlite3_step(rollback_.get());
    }
    throw StoreError(path_.string(), reason, kind);
}

void SqliteStore::Fail(const std::string& doing) const {
    throw StoreError(path_.string(), doing + ": " + sqlite3_errmsg(db_.get()),
                     sqlite_recovery::KindOfSqliteCode(sqlite3_extended_errcode(db_.get())));
}

void SqliteStore::Exec(const char* sql, const std::string& doing) {
    if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(doing);
}

SqliteStore::Statement SqliteStore::Prepare(const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        Fail(std::string("cannot prepare \"") + sql + "\"");
    }
    return Statement(raw);
}

}  // namespace hl
