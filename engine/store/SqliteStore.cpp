#include "engine/store/SqliteStore.h"

#include <sqlite3.h>

#include <system_error>

#include "engine/core/Log.h"

namespace hl {
namespace {

// Long enough to ride out another connection's checkpoint (a second copy of the game, a
// developer poking at the file by hand); short enough that a stuck lock surfaces as an error.
constexpr int kBusyTimeoutMs = 5000;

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

std::filesystem::path AbsolutePathOf(const std::filesystem::path& path) {
    if (path.empty()) throw StoreError("(empty path)", "no database path was given");
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) throw StoreError(path.string(), "cannot make the path absolute: " + error.message());
    return absolute;
}

}  // namespace

void SqliteStore::ConnectionCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void SqliteStore::StatementDeleter::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SqliteStore::SqliteStore(const std::filesystem::path& path)
    // Absolute, so a relative name starting with "file:" is never taken for an SQLite URI.
    : path_(AbsolutePathOf(path)) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(raw);  // even a failed open hands back a handle that must be closed
    if (opened != SQLITE_OK) {
        if (!db_) throw StoreError(path_.string(), "cannot open the database: out of memory");
        Fail("cannot open the database");
    }
    sqlite3_extended_result_codes(db_.get(), 1);

    // SQLite opens read-only without a word when the file is not writable; every save would then
    // fail later, after the player has already played.
    if (sqlite3_db_readonly(db_.get(), "main") == 1) throw StoreError(path_.string(), "the database file is read-only");

    // Reading the schema is the first thing that looks inside the file, and it only reads: a file
    // that is not a database is refused here, before anything could write to it.
    Exec("SELECT count(*) FROM sqlite_master", "cannot read the database");

    sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs);
    {
        Statement journal = Prepare("PRAGMA journal_mode=WAL");
        const int stepped = sqlite3_step(journal.get());
        if (stepped != SQLITE_ROW) Fail("cannot choose the journal mode");
        const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(journal.get(), 0));
        if (mode == nullptr || std::string(mode) != "wal") {
            // Some file systems cannot share memory for the write-ahead log; the rollback journal
            // keeps writes whole all the same, only slower.
            log::Info("store", path_.string() + ": write-ahead log unavailable, journal mode is " +
                                   (mode ? std::string(mode) : std::string("unknown")));
        }
    }
    // FULL syncs the log at every commit: a save that returned is on the disk.
    Exec("PRAGMA synchronous=FULL", "cannot set synchronous writes");
    Exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)",
         "cannot create the key-value table");
    // Writing user_version back unchanged is a real, committed write that changes nothing: a
    // database whose directory refuses the log and journal files fails here, at start-up, rather
    // than at the first save after an hour of play.
    {
        Statement version = Prepare("PRAGMA user_version");
        if (sqlite3_step(version.get()) != SQLITE_ROW) Fail("cannot read the database version");
        const int userVersion = sqlite3_column_int(version.get(), 0);
        version.reset();
        Exec(("PRAGMA user_version=" + std::to_string(userVersion)).c_str(), "cannot write to the database");
    }

    get_ = Prepare("SELECT value FROM kv WHERE key = ?1");
    set_ = Prepare("INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    delete_ = Prepare("DELETE FROM kv WHERE key = ?1");
    begin_ = Prepare("BEGIN IMMEDIATE");
    commit_ = Prepare("COMMIT");
    rollback_ = Prepare("ROLLBACK");
}

SqliteStore::~SqliteStore() = default;

std::string SqliteStore::GetString(const std::string& key, const std::string& fallback) const {
    std::optional<std::string> found = Find(key);
    return found ? std::move(*found) : fallback;
}

std::optional<std::string> SqliteStore::Find(const std::string& key) const {
    StatementUse use(get_.get());
    if (BindText(get_.get(), 1, key) != SQLITE_OK) Fail("cannot read key \"" + key + "\"");
    const int stepped = sqlite3_step(get_.get());
    if (stepped == SQLITE_DONE) return std::nullopt;
    if (stepped != SQLITE_ROW) Fail("cannot read key \"" + key + "\"");
    const auto* text = static_cast<const char*>(sqlite3_column_blob(get_.get(), 0));
    const int size = sqlite3_column_bytes(get_.get(), 0);
    return text == nullptr ? std::string() : std::string(text, static_cast<std::size_t>(size));
}

bool SqliteStore::HasKey(const std::string& key) const { return Find(key).has_value(); }

void SqliteStore::SetString(const std::string& key, const std::string& value) {
    StatementUse use(set_.get());
    if (BindText(set_.get(), 1, key) != SQLITE_OK || BindText(set_.get(), 2, value) != SQLITE_OK) {
        Fail("cannot write key \"" + key + "\"");
    }
    WriteInTransaction(set_.get(), "cannot write key \"" + key + "\"");
}

void SqliteStore::DeleteKey(const std::string& key) {
    StatementUse use(delete_.get());
    if (BindText(delete_.get(), 1, key) != SQLITE_OK) Fail("cannot delete key \"" + key + "\"");
    WriteInTransaction(delete_.get(), "cannot delete key \"" + key + "\"");
}

void SqliteStore::WriteInTransaction(sqlite3_stmt* write, const std::string& doing) {
    {
        StatementUse use(begin_.get());
        if (sqlite3_step(begin_.get()) != SQLITE_DONE) Fail(doing);
    }
    int stepped = sqlite3_step(write);
    if (stepped == SQLITE_DONE) {
        StatementUse use(commit_.get());
        stepped = sqlite3_step(commit_.get());
    }
    if (stepped == SQLITE_DONE) return;

    // Keep SQLite's reason before the rollback replaces it.
    const std::string reason = doing + ": " + sqlite3_errmsg(db_.get());
    if (sqlite3_get_autocommit(db_.get()) == 0) {
        StatementUse use(rollback_.get());
        sqlite3_step(rollback_.get());
    }
    throw StoreError(path_.string(), reason);
}

void SqliteStore::Fail(const std::string& doing) const {
    throw StoreError(path_.string(), doing + ": " + sqlite3_errmsg(db_.get()));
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
