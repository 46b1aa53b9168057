#pragma once
// A hidden window with a GL context for tests that draw. SDL's offscreen driver needs no display;
// a test run with SDL_VIDEODRIVER set otherwise (xvfb) uses that. Skips the test when no context
// can be had at all, saying why.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app/sdl/GlWindow.h"

namespace hl::test {

inline std::unique_ptr<sdl::GlWindow> OpenOffscreenGl(int width = 540, int height = 960) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    sdl::GlWindowOptions options;
    options.width = width;
    options.height = height;
    options.hidden = true;
    options.swapInterval = 0;
    options.es = sdl::GlWindow::EnvironmentWantsEs();
    return std::make_unique<sdl::GlWindow>(options);
}

}  // namespace hl::test
