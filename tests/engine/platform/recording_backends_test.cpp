#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/MemoryAnalyticsSink.h"
#include "engine/platform/RecordingHaptics.h"
#include "engine/platform/RecordingUrlOpener.h"
#include "engine/platform/StaticAppInfo.h"

namespace hl {
namespace {

TEST(RecordingHaptics, KeepsEveryCallWithItsArgumentsInOrder) {
    RecordingHaptics haptics;
    Haptics& device = haptics;  // used through the interface, as the game does
    device.Vibrate(30);
    device.VibratePattern({0, 30, 30, 30, 30, 30, 30}, -1);
    device.Cancel();
    device.Vibrate(30);

    // Pulse(30) is expected twice, so a recorder that dropped repeated calls would come out one
    // short.
    EXPECT_EQ(haptics.Calls(), (std::vector<HapticsCall>{HapticsCall::Pulse(30),
                                                         HapticsCall::Sequence({0, 30, 30, 30, 30, 30, 30}, -1),
                                                         HapticsCall::Stop(), HapticsCall::Pulse(30)}));
    // Without this, an equality that ignored the repeat index would let the comparison above pass
    // with a wrong one.
    EXPECT_NE(HapticsCall::Sequence({0, 30}, -1), HapticsCall::Sequence({0, 30}, 0)) << "the repeat index counts";
}

TEST(MemoryAnalyticsSink, RecordsEventsAndWhereEachFlushFell) {
    MemoryAnalyticsSink sink;
    AnalyticsSink& analytics = sink;
    analytics.ReportEvent("level_start", {{"level_number", "1"}});
    analytics.Flush();
    analytics.ReportEvent("rate_us", {{"show_reason", "new_player"}, {"rate_result", "5"}});
    analytics.ReportEvent("level_finish", {{"level_number", "2"}, {"time", "65"}});
    analytics.Flush();

    EXPECT_EQ(sink.Events(), (std::vector<AnalyticsEvent>{
                                 {"level_start", {{"level_number", "1"}}},
                                 {"rate_us", {{"show_reason", "new_player"}, {"rate_result", "5"}}},
                                 {"level_finish", {{"level_number", "2"}, {"time", "65"}}},
                             }));
    EXPECT_EQ(sink.FlushCount(), 2u);
    // Entries are running totals: one event before the first flush, then 1 + 2 = 3 before the
    // second, not 2.
    EXPECT_EQ(sink.EventsAtFlush(), (std::vector<std::size_t>{1, 3}));
}

TEST(StaticAppInfoAndUrlOpener, AnswerAsADeviceWouldAndRememberTheRequests) {
    StaticAppInfo info("0.1.0");
    EXPECT_EQ(info.Version(), "0.1.0");
    EXPECT_FALSE(info.ScreenKeptAwake());
    info.KeepScreenAwake(true);
    info.KeepScreenAwake(false);
    EXPECT_FALSE(info.ScreenKeptAwake());
    // The final state equals the initial one, so only this list shows that both calls arrived.
    EXPECT_EQ(info.KeepAwakeCalls(), (std::vector<bool>{true, false}));

    RecordingUrlOpener opener;
    EXPECT_TRUE(opener.Open("market://details?id=hearthline"));
    EXPECT_TRUE(opener.Open("https://example.org/"));
    EXPECT_EQ(opener.Urls(), (std::vector<std::string>{"market://details?id=hearthline", "https://example.org/"}));
}

}  // namespace
}  // namespace hl
