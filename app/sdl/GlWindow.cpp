/*
 * Opens an SDL window with a GL context and answers for its size, place and driver. The
 * constructor takes video, window, context and GL functions in that order, each needing the one
 * before. A step that fails gives back what the earlier ones took before it throws, because the
 * destructor does not run for an object whose constructor threw. Switching to fullscreen and back
 * goes through windowed_, which Placement also answers from meanwhile.
 */
#include "app/sdl/GlWindow.h"

#include <SDL.h>

#include <stb_image.h>

#include <cstdlib>
#include <cstring>

#include "app/gl/GlApi.h"
#include "app/sdl/FrameHeap.h"

namespace hl::sdl {
namespace {

// Build the text before any clean-up: later SDL calls may replace the message SDL_GetError holds.
std::string SdlReason(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

}  // namespace

bool GlWindow::EnvironmentWantsEs() {
#if defined(__ANDROID__)
    return true;  // a phone has no desktop GL
#endif
    // Only the exact lower-case "es" counts; unset or any other value means desktop GL.
    const char* api = std::getenv("HEARTHLINE_GL");
    return api && std::strcmp(api, "es") == 0;
}

GlWindow::GlWindow(const GlWindowOptions& options) : es_(options.es) {
    KeepFreedHeapForFrames();
    // Video that was already running belongs to other code, so ownsVideo_ stays false and neither
    // a failure here nor the destructor shuts it down.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw WindowError(SdlReason("no display for a window"));
        ownsVideo_ = true;
    }
    // SDL picks its driver during initialisation, so this can be asked only now.
    if (!options.allowVirtualDisplay && VirtualDisplay()) {
        if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw WindowError("no display for a window (neither DISPLAY nor WAYLAND_DISPLAY leads to one)");
    }
    ScreenArea at{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED), options.width,
                  options.height};
    // The callback's answer replaces the size as well as the position.
    if (options.place) at = options.place(UsableAreas());
    // SDL reads these attributes when it creates the window and context; set later, they would not
    // affect this one.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es_ ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es_ ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window_ = SDL_CreateWindow(options.title.c_str(), at.x, at.y, at.w, at.h, flags);
    if (!window_) {
        std::string reason = SdlReason("the window could not be opened");
        if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw WindowError(reason);
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        std::string reason = SdlReason(es_ ? "no OpenGL ES 3.0 context" : "no OpenGL 3.3 core context");
        SDL_DestroyWindow(window_);
        if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw WindowError(reason);
    }
    // The loader looks functions up through the current context, which SDL_GL_CreateContext has
    // just set.
    int loaded = es_ ? gladLoadGLES2(reinterpret_cast<GLADloadfunc>(SDL_GL_GetProcAddress))
                     : gladLoadGL(reinterpret_cast<GLADloadfunc>(SDL_GL_GetProcAddress));
    if (!loaded) {
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw WindowError("the OpenGL functions could not be loaded");
    }
    SDL_GL_SetSwapInterval(options.swapInterval);
}

GlWindow::~GlWindow() {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A 540x960 window on a screen with two pixels per unit gives 1080x1920 here, while WindowSize
// stays 540x960.
Vec2 GlWindow::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 GlWindow::WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void GlWindow::Swap() { SDL_GL_SwapWindow(window_); }

ScreenArea GlWindow::Placement() const {
    if (Fullscreen()) return windowed_;
    ScreenArea a;
    SDL_GetWindowPosition(window_, &a.x, &a.y);
    SDL_GetWindowSize(window_, &a.w, &a.h);
    return a;
}

// The desktop flag contains SDL's plain fullscreen bit, so either kind of fullscreen answers true.
bool GlWindow::Fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void GlWindow::ToggleFullscreen() {
    if (!Fullscreen()) {
        // Saved before the switch: once fullscreen, Placement would only hand back the old
        // windowed_.
        windowed_ = Placement();
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_SetWindowFullscreen(window_, 0);
    // Without a window manager (or with a careless one) the window keeps the screen's size.
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
}

bool GlWindow::SetIcon(const std::string& pngFile) {
    int w = 0, h = 0, channels = 0;
    // The 4 forces RGBA whatever the file holds, so a row is w * 4 bytes: 256 for a 64-pixel icon.
    unsigned char* pixels = stbi_load(pngFile.c_str(), &w, &h, &channels, 4);
    if (!pixels) return false;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon) {
        SDL_SetWindowIcon(window_, icon);  // SDL keeps its own copy
        SDL_FreeSurface(icon);
    }
    // The surface borrows these pixels instead of copying them, so they must outlive it.
    stbi_image_free(pixels);
    return icon != nullptr;
}

bool GlWindow::VirtualDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    // Without a running video driver the name is null and the answer is false.
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

std::vector<ScreenArea> GlWindow::UsableAreas() {
    std::vector<ScreenArea> areas;
    const int screens = SDL_GetNumVideoDisplays();
    for (int i = 0; i < screens; ++i) {
        SDL_Rect r{};
        // A screen whose bounds cannot be read is left out, so an index in the list need not be
        // SDL's display index.
        if (SDL_GetDisplayUsableBounds(i, &r) == 0) areas.push_back({r.x, r.y, r.w, r.h});
    }
    return areas;
}

std::string GlWindow::Describe() const {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(version ? version : "?") + " on " + (renderer ? renderer : "?");
}

}  // namespace hl::sdl
