/*
 * Converts between the system clock and 64-bit file times by counting 100-nanosecond ticks from
 * the Unix epoch and shifting by its file time, and formats moments as UTC text in whole seconds.
 */
#include "game/player/JsonDateTime.h"

#include <cstdio>
#include <ctime>

namespace hl::game {
namespace {
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;  // 100 ns
}

std::int64_t JsonDateTime::ToFileTime(Clock::time_point utc) {
    // The cast cuts off anything finer than a tick; one second after the epoch adds 10,000,000.
    return std::chrono::duration_cast<Ticks>(utc.time_since_epoch()).count() + kUnixEpoch;
}

JsonDateTime::Clock::time_point JsonDateTime::FromFileTime(std::int64_t fileTime) {
    // Saved values are checked to be non-negative, so the subtraction cannot overflow.
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(Ticks(fileTime - kUnixEpoch)));
}

std::string FormatUtc(JsonDateTime::Clock::time_point utc) {
    std::time_t t = JsonDateTime::Clock::to_time_t(utc);
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

}  // namespace hl::game
