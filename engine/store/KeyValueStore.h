#pragma once
// KeyValueStore: the device's persistent string-to-string store. A write is whole or absent:
// after a crash a key holds either its old or its new value.
//
// Keys and values are byte strings: any bytes, embedded NULs included, come back as written.
// Main thread only; implementations take no locks.
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace hl {

// A store that cannot be opened, read or written. what() reads "<where>: <reason>", where
// `where` is the database path (or the directory being prepared) and `reason` is the
// underlying library's or the operating system's own explanation.
class StoreError : public std::runtime_error {
public:
    StoreError(std::string where, std::string reason)
        : std::runtime_error(where + ": " + reason), where_(std::move(where)), reason_(std::move(reason)) {}
    const std::string& Where() const { return where_; }
    const std::string& Reason() const { return reason_; }

private:
    std::string where_;
    std::string reason_;
};

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    // The stored value, or `fallback` when the key is absent.
    virtual std::string GetString(const std::string& key, const std::string& fallback = "") const = 0;
    virtual std::optional<std::string> Find(const std::string& key) const = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    // Durable when it returns; throws StoreError when the write cannot be made.
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    // Removing an absent key is not an error. Throws StoreError when the write cannot be made.
    virtual void DeleteKey(const std::string& key) = 0;
};

}  // namespace hl
