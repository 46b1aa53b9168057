#pragma once
// Collects the log lines written while it lives, and puts the previous sink back after.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace hl::test {

class LogCapture {
public:
    LogCapture() : previous_(log::SetSink([this](std::string_view line) { lines.emplace_back(line); })) {}
    ~LogCapture() { log::SetSink(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;

private:
    log::Sink previous_;
};

}  // namespace hl::test
