#pragma once
// SqliteStore: the KeyValueStore kept in one SQLite database file.
//
// Every SetString and DeleteKey is its own transaction, committed with a full sync before the call
// returns, so a power cut or a killed process leaves each key with its old or its new value,
// never a mix. Saves are rare and phones lose power without warning, so durability wins over
// write speed here.
//
// Opening never starts over silently: a path that cannot be opened, a file that is not a
// database, or a database that cannot be written throws StoreError from the constructor and the
// file is left as it was found. The player's progress is in that file; replacing it with an
// empty store would lose it.
//
// Main thread only. Not copyable or movable: the prepared statements belong to this connection.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/store/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace hl {

class SqliteStore final : public KeyValueStore {
public:
    // Opens the database at `path`, creating the file (not its directory) when it is missing.
    // Throws StoreError naming the path and SQLite's reason.
    explicit SqliteStore(const std::filesystem::path& path);
    ~SqliteStore() override;  // closes the connection; the data is already on disk
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // Reads throw StoreError only when the database itself fails (an I/O error), never for an
    // absent key.
    std::string GetString(const std::string& key, const std::string& fallback = "") const override;
    std::optional<std::string> Find(const std::string& key) const override;
    bool HasKey(const std::string& key) const override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;

    // The absolute path the database was opened at.
    const std::filesystem::path& Path() const { return path_; }

private:
    struct ConnectionCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    // Throws StoreError with SQLite's current message for this connection.
    [[noreturn]] void Fail(const std::string& doing) const;
    void Exec(const char* sql, const std::string& doing);
    Statement Prepare(const char* sql);
    // Runs `write` (one bound, stepped statement) inside its own immediate transaction.
    void WriteInTransaction(sqlite3_stmt* write, const std::string& doing);

    std::filesystem::path path_;
    // Declared before the statements so it is closed after they are finalized.
    std::unique_ptr<sqlite3, ConnectionCloser> db_;
    Statement get_;
    Statement set_;
    Statement delete_;
    Statement begin_;
    Statement commit_;
    Statement rollback_;
};

}  // namespace hl
