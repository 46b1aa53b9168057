/*
 * Turns game moments into named events with text values and passes them to one process-wide sink.
 * Every report checks the sink first, so calls made before SetSink or after it is cleared are
 * dropped. The two level events are flushed at once.
 */
#include "game/tools/Metrica.h"

#include <string>

namespace hl::game {

namespace {

hl::AnalyticsSink* gSink = nullptr;

// The reason strings are part of the reported data, so they stay independent of the enumerator
// spelling; a value of 7 would give "7".
std::string ReasonText(RateUsReason reason) {
    switch (reason) {
        case RateUsReason::New_player: return "new_player";
        case RateUsReason::After_pause_retry: return "after_pause_retry";
    }
    // A value without a name is reported by its number rather than dropped.
    return std::to_string(static_cast<std::int32_t>(reason));
}

}  // namespace

void Metrica::SetSink(hl::AnalyticsSink* sink) { gSink = sink; }

void Metrica::StartLevelEvent(int worldEtap) {
    if (gSink == nullptr) return;
    gSink->ReportEvent("level_start", {{"level_number", std::to_string(worldEtap)}});
    gSink->Flush();
}

void Metrica::EndLevelEvent(int worldEtap, int seconds) {
    if (gSink == nullptr) return;
    gSink->ReportEvent("level_finish", {{"level_number", std::to_string(worldEtap)}, {"time", std::to_string(seconds)}});
    gSink->Flush();
}

// The result goes out as its number, and no flush follows here.
void Metrica::RateUsEvent(RateUsReason rateUsReason, RateUsResult rateResult) {
    if (gSink == nullptr) return;
    gSink->ReportEvent("rate_us", {{"show_reason", ReasonText(rateUsReason)},
                                   {"rate_result", std::to_string(static_cast<std::int32_t>(rateResult))}});
}

}  // namespace hl::game
