#include "app/sdl/ErrorBox.h"

#include <SDL.h>

#include <cstdlib>

namespace hl::sdl {

bool ShowErrorBox(const std::string& text, SDL_Window* parent) {
    // SDL would try to reach a display server that is not there; with neither variable set no box
    // can show, and asking costs a wait on some systems.
    if (!parent && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Hearthline", text.c_str(), parent) == 0;
}

}  // namespace hl::sdl
