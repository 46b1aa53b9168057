/*
 * Derives the store keys for copies of a save by adding suffixes to its own key; nothing is
 * written here.
 */
#include "game/player/SaveBackup.h"

#include "game/player/JsonDateTime.h"

namespace hl::game {

std::string PreviousSaveKey(std::string_view saveKey) { return std::string(saveKey) + ".previous"; }

std::string OlderSaveKey(std::string_view saveKey) { return std::string(saveKey) + ".older"; }

std::string FreeBackupKey(const hl::KeyValueStore& store, std::string_view saveKey, std::string_view reason,
                          std::chrono::system_clock::time_point now) {
    std::string base = std::string(saveKey) + "." + std::string(reason) + "." + FormatUtc(now);
    std::string key = base;
    // The key is not claimed here: until the caller writes it, the same arguments give the same
    // key.
    for (int n = 2; store.HasKey(key); ++n) key = base + "-" + std::to_string(n);
    return key;
}

}  // namespace hl::game
