#include "app/sdl/ErrorBox.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"

namespace hl::sdl {

bool ShowErrorBox(const std::string& text, SDL_Window* parent) {
    // SDL would try to reach a display server that is not there; with neither variable set no box
    // can show, and asking costs a wait on some systems.
    if (!parent && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
    // A run on SDL's offscreen or dummy driver was asked to show nothing (tests, pictures): a box
    // would wait for a click nobody makes.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return false;
    if (const char* asked = std::getenv("SDL_VIDEODRIVER");
        asked && (std::strcmp(asked, "offscreen") == 0 || std::strcmp(asked, "dummy") == 0))
        return false;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Hearthline", text.c_str(), parent) == 0) return true;
    log::Info("window", std::string("no message box could show: ") + SDL_GetError());
    return false;
}

}  // namespace hl::sdl
