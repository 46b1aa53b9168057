#pragma once
// Runs the game without a window: fixed 1/60 s frames, the start-up events as they happen, one
// progress line per simulated second (per simulated minute when autoplaying) and a summary at the
// end. Returns the process exit code: 1 also when an autoplay run with a goal misses it.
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

// With --autoplay the autoplayer plays and one progress line is printed per simulated minute;
// --until-complete without --max-minutes is bounded by this many simulated minutes.
inline constexpr double kDefaultAutoplayMinutes = 180.0;

int RunHeadless(const HeadlessRun& run);

}  // namespace hl::app
