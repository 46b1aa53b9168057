#pragma once
// Runs the game without a window: fixed 1/60 s frames, the start-up events as they happen, one
// progress line per simulated second and a summary at the end. Returns the process exit code.
#include <filesystem>
#include <ostream>
#include <string>

#include "app/CommandLine.h"

namespace hl::app {

struct HeadlessRun {
    const Options& options;
    std::filesystem::path dataDir;
    std::string version;
    std::ostream& out;
    std::ostream& err;
};

int RunHeadless(const HeadlessRun& run);

}  // namespace hl::app
