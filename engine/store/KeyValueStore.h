#pragma once
// KeyValueStore: the device's persistent string-to-string store. A write is whole or absent:
// after a crash a key holds either its old or its new value.
#include <optional>
#include <string>

namespace hl {

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    // The stored value, or `fallback` when the key is absent.
    virtual std::string GetString(const std::string& key, const std::string& fallback = "") const = 0;
    virtual std::optional<std::string> Find(const std::string& key) const = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    // Durable when it returns; throws StoreError when the write cannot be made.
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
};

}  // namespace hl
