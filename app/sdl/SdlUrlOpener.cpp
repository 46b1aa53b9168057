/*
 * Checks a link first and calls the launcher only when no reason to refuse it was found, so a
 * launcher given by a test sees the same checked links as SDL would.
 */
#include "app/sdl/SdlUrlOpener.h"

#include <SDL.h>

#include <utility>

#include "app/sdl/UrlCheck.h"
#include "engine/core/Log.h"

namespace hl::sdl {

SdlUrlOpener::SdlUrlOpener()
    : SdlUrlOpener([](const std::string& url) {
          if (SDL_OpenURL(url.c_str()) == 0) return true;
          log::Info("url", "could not open " + PrintableUrl(url) + ": " + SDL_GetError());
          return false;
      }) {}

SdlUrlOpener::SdlUrlOpener(Launcher launcher) : launcher_(std::move(launcher)) {}

bool SdlUrlOpener::Open(const std::string& url) {
    if (auto why = WhyUrlRefused(url)) {
        log::Info("url", "refused \"" + PrintableUrl(url) + "\": " + *why);
        return false;
    }
    return launcher_(url);
}

}  // namespace hl::sdl
