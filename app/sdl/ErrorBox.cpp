#include "app/sdl/ErrorBox.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"

namespace hl::sdl {

std::string WrapForBox(const std::string& text, std::size_t width) {
    std::string out;
    std::size_t column = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\n') {
            out += '\n';
            column = 0;
            ++i;
            continue;
        }
        const std::size_t end = text.find_first_of(" \n", i);
        const std::string word = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
        if (column > 0 && column + 1 + word.size() > width) {
            out += '\n';
            column = 0;
        } else if (column > 0) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        i = end == std::string::npos ? text.size() : (text[end] == ' ' ? end + 1 : end);
    }
    return out;
}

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
    // SDL's box on X11 breaks lines only where the text does; a long reason would run off the screen.
    const std::string wrapped = WrapForBox(text, 72);
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Hearthline", wrapped.c_str(), parent) == 0) return true;
    log::Info("window", std::string("no message box could show: ") + SDL_GetError());
    return false;
}

}  // namespace hl::sdl
