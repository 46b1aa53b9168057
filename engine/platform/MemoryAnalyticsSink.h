#pragma once
// MemoryAnalyticsSink: keeps reported events in memory, in order, and counts flushes. For tests
// and for headless runs that want to inspect what would have been sent.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/platform/AnalyticsSink.h"

namespace hl {

struct AnalyticsEvent {
    std::string name;
    AnalyticsParams params;
    friend bool operator==(const AnalyticsEvent&, const AnalyticsEvent&) = default;
};

class MemoryAnalyticsSink final : public AnalyticsSink {
public:
    void ReportEvent(const std::string& name, const AnalyticsParams& params) override {
        events_.push_back({name, params});
    }
    void Flush() override { eventsAtFlush_.push_back(events_.size()); }

    const std::vector<AnalyticsEvent>& Events() const { return events_; }
    std::size_t FlushCount() const { return eventsAtFlush_.size(); }
    // For each flush, how many events had been reported when it came: tells "flushed right
    // after the level event" apart from "flushed at some point".
    const std::vector<std::size_t>& EventsAtFlush() const { return eventsAtFlush_; }

private:
    std::vector<AnalyticsEvent> events_;
    std::vector<std::size_t> eventsAtFlush_;
};

}  // namespace hl
