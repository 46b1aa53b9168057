/*
 * Captures log output through a temporary sink, so the exact text of a line at each of three
 * levels can be compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace hl {
namespace {

TEST(Log, EveryLineStartsWithItsSubsystemAndSaysItsLevel) {
    std::vector<std::string> lines;
    log::Sink previous = log::SetSink([&](std::string_view line) { lines.emplace_back(line); });
    log::Info("save", "no saved player yet");
    log::Warn("save", "repaired the saved player: a survivor's load");
    log::Error("audio", "Problem with SoundManager - no clip");
    // The sink refers to the local lines, so the previous one has to return before this test ends.
    log::SetSink(previous);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "[save] no saved player yet",
                         "[save] warning: repaired the saved player: a survivor's load",
                         "[audio] error: Problem with SoundManager - no clip",
                     }));
}

}  // namespace
}  // namespace hl
