/*
 * Keeps the pairs in a map and gives tests two switches that make reads or writes throw
 * hl::StoreError. GetString and HasKey go through Find, so a failing read reaches them from there.
 * Writes and deletes pass ThrowIfFailing before they touch the map, so a call that throws leaves
 * the pairs and the write counter unchanged.
 */
#pragma once
// An in-memory key-value store for tests, which can be told to fail its reads or writes the way
// the device's database fails them.
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/store/KeyValueStore.h"

namespace hl::game::testing {

class FakeKeyValueStore final : public hl::KeyValueStore {
public:
    std::map<std::string, std::string> values;
    bool failReads = false;
    bool failWrites = false;
    // What a failing write reports: locked ("not now") by default.
    hl::StoreErrorKind writeFailure = hl::StoreErrorKind::Busy;
    // Goes up by one per successful SetString or SetStrings call, so a batch of three entries adds
    // 1; DeleteKey adds nothing.
    int writes = 0;  // transactions that changed something

    // The fallback stands in for a missing key only; a failing read throws instead.
    std::string GetString(const std::string& key, const std::string& fallback = "") const override {
        auto found = Find(key);
        return found ? *found : fallback;
    }
    std::optional<std::string> Find(const std::string& key) const override {
        if (failReads) throw hl::StoreError("fake store", "cannot read key \"" + key + "\": disk I/O error", hl::StoreErrorKind::Io);
        auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    bool HasKey(const std::string& key) const override { return Find(key).has_value(); }
    void SetString(const std::string& key, const std::string& value) override {
        ThrowIfFailing(key);
        ++writes;
        values[key] = value;
    }
    void SetStrings(std::span<const hl::StoreEntry> entries) override {
        // Every entry is checked before the first is stored, so a batch goes in whole or not at
        // all.
        for (const auto& [key, value] : entries) ThrowIfFailing(key);
        ++writes;
        for (const auto& [key, value] : entries) values[key] = value;
    }
    void DeleteKey(const std::string& key) override {
        ThrowIfFailing(key);
        values.erase(key);
    }

    std::vector<std::string> KeysStartingWith(const std::string& prefix) const override {
        if (failReads) throw hl::StoreError("fake store", "cannot list keys: disk I/O error", hl::StoreErrorKind::Io);
        std::vector<std::string> keys;
        // Searching with rfind from position 0 can match only at the start, which makes this a
        // prefix test; keys come out in the map's sorted order.
        for (const auto& [key, value] : values)
            if (key.rfind(prefix, 0) == 0) keys.push_back(key);
        return keys;
    }

private:
    void ThrowIfFailing(const std::string& key) const {
        if (!failWrites) return;
        const char* reason = writeFailure == hl::StoreErrorKind::Busy       ? "database is locked"
                             : writeFailure == hl::StoreErrorKind::ReadOnly ? "attempt to write a readonly database"
                                                                            : "disk I/O error";
        throw hl::StoreError("fake store", "cannot write key \"" + key + "\": " + reason, writeFailure);
    }
};

}  // namespace hl::game::testing
