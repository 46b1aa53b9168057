/*
 * Joins tag, level and message into one line and hands it to a single process-wide sink, which
 * writes to stderr until SetSink swaps in another.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <utility>

namespace hl::log {
namespace {
Sink& CurrentSink() {
    // Built on first use, so logging during static initialization already finds a sink.
    static Sink sink = [](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    };
    return sink;
}

void Write(std::string_view subsystem, std::string_view level, std::string_view message) {
    std::string line;
    line.reserve(subsystem.size() + level.size() + message.size() + 3);
    line += '[';
    line += subsystem;
    line += "] ";
    line += level;
    line += message;
    // With an empty sink the line is dropped; calling an empty std::function would throw.
    if (CurrentSink()) CurrentSink()(line);
}
}  // namespace

void Info(std::string_view subsystem, std::string_view message) { Write(subsystem, "", message); }
void Warn(std::string_view subsystem, std::string_view message) { Write(subsystem, "warning: ", message); }
void Error(std::string_view subsystem, std::string_view message) { Write(subsystem, "error: ", message); }

Sink SetSink(Sink sink) { return std::exchange(CurrentSink(), std::move(sink)); }

}  // namespace hl::log
