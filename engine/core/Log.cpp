/*
 * Builds "[subsystem] message" lines and passes them to one process-wide sink, a static made on
 * first use that Info calls and SetSink swaps.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <utility>

namespace hl::log {
namespace {
Sink& CurrentSink() {
    static Sink sink = [](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    };
    return sink;
}
}  // namespace

void Info(std::string_view subsystem, std::string_view message) {
    std::string line;
    line.reserve(subsystem.size() + message.size() + 3);
    line += '[';
    line += subsystem;
    line += "] ";
    line += message;
    // An empty Sink mutes the log; calling it would throw.
    if (CurrentSink()) CurrentSink()(line);
}

Sink SetSink(Sink sink) { return std::exchange(CurrentSink(), std::move(sink)); }

}  // namespace hl::log
