#pragma once
// SqliteStore: the KeyValueStore kept in one SQLite database file.
//
// Every write (SetString, SetStrings, DeleteKey) is its own transaction, committed with a full
// sync before the call returns, so a power cut or a killed process leaves each key with its old
// or its new value, never a mix. Each commit is then folded into the database file and the
// write-ahead log emptied, so a log damaged later holds nothing that is not also in the file. Saves are rare and phones lose power without warning, so
// durability wins over write speed here.
//
// Opening checks the file and repairs what it can, and never loses a file:
//   - a directory, a symbolic link or another odd entry where the database file belongs (or a
//     log or journal file left without its database) is moved aside under a timed name, and a
//     new database starts; nothing is written through a symbolic link;
//   - a database that is damaged (cut short, a broken header, pages or a key index that SQLite
//     finds damaged, a write-ahead log beside it with a broken header or a damaged frame before
//     its last commit, or a file that is not a database at all)
//     is copied aside with its log files under "<file>.damaged-<UTC time>", every record that can
//     still be read (the newest row of each key) is written into a new file built beside it,
//     and that file is renamed into place;
// each in one "[store]" log line saying what was wrong, where the original is and how many records
// were kept. A database that is read-only, a path that cannot be opened, or a damaged database
// whose copy cannot be made throws StoreError, and the file is left as it was found.
//
// A lock held by another connection is waited for a few milliseconds at most, so it never
// stalls a frame: the write throws StoreError of kind Busy and can be tried again later.
//
// One thread at a time (see KeyValueStore.h): the connection and its statements are used without
// locks, and may pass from one thread to another between calls. Not copyable or movable: the
// prepared statements belong to this connection.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/store/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace hl {

class SqliteStore final : public KeyValueStore {
public:
    // Opens the database at `path`, creating the file (not its directory) when it is missing, and
    // checks it as described above. Throws StoreError naming the path and the reason.
    explicit SqliteStore(const std::filesystem::path& path);
    ~SqliteStore() override;  // closes the connection; the data is already on disk
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // Reads throw StoreError only when the database itself fails (a lock, an I/O error), never
    // for an absent key.
    std::string GetString(const std::string& key, const std::string& fallback = "") const override;
    std::optional<std::string> Find(const std::string& key) const override;
    bool HasKey(const std::string& key) const override;
    std::vector<std::string> KeysStartingWith(const std::string& prefix) const override;
    void SetString(const std::string& key, const std::string& value) override;
    void SetStrings(std::span<const StoreEntry> entries) override;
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

    // Moves entries that cannot belong to a database file aside; one log line when it does.
    void SetAsideOddEntries();
    // An empty database file with nothing but a journal or an empty log beside it (a first start
    // killed before its first commit) goes, so that the new one is made in its place untold.
    void ForgetAnUnfinishedFirstStart();
    // Opens the connection, refusing a read-only file.
    void Connect();
    // Where the records of a damaged database are read from.
    enum class ReadFrom {
        Sqlite,  // SQLite reads the file in place
        Image,   // the file is too broken for that: a repaired copy of its bytes
        Log,     // the log is damaged: the file's bytes with every commit of the log laid over them
    };
    // What is wrong with the open database, or empty, and where its records are read from.
    std::string FindDamage(ReadFrom& from);
    // Copies the damaged database aside (with the companions that held something before it was
    // opened), rebuilds it from its readable records and reconnects.
    void Rebuild(const std::string& problem, ReadFrom from, const std::vector<std::filesystem::path>& companionsFound);
    // Journal mode, sync level, the table, a first write, the statements.
    void Configure();

    // Throws StoreError with SQLite's current message and error kind for this connection.
    [[noreturn]] void Fail(const std::string& doing) const;
    void Exec(const char* sql, const std::string& doing);
    Statement Prepare(const char* sql);
    void Begin(const std::string& doing);
    // Steps one bound write statement inside the open transaction.
    void StepWrite(sqlite3_stmt* write, const std::string& doing);
    void Commit(const std::string& doing);
    // Rolls the open transaction back and throws with the reason SQLite gave before it.
    [[noreturn]] void RollBackAndFail(const std::string& doing);

    std::filesystem::path path_;
    // Declared before the statements so it is closed after they are finalized.
    std::unique_ptr<sqlite3, ConnectionCloser> db_;
    Statement get_;
    Statement keys_;
    Statement set_;
    Statement delete_;
    Statement begin_;
    Statement commit_;
    Statement rollback_;
};

}  // namespace hl
