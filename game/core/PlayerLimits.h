#pragma once
// Limits that no real camp comes near. The save reader caps what it reads to them, and the game's
// own rules stop at them, so that the game never writes a value its loader would have to cap.
#include <cstddef>

namespace hl::game {

inline constexpr std::size_t kMaxSaveTextBytes = 16u * 1024u * 1024u;
inline constexpr std::size_t kMaxSavedListLength = 10'000;
inline constexpr std::size_t kMaxSavedSurvivors = 1'000;
inline constexpr int kMaxSavedMagnitude = 1'000'000'000;  // any saved integer, either sign
inline constexpr int kMaxWorldEtap = 10'000;
inline constexpr int kMaxTechnologyLevel = 10'000;

}  // namespace hl::game
