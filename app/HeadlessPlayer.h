#pragma once
// Runs the game without a window: fixed 1/60 s frames, one progress line per simulated second and a
// summary at the end. Returns the process exit code.
#include <filesystem>
#include <ostream>

#include "app/CommandLine.h"

namespace hl::app {

struct HeadlessRun {
    const Options& options;
    std::filesystem::path dataDir;
    std::ostream& out;
};

int RunHeadless(const HeadlessRun& run);

}  // namespace hl::app
