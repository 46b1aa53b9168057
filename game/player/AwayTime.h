#pragma once
// AwayTime: how long the camp was left alone, read from the moment its last save was made while
// it ran. That moment lives in a key of its own beside the record ("<saveKey>.savedAt", whole
// milliseconds since the Unix epoch as decimal text), written in the same transaction as the
// record, so the two always agree after a crash.
//
// The gap is trusted only when it makes sense: a missing or unreadable moment, one in the future
// (the clock went backwards since, or the device's clock was wrong then) and a gap under
// kLeastAwaySeconds play nothing; a gap over the cap plays the cap. Each decision carries the
// sentence the log says about it.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace hl::game {

// Shorter gaps are a restart, not an absence: nothing is played for them.
constexpr double kLeastAwaySeconds = 5.0;

// The key beside `saveKey` that holds the moment of its last save.
std::string SavedAtKey(std::string_view saveKey);

std::string FormatSavedAt(std::chrono::system_clock::time_point moment);
// Empty for text that is not a whole, non-negative count of milliseconds.
std::optional<std::chrono::system_clock::time_point> ParseSavedAt(std::string_view text);

struct AwayDecision {
    double awaySeconds = 0;  // the wall-clock gap, 0 when it cannot be trusted
    double playSeconds = 0;  // what the catch-up plays: the gap, capped; 0 for nothing
    std::string reason;      // for the log: why this much is played (or nothing)
};

// `stored` is the key's value, empty when the key is absent. `capSeconds` <= 0 plays nothing.
AwayDecision DecideAwayTime(const std::optional<std::string>& stored, std::chrono::system_clock::time_point now,
                            double capSeconds);
// A gap asked for on the command line, capped like a real one.
AwayDecision AskedAwayTime(double seconds, double capSeconds);

}  // namespace hl::game
