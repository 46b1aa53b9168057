#pragma once
// Metrica: the three analytics events of the game.
//
//   "level_start"  {"level_number"}          at level start, then flushed
//   "level_finish" {"level_number", "time"}  at every world stage rise, then flushed
//   "rate_us"      {"show_reason", "rate_result"}  on an answer in the rate-us dialog
//
// Values are text: numbers in decimal, the reason's name in lower case. Events go to the
// hl::AnalyticsSink given to SetSink (not owned; clear it with SetSink(nullptr) before it dies);
// without a sink the calls do nothing. Nothing is cached or retried here. Main thread only.
#include <cstdint>

#include "engine/platform/AnalyticsSink.h"
#include "game/core/Types.h"

namespace hl::game {

// Why the rate-us dialog was shown.
enum class RateUsReason : std::int32_t {
    New_player = 0,
    After_pause_retry = 1
};

class Metrica {
public:
    Metrica() = delete;

    static void SetSink(hl::AnalyticsSink* sink);

    // worldEtap: the player's world stage when the level starts.
    static void StartLevelEvent(int worldEtap);
    // worldEtap: the new stage; seconds: whole seconds since this run's level start.
    static void EndLevelEvent(int worldEtap, int seconds);
    static void RateUsEvent(RateUsReason rateUsReason, RateUsResult rateResult);
};

}  // namespace hl::game
