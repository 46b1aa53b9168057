/*
 * Opens an SDL window with a GL context in a fixed order: video subsystem, attributes, window,
 * context, function loading, swap interval. Each step leans on the ones before it, and a failure
 * undoes what was already made and throws WindowError, so a constructed object holds both a window
 * and a current context. The destructor takes them down in reverse.
 */
#include "app/sdl/GlWindow.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "app/gl/GlApi.h"

namespace hl::sdl {
namespace {

// SDL keeps one current error text that later calls can replace, so call this straight after the
// failure.
std::string SdlReason(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

}  // namespace

bool GlWindow::EnvironmentWantsEs() {
    const char* api = std::getenv("HEARTHLINE_GL");
    // The match is exact: unset, empty or "ES" all mean desktop GL. The constructor goes by its
    // options alone, so a caller has to pass this answer on in them.
    return api && std::strcmp(api, "es") == 0;
}

GlWindow::GlWindow(const GlWindowOptions& options) : es_(options.es) {
    // If video is already running, ownsVideo_ stays false and neither a failure here nor the
    // destructor shuts it down.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw WindowError(SdlReason("no display for a window"));
        ownsVideo_ = true;
    }
    // SDL reads these attributes while creating the window and context, so setting them later
    // would have no effect on this one.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es_ ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es_ ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!window_) {
        // The text is taken before the clean-up calls can replace it. A throwing constructor does
        // not run the destructor, so each failure branch releases by hand what exists so far.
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
    // The loader needs a current context, which SDL_GL_CreateContext has just provided.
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

std::string GlWindow::Describe() const {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may answer null, which must not reach std::string.
    return std::string(version ? version : "?") + " on " + (renderer ? renderer : "?");
}

}  // namespace hl::sdl
