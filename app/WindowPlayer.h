#pragma once
// Runs the game in a window: the real clock (clamped, so a stall does not fast-forward the camp),
// vsync or a frame cap, a person's taps and drags, the pause when the window loses focus or is
// minimised (the game saves then, as it does for a phone going to the background), and a clean
// quit with a save when the window is closed or a signal arrives.
//
// With --screenshot it simulates --seconds at the fixed 1/60 s step instead, draws only the last
// few frames (software GL is slow) and writes the last one as PNG.
#include <filesystem>
#include <ostream>
#include <string>

#include "app/CommandLine.h"

namespace hl::app {

struct WindowRun {
    const Options& options;
    std::filesystem::path dataDir;
    std::string version;
    std::ostream& out;
    std::ostream& err;
};

// Sets SDL's offscreen driver for a screenshot run on a machine without a display, since a picture
// needs no display to draw. Nothing else may use a driver that shows nothing unless the
// environment names it (SDL_VIDEODRIVER): a game window nobody can see is a failure.
void PrepareWindowEnvironment(const Options& options);

enum class WindowStart {
    Ran,
    NoDisplay
};

// Opens the window and runs. Answers NoDisplay (with `reason` set, nothing else done: the save
// folder is not even opened) when no window can be opened or it would show nothing; otherwise the
// exit status is in `status`. The window opens where it was last closed (or fitted to the screen),
// F11 and Alt+Enter toggle fullscreen, Escape and Back close the panel on top.
WindowStart RunWindow(const WindowRun& run, int& status, std::string& reason);

}  // namespace hl::app
