#pragma once
// JsonDateTime: a moment stored as a 64-bit UTC file time, the count of 100-nanosecond intervals
// since 1601-01-01 00:00 UTC. 0 means "never".
#include <chrono>
#include <cstdint>
#include <string>

namespace hl::game {

struct JsonDateTime {
    using Clock = std::chrono::system_clock;

    // File time of the Unix epoch (1970-01-01 00:00 UTC).
    static constexpr std::int64_t kUnixEpoch = 116444736000000000;

    std::int64_t value = 0;

    JsonDateTime() = default;
    explicit JsonDateTime(std::int64_t fileTime) : value(fileTime) {}
    explicit JsonDateTime(Clock::time_point utc) : value(ToFileTime(utc)) {}

    Clock::time_point ToDateTime() const { return FromFileTime(value); }
    bool IsNever() const { return value == 0; }

    static std::int64_t ToFileTime(Clock::time_point utc);
    static Clock::time_point FromFileTime(std::int64_t fileTime);

    bool operator==(const JsonDateTime&) const = default;

    template <class V>
    void Fields(V& v) {
        v("value", value);
    }
};

// "2024-05-01T10:20:30Z": for backup key names and log lines.
std::string FormatUtc(JsonDateTime::Clock::time_point utc);

}  // namespace hl::game
