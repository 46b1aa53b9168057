#pragma once
// MemoryStore: a KeyValueStore that lives in memory, for tests and headless runs that must not
// touch the disk. It can be told to refuse writes, so callers' handling of a failed save can be
// exercised without breaking a real database.
#include <map>
#include <optional>
#include <string>

#include "engine/store/KeyValueStore.h"

namespace hl {

class MemoryStore final : public KeyValueStore {
public:
    std::string GetString(const std::string& key, const std::string& fallback = "") const override;
    std::optional<std::string> Find(const std::string& key) const override;
    bool HasKey(const std::string& key) const override;
    std::vector<std::string> KeysStartingWith(const std::string& prefix) const override;
    // All three throw StoreError (and change nothing) while failing writes are switched on.
    void SetString(const std::string& key, const std::string& value) override;
    void SetStrings(std::span<const StoreEntry> entries) override;
    void DeleteKey(const std::string& key) override;

    // While true, every write throws StoreError; reads keep working.
    void SetFailWrites(bool fail) { failWrites_ = fail; }
    bool FailWrites() const { return failWrites_; }

private:
    void ThrowIfFailing(const std::string& key) const;

    std::map<std::string, std::string> entries_;
    bool failWrites_ = false;
};

}  // namespace hl
