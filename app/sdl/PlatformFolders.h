#pragma once
// The save folder a platform gives an app when it has its own rule for it. A desktop has none
// here (SaveDirectory follows the XDG rules); a phone keeps an app's files in its private internal
// storage, which only SDL_GetPrefPath knows, kept across updates and removed with the app.
#include <filesystem>
#include <optional>

namespace hl::sdl {

std::optional<std::filesystem::path> PlatformSaveFolder();

// SDL's preference folder for the game, made if it is missing; nothing when SDL cannot give one.
std::optional<std::filesystem::path> PreferenceFolder();

}  // namespace hl::sdl
