#include "app/sdl/PlatformFolders.h"

#include <SDL.h>

namespace hl::sdl {

std::optional<std::filesystem::path> PreferenceFolder() {
    // No organisation: on a phone the folder is the app's own already, on a desktop it would be
    // one more level for nothing.
    char* path = SDL_GetPrefPath("", "hearthline");
    if (!path) return std::nullopt;
    std::filesystem::path folder(path);
    SDL_free(path);
    return folder;
}

std::optional<std::filesystem::path> PlatformSaveFolder() {
#if defined(__ANDROID__)
    return PreferenceFolder();
#else
    return std::nullopt;
#endif
}

}  // namespace hl::sdl
