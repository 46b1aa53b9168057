#pragma once
// An in-memory key-value store for tests, which can be told to fail its reads or writes.
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/store/KeyValueStore.h"

namespace hl::game::testing {

class FakeKeyValueStore final : public hl::KeyValueStore {
public:
    std::map<std::string, std::string> values;
    bool failReads = false;
    bool failWrites = false;
    int writes = 0;

    std::string GetString(const std::string& key, const std::string& fallback = "") const override {
        auto found = Find(key);
        return found ? *found : fallback;
    }
    std::optional<std::string> Find(const std::string& key) const override {
        if (failReads) throw std::runtime_error("disk I/O error");
        auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    bool HasKey(const std::string& key) const override { return Find(key).has_value(); }
    void SetString(const std::string& key, const std::string& value) override {
        if (failWrites) throw std::runtime_error("database is locked");
        ++writes;
        values[key] = value;
    }
    void DeleteKey(const std::string& key) override {
        if (failWrites) throw std::runtime_error("database is locked");
        values.erase(key);
    }

    // Keys starting with `prefix`, in order.
    std::vector<std::string> KeysStartingWith(const std::string& prefix) const {
        std::vector<std::string> keys;
        for (const auto& [key, value] : values)
            if (key.rfind(prefix, 0) == 0) keys.push_back(key);
        return keys;
    }
};

}  // namespace hl::game::testing
