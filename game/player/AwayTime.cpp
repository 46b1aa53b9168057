/*
 * Decides how many seconds of absence the camp catches up on, and words the reason for the log. A
 * stored moment is parsed and subtracted from the present, while an asked time skips that step;
 * both then pass through Capped, so the same limits apply. Nothing here reads a clock or the
 * store: the caller supplies both values.
 */
#include "game/player/AwayTime.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

namespace hl::game {

namespace {

using Millis = std::chrono::milliseconds;

// Rounds for the log text only; the decisions compare the unrounded values.
std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f s", s);
    return text;
}

// With a cap of 3600, a gap of 3 plays nothing, 5 plays 5 and 7200 plays 3600. awaySeconds keeps
// the full gap in each case.
AwayDecision Capped(double away, double cap, const std::string& source) {
    AwayDecision d;
    d.awaySeconds = away;
    if (cap <= 0) {
        d.reason = "playing nothing: the catch-up is switched off (MaxAwaySeconds " + Seconds(cap) + ")";
        return d;
    }
    if (away < kLeastAwaySeconds) {
        d.reason = "playing nothing: " + source + " " + Seconds(away) + " is under " + Seconds(kLeastAwaySeconds);
        return d;
    }
    d.playSeconds = away > cap ? cap : away;
    d.reason = "playing " + Seconds(d.playSeconds) + " of " + source + " " + Seconds(away) +
               (away > cap ? " (capped at MaxAwaySeconds)" : "");
    return d;
}

}  // namespace

std::string SavedAtKey(std::string_view saveKey) { return std::string(saveKey) + ".savedAt"; }

std::string FormatSavedAt(std::chrono::system_clock::time_point moment) {
    return std::to_string(std::chrono::duration_cast<Millis>(moment.time_since_epoch()).count());
}

std::optional<std::chrono::system_clock::time_point> ParseSavedAt(std::string_view text) {
    std::int64_t ms = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, ms);
    // The whole text must be consumed, so "1500x" is refused, as is a number too large for 64
    // bits. A minus sign does parse, hence the separate test for negatives.
    if (text.empty() || ec != std::errc{} || ptr != end || ms < 0) return std::nullopt;
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(Millis(ms)));
}

AwayDecision DecideAwayTime(const std::optional<std::string>& stored, std::chrono::system_clock::time_point now,
                            double capSeconds) {
    AwayDecision d;
    if (!stored) {
        d.reason = "playing nothing: no moment of the last save is stored (a new camp, or one saved before this was kept)";
        return d;
    }
    const auto savedAt = ParseSavedAt(*stored);
    if (!savedAt) {
        // Quotes at most 40 characters, so a damaged value cannot swell the log line.
        d.reason = "playing nothing: the stored moment of the last save \"" + stored->substr(0, 40) + "\" cannot be read";
        return d;
    }
    const double gap = std::chrono::duration<double>(now - *savedAt).count();
    if (gap < 0) {
        d.reason = "playing nothing: the last save is " + Seconds(-gap) +
                   " in the future (the clock went backwards, or was wrong then)";
        return d;
    }
    return Capped(gap, capSeconds, "a time away of");
}

// Zero is not negative, so it goes on to Capped and is turned down there as too short.
AwayDecision AskedAwayTime(double seconds, double capSeconds) {
    if (seconds < 0) {
        AwayDecision d;
        d.reason = "playing nothing: a negative time away was asked for";
        return d;
    }
    return Capped(seconds, capSeconds, "the asked time away of");
}

}  // namespace hl::game
