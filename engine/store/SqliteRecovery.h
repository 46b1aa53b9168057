#pragma once
// What the store does with a database that SQLite opened but that is damaged: finding the damage
// SQLite itself can see, reading every record that is still readable, and writing those records
// into a new database file. The file-level checks are in SqliteFileChecks, the copies and renames
// in DatabaseFiles; SqliteStore puts them together.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/KeyValueStore.h"

struct sqlite3;

namespace hl::sqlite_recovery {

inline constexpr const char* kCreateTableSql =
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)";

StoreErrorKind KindOfSqliteCode(int extendedCode);

// What SQLite finds wrong when it reads the schema and checks every page, and the key index
// against the table; empty when nothing is. Throws StoreError (naming `where`) when the check
// itself cannot run for a reason that is not damage: a lock, an I/O error.
std::string DamageSeenBySqlite(sqlite3* db, const std::string& where);

// Older versions of a key found on the pages by the raw scan are kept as well, under
// "<key>.salvaged.<n>" (n from 1, newest first, the first numbers not taken): which of them still
// reads is for the reader of the text to tell, not the store.
inline constexpr std::string_view kSalvagedInfix = ".salvaged.";
inline constexpr int kMaxSalvagedVersions = 8;

struct Salvage {
    std::vector<StoreEntry> records;  // the newest readable row of each key, in the order written
    int rowsRead = 0;                 // readable rows, older duplicates of a key among them
    int rowsUnreadable = 0;           // rows (or runs of rows) that could not be read
    int recordsFromPages = 0;         // of `records`, those the raw scan of the pages found
};

// Reads the kv table without its index, row by row, so a bad page costs only the rows on it.
// When a key has several rows (an index that lost a key lets a second one be written), the one
// with the highest rowid is the newest. When that read is incomplete (a row or page it cannot
// read, or keys that only the pages hold), the database's pages are scanned raw (see
// SqlitePageSalvage) and each key the read missed takes the newest whole text found for it.
// Never throws: what cannot be read is counted.
Salvage SalvageRecords(sqlite3* db);

// The same on a damaged file's bytes: read through a repaired in-memory copy of them (see
// sqlite_files::RepairImage), and scanned raw as they are.
Salvage SalvageImage(std::string image);

// Writes a new database at `file` (a name that must be free) holding `records`, synced.
// Throws StoreError naming the file.
void WriteFreshDatabase(const std::filesystem::path& file, const std::vector<StoreEntry>& records);

}  // namespace hl::sqlite_recovery
