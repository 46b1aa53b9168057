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

// Whether a window can be tried at all here; sets SDL's offscreen driver for a screenshot run on a
// machine without a display, since that needs no display to draw.
void PrepareWindowEnvironment(const Options& options);

enum class WindowStart { Ran, NoDisplay };

// Opens the window and runs. Answers NoDisplay (with `reason` set, nothing else done) when no
// window can be opened, so the caller can run headless instead; otherwise the exit status is in
// `status`.
WindowStart RunWindow(const WindowRun& run, int& status, std::string& reason);

}  // namespace hl::app
