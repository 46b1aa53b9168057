#pragma once
// Backup keys: a save that is about to be set aside (unreadable, replaced by an import, or
// dropped for a new game) is first copied to "<saveKey>.<reason>.<UTC time>", with "-2", "-3"...
// appended when that key is already taken, so no save is ever overwritten by another.
//
// The save before the newest one is kept under "<saveKey>.previous" (see PlayerStorage).
#include <chrono>
#include <string>
#include <string_view>

#include "engine/store/KeyValueStore.h"

namespace hl::game {

// "<saveKey>.previous": the generation the game falls back to when the newest save cannot be read.
std::string PreviousSaveKey(std::string_view saveKey);
// "<saveKey>.older": a generation from at least this much play before the newest (see
// SaveWriterThread), the last one to fall back to.
std::string OlderSaveKey(std::string_view saveKey);
inline constexpr double kOlderGenerationPlaySeconds = 600.0;

std::string FreeBackupKey(const hl::KeyValueStore& store, std::string_view saveKey, std::string_view reason,
                          std::chrono::system_clock::time_point now);

}  // namespace hl::game
