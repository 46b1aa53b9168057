#pragma once
// KeyValueStore: the device's persistent string-to-string store. A write is whole or absent:
// after a crash a key holds either its old or its new value.
//
// Keys and values are byte strings: any bytes, embedded NULs included, come back as written.
// One thread at a time; implementations take no locks. The game's saves are written on the save
// writer thread (game/player/SaveWriterThread.h), which makes every write while it exists; the
// game reads (the load at start-up) only while no write is in flight, and the save tools
// (--export-save and the rest) run in a process of their own, with no game running.
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hl {

// Why a store operation failed, so a caller can tell "not now" (Busy: another connection holds
// the database; the same call may go through later) from "never" (the rest).
enum class StoreErrorKind {
    Busy,      // locked by another connection
    ReadOnly,  // the file, its directory or the file system refuses writes
    Io,        // the operating system failed to read or write (a full disk among them)
    Damaged,   // the file is not a database, or not a whole one
    Other,
};

// "the database is locked", "the database is read-only", ...: for messages.
std::string_view DescribeStoreErrorKind(StoreErrorKind kind);

// A store that cannot be opened, read or written. what() reads "<where>: <reason>", where
// `where` is the database path (or the directory being prepared) and `reason` is the
// underlying library's or the operating system's own explanation.
class StoreError : public std::runtime_error {
public:
    StoreError(std::string where, std::string reason, StoreErrorKind kind = StoreErrorKind::Other)
        : std::runtime_error(where + ": " + reason), where_(std::move(where)), reason_(std::move(reason)), kind_(kind) {}
    const std::string& Where() const { return where_; }
    const std::string& Reason() const { return reason_; }
    StoreErrorKind Kind() const { return kind_; }
    // True when trying again later may work.
    bool IsTemporary() const { return kind_ == StoreErrorKind::Busy; }

private:
    std::string where_;
    std::string reason_;
    StoreErrorKind kind_;
};

using StoreEntry = std::pair<std::string, std::string>;

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    // The stored value, or `fallback` when the key is absent.
    virtual std::string GetString(const std::string& key, const std::string& fallback = "") const = 0;
    virtual std::optional<std::string> Find(const std::string& key) const = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    // Every key that starts with `prefix`, in byte order.
    virtual std::vector<std::string> KeysStartingWith(const std::string& prefix) const = 0;
    // Durable when it returns; throws StoreError when the write cannot be made.
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    // Writes every entry or none of them, durable when it returns: after a crash either all keys
    // hold their new values or all their old ones. A key named twice gets its last value.
    // Throws StoreError (and changes nothing) when the write cannot be made.
    virtual void SetStrings(std::span<const StoreEntry> entries) = 0;
    // Removing an absent key is not an error. Throws StoreError when the write cannot be made.
    virtual void DeleteKey(const std::string& key) = 0;
};

}  // namespace hl
