#pragma once
// GlWindow: an SDL window with an OpenGL context made current and the loader set up.
//
// Desktop GL 3.3 core by default; with HEARTHLINE_GL=es (or `es` in the options) an OpenGL ES 3.0
// context, which is what phones give and what checks that the renderer keeps to that subset
// (on Mesa, also set MESA_GLES_VERSION_OVERRIDE=3.0 for a strict 3.0 context).
// Under SDL_VIDEODRIVER=offscreen there is no visible window but the context draws all the same,
// which is how screenshots are taken on machines without a display.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct SDL_Window;

namespace hl::sdl {

class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A rectangle in window units: a screen's usable area (less panels and docks), or a window.
struct ScreenArea {
    int x = 0, y = 0, w = 0, h = 0;
};

struct GlWindowOptions {
    std::string title = "Hearthline";
    int width = 540;  // window units (points on a high-DPI screen)
    int height = 960;
    bool resizable = true;
    bool hidden = false;   // tests draw without showing anything
    bool es = false;       // ask for OpenGL ES 3.0 instead of desktop 3.3 core
    int swapInterval = 1;  // 1: vsync, 0: none
    // SDL falls back to its offscreen or dummy video driver by itself when there is no display; a
    // game window nobody can see is a failure unless a picture is all that is wanted (or the
    // environment named the driver).
    bool allowVirtualDisplay = true;
    // Chooses the window's place and size once the screens' usable areas are known; unset, the
    // window opens centred at width x height.
    std::function<ScreenArea(const std::vector<ScreenArea>& usable)> place;
};

class GlWindow {
public:
    // Initialises SDL's video (if it is not yet) and opens the window. Throws WindowError with
    // SDL's reason when there is no display or no usable GL.
    explicit GlWindow(const GlWindowOptions& options);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    SDL_Window* handle() const { return window_; }
    // Pixels of the drawable (larger than the window size on a high-DPI screen).
    Vec2 DrawableSize() const;
    // The window's size in window units.
    Vec2 WindowSize() const;
    void Swap();
    // The window's place and size, in window units; while fullscreen, the window it was before.
    ScreenArea Placement() const;
    bool Fullscreen() const;
    // Fullscreen at the desktop's resolution, or back to the window it was.
    void ToggleFullscreen();
    // The window's icon from a PNG file; false (and no icon) when it does not read.
    bool SetIcon(const std::string& pngFile);
    // The screens' usable areas; needs SDL's video, which a GlWindow keeps open.
    static std::vector<ScreenArea> UsableAreas();
    // Whether SDL's video runs on a driver that shows nothing (offscreen, dummy).
    static bool VirtualDisplay();
    bool IsEs() const { return es_; }
    // The GL_VERSION and GL_RENDERER strings, for the one start-up line.
    std::string Describe() const;

    // Whether the environment asks for an ES context (HEARTHLINE_GL=es); always on Android.
    static bool EnvironmentWantsEs();

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool es_ = false;
    bool ownsVideo_ = false;
    ScreenArea windowed_;  // where the window was before it went fullscreen
};

}  // namespace hl::sdl
