/*
 * Keeps the entries in one sorted map, which gives prefix queries their byte order. The writing
 * methods pass through ThrowIfFailing before they touch the map, so a refused write leaves it as
 * it was.
 */
#include "engine/store/MemoryStore.h"

namespace hl {

std::string MemoryStore::GetString(const std::string& key, const std::string& fallback) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? fallback : it->second;
}

std::optional<std::string> MemoryStore::Find(const std::string& key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> MemoryStore::KeysStartingWith(const std::string& prefix) const {
    std::vector<std::string> keys;
    // Keys sharing a prefix are adjacent, so the scan starts at the first key not below it and
    // stops at the first mismatch: for "a" among "a", "ab", "b" it ends at "b". An empty prefix
    // matches every key.
    for (auto it = entries_.lower_bound(prefix); it != entries_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
        keys.push_back(it->first);
    return keys;
}

bool MemoryStore::HasKey(const std::string& key) const { return entries_.contains(key); }

void MemoryStore::SetString(const std::string& key, const std::string& value) {
    ThrowIfFailing(key);
    entries_.insert_or_assign(key, value);
}

void MemoryStore::SetStrings(std::span<const StoreEntry> entries) {
    // Checking in a separate pass keeps the batch whole, and an empty batch never throws.
    for (const auto& [key, value] : entries) ThrowIfFailing(key);
    for (const auto& [key, value] : entries) entries_.insert_or_assign(key, value);
}

void MemoryStore::DeleteKey(const std::string& key) {
    ThrowIfFailing(key);
    entries_.erase(key);
}

void MemoryStore::ThrowIfFailing(const std::string& key) const {
    if (failWrites_) {
        throw StoreError("memory store", "write of key \"" + key + "\" refused (failing writes are on)",
                         StoreErrorKind::Other);
    }
}

}  // namespace hl
