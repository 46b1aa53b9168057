#include "engine/store/SqliteRecovery.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <set>

#include "engine/store/DatabaseFiles.h"
#include "engine/store/SqliteFileChecks.h"
#include "engine/store/SqlitePageSalvage.h"

namespace hl::sqlite_recovery {
namespace {

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

bool IsDamageCode(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

Statement Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return nullptr;
    }
    return Statement(raw);
}

std::string ColumnBytes(sqlite3_stmt* statement, int column) {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return bytes == nullptr ? std::string() : std::string(bytes, static_cast<std::size_t>(size));
}

// Every rowid of the table that can be reached, in order. A page that fails to read is stepped
// over by seeking past it with growing strides, so the rows after it are still found.
std::vector<sqlite3_int64> ReachableRowids(sqlite3* db, int& unreadableRuns) {
    std::vector<sqlite3_int64> rowids;
    Statement scan = Prepare(db, "SELECT rowid FROM kv NOT INDEXED WHERE rowid > ?1 ORDER BY rowid");
    if (!scan) {
        ++unreadableRuns;  // the schema names no readable kv table
        return rowids;
    }
    sqlite3_int64 after = std::numeric_limits<sqlite3_int64>::min();
    sqlite3_int64 stride = 1;
    bool failedHere = false;
    for (;;) {
        sqlite3_bind_int64(scan.get(), 1, after);
        int stepped = SQLITE_ROW;
        bool progressed = false;
        while ((stepped = sqlite3_step(scan.get())) == SQLITE_ROW) {
            after = sqlite3_column_int64(scan.get(), 0);
            rowids.push_back(after);
            progressed = true;
        }
        sqlite3_reset(scan.get());
        if (stepped == SQLITE_DONE) break;
        if (progressed) stride = 1;
        if (!failedHere || progressed) ++unreadableRuns;
        failedHere = true;
        if (after > std::numeric_limits<sqlite3_int64>::max() - stride) break;
        after += stride;
        if (stride > std::numeric_limits<sqlite3_int64>::max() / 2) break;
        stride *= 2;
    }
    return rowids;
}

Salvage SalvageRows(sqlite3* db);

// SalvageRows with the schema treated as editable: a schema row that names a page the cut file no
// longer has would refuse every statement, and so SQLite reads on past it. Nothing is written.
Salvage ReadTable(sqlite3* db) {
    int wasWritable = 0;
    sqlite3_db_config(db, SQLITE_DBCONFIG_WRITABLE_SCHEMA, -1, &wasWritable);
    sqlite3_db_config(db, SQLITE_DBCONFIG_WRITABLE_SCHEMA, 1, nullptr);
    Salvage salvage = SalvageRows(db);
    sqlite3_db_config(db, SQLITE_DBCONFIG_WRITABLE_SCHEMA, wasWritable, nullptr);
    return salvage;
}

// Well-formed UTF-8: no stray continuation byte, no overlong form, no surrogate, nothing past
// U+10FFFF. Every text the store writes is; a cut or mixed-up one seldom is.
bool IsUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t point = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            point = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            point = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            point = lead & 0x07;
        } else {
            return false;
        }
        if (text.size() - at < length) return false;
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0) != 0x80) return false;
            point = (point << 6) | (next & 0x3F);
        }
        const std::uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800
                                                                     : 0x10000;
        if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
        at += length;
    }
    return true;
}

// The database as SQLite sees it, its write-ahead log included; when SQLite cannot hand that
// over, the file's own bytes; empty when neither can be read.
std::string ImageOf(sqlite3* db) {
    int wasWritable = 0;
    sqlite3_db_config(db, SQLITE_DBCONFIG_WRITABLE_SCHEMA, -1, &wasWritable);
    sqlite3_db_config(db, SQLITE_DBCONFIG_WRITABLE_SCHEMA, 1, nullptr);
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(db, "main", &size, 0);
    sqlite3_db_config(db, SQLITE_DBCONFIG_WRITABLE_SCHEMA, wasWritable, nullptr);
    if (bytes != nullptr) {
        std::string image(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
        sqlite3_free(bytes);
        return image;
    }
    const char* file = sqlite3_db_filename(db, "main");
    if (file == nullptr || *file == '\0') return {};
    try {
        return database_files::ReadWhole(file);
    } catch (const StoreError&) {
        return {};
    }
}

const std::string* ValueOf(const std::vector<StoreEntry>& records, const std::string& key) {
    for (const auto& [found, value] : records)
        if (found == key) return &value;
    return nullptr;
}

// Fills in, from the raw scan of `image`, what the read of the table missed. A table that read
// whole is trusted for what it lacks too: a key missing from it was deleted (a new game removes
// the save), and a row of it left on a free page must not come back. Only a row on a page not
// known to be free overrides that: the table's b-tree lost it.
void AddRowsFoundOnPages(Salvage& salvage, std::string_view image) {
    const bool tableReadWhole = salvage.rowsUnreadable == 0;
    const sqlite_pages::PageScan scan = sqlite_pages::ScanPages(image);
    std::set<std::string> taken;
    for (const auto& [key, value] : salvage.records) taken.insert(key);

    std::vector<StoreEntry> added;
    std::vector<StoreEntry> olderVersions;  // (key, text), newest first within each key
    for (auto group = scan.rows.begin(); group != scan.rows.end();) {
        const auto end = std::find_if(group, scan.rows.end(), [&](const auto& row) { return row.key != group->key; });
        const std::string& key = group->key;
        std::vector<const sqlite_pages::FoundRow*> whole;
        for (auto row = group; row != end; ++row)
            if (IsUtf8(row->key) && IsUtf8(row->value)) whole.push_back(&*row);
        group = end;
        if (whole.empty()) continue;
        if (!taken.count(key)) {
            const auto newest = std::find_if(whole.begin(), whole.end(),
                                             [&](const auto* row) { return !tableReadWhole || !row->onFreePage; });
            if (newest == whole.end()) continue;
            added.emplace_back(key, (*newest)->value);
            taken.insert(key);
        }
        // Copies of copies would only multiply on every damage.
        if (key.find(kSalvagedInfix) != std::string::npos) continue;
        const std::string* chosen = ValueOf(salvage.records, key);
        if (chosen == nullptr) chosen = ValueOf(added, key);
        int kept = 0;
        for (const auto* row : whole) {
            if (kept == kMaxSalvagedVersions) break;
            if (chosen != nullptr && row->value == *chosen) continue;
            const StoreEntry version(key, row->value);
            if (std::find(olderVersions.begin(), olderVersions.end(), version) != olderVersions.end()) continue;
            olderVersions.push_back(version);
            ++kept;
        }
    }
    // A whole table that lacked nothing needs no copies of what it already has.
    if (tableReadWhole && added.empty()) return;
    std::string previousKey;
    int n = 0;
    for (auto& [key, text] : olderVersions) {
        if (key != previousKey) n = 0;
        previousKey = key;
        std::string name;
        do {
            name = key + std::string(kSalvagedInfix) + std::to_string(++n);
        } while (taken.count(name));
        taken.insert(name);
        added.emplace_back(std::move(name), std::move(text));
    }
    salvage.recordsFromPages = static_cast<int>(added.size());
    for (StoreEntry& entry : added) salvage.records.push_back(std::move(entry));
}

// What SQLite reads of a repaired copy of a damaged file's bytes.
Salvage ReadRepairedImage(std::string& image) {
    sqlite_files::RepairImage(image);
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr);
    Connection db(raw);
    Salvage nothing;
    nothing.rowsUnreadable = 1;
    if (opened != SQLITE_OK) return nothing;
    // The image outlives the connection (it is closed first, at the end of this scope) and is
    // only read.
    auto* bytes = reinterpret_cast<unsigned char*>(image.data());
    const auto size = static_cast<sqlite3_int64>(image.size());
    if (sqlite3_deserialize(db.get(), "main", bytes, size, size, SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
        return nothing;
    }
    return ReadTable(db.get());
}

}  // namespace

StoreErrorKind KindOfSqliteCode(int extendedCode) {
    switch (extendedCode & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return StoreErrorKind::Busy;
        case SQLITE_READONLY:
        case SQLITE_PERM: return StoreErrorKind::ReadOnly;
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_NOLFS: return StoreErrorKind::Io;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return StoreErrorKind::Damaged;
        default: return StoreErrorKind::Other;
    }
}

std::string DamageSeenBySqlite(sqlite3* db, const std::string& where) {
    auto failure = [&](const char* doing) -> std::string {
        const int code = sqlite3_extended_errcode(db);
        const std::string message = sqlite3_errmsg(db);
        if (IsDamageCode(code)) return "SQLite cannot read it: " + message;
        throw StoreError(where, std::string(doing) + ": " + message, KindOfSqliteCode(code));
    };
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return failure("cannot read the database");
    }
    // The full check, not the quick one: only it compares the key index with the table, and an
    // index that lost a key is exactly what makes a save look absent. At a few records it costs
    // no more than reading the file once.
    Statement check = Prepare(db, "PRAGMA integrity_check(5)");
    if (!check) return failure("cannot check the database");
    std::string problems;
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(check.get())) == SQLITE_ROW) {
        std::string line = ColumnBytes(check.get(), 0);
        if (line == "ok") return {};
        std::replace(line.begin(), line.end(), '\n', ' ');
        if (const std::string prefix = "*** in database main *** "; line.rfind(prefix, 0) == 0) line.erase(0, prefix.size());
        problems += (problems.empty() ? "" : "; ") + line;
    }
    if (stepped != SQLITE_DONE) return failure("cannot check the database");
    return problems.empty() ? std::string() : "SQLite finds it damaged: " + problems;
}

Salvage SalvageRecords(sqlite3* db) {
    Salvage salvage = ReadTable(db);
    AddRowsFoundOnPages(salvage, ImageOf(db));
    return salvage;
}

namespace {

Salvage SalvageRows(sqlite3* db) {
    Salvage salvage;
    const std::vector<sqlite3_int64> rowids = ReachableRowids(db, salvage.rowsUnreadable);
    Statement row = Prepare(db, "SELECT key, value FROM kv NOT INDEXED WHERE rowid = ?1");
    if (!row) return salvage;

    std::map<std::string, std::size_t> slotOfKey;
    std::vector<std::pair<sqlite3_int64, StoreEntry>> newest;
    for (const sqlite3_int64 rowid : rowids) {
        sqlite3_bind_int64(row.get(), 1, rowid);
        const int stepped = sqlite3_step(row.get());
        const bool readable = stepped == SQLITE_ROW && sqlite3_column_type(row.get(), 0) != SQLITE_NULL &&
                              sqlite3_column_type(row.get(), 1) != SQLITE_NULL;
        if (readable) {
            ++salvage.rowsRead;
            StoreEntry entry{ColumnBytes(row.get(), 0), ColumnBytes(row.get(), 1)};
            // Rowids come in increasing order, so a later row of the same key is the newer one.
            if (auto found = slotOfKey.find(entry.first); found != slotOfKey.end()) {
                newest[found->second] = {rowid, std::move(entry)};
            } else {
                slotOfKey.emplace(entry.first, newest.size());
                newest.emplace_back(rowid, std::move(entry));
            }
        } else {
            ++salvage.rowsUnreadable;
        }
        sqlite3_reset(row.get());
    }
    std::sort(newest.begin(), newest.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [rowid, entry] : newest) salvage.records.push_back(std::move(entry));
    return salvage;
}

}  // namespace

Salvage SalvageImage(std::string image) {
    // The raw scan reads the bytes as they were: the repair pads a cut page with zeros, which
    // would make a cut text look whole, and may guess the page size from a damaged first page.
    const std::size_t size = image.size();
    const std::string header = image.substr(0, sqlite_files::kHeaderSize);
    Salvage salvage = ReadRepairedImage(image);
    image.resize(size);
    image.replace(0, header.size(), header);
    AddRowsFoundOnPages(salvage, image);
    return salvage;
}

void WriteFreshDatabase(const std::filesystem::path& file, const std::vector<StoreEntry>& records) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(file.c_str(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    Connection db(raw);
    auto fail = [&]() {
        const int code = db ? sqlite3_extended_errcode(db.get()) : SQLITE_NOMEM;
        const std::string message = db ? sqlite3_errmsg(db.get()) : "out of memory";
        throw StoreError(file.string(), "cannot write the rebuilt database: " + message, KindOfSqliteCode(code));
    };
    if (opened != SQLITE_OK) fail();
    for (const char* sql : {"PRAGMA synchronous=FULL", "BEGIN IMMEDIATE", kCreateTableSql}) {
        if (sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail();
    }
    Statement insert = Prepare(db.get(), "INSERT INTO kv (key, value) VALUES (?1, ?2)");
    if (!insert) fail();
    for (const auto& [key, value] : records) {
        sqlite3_bind_text64(insert.get(), 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_text64(insert.get(), 2, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
        const int stepped = sqlite3_step(insert.get());
        sqlite3_reset(insert.get());
        sqlite3_clear_bindings(insert.get());
        if (stepped != SQLITE_DONE) fail();
    }
    insert.reset();
    if (sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) fail();
    if (sqlite3_close(db.get()) != SQLITE_OK) fail();
    static_cast<void>(db.release());  // closed just above: the guard only lets go of it
}

}  // namespace hl::sqlite_recovery
