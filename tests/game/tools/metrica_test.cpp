/*
 * Drives the static Metrica calls against a recording sink and compares what reaches it, in order.
 * Level events are expected with a flush straight after, the rate-us answer without one. The
 * fixture installs its sink before a test and takes it out afterwards, because Metrica keeps the
 * sink between calls.
 */
#include "game/tools/Metrica.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hl::game {
namespace {

// Keeps reports and flushes in one ordered list so "flushed after the event" can be checked.
class MetricaSink : public hl::AnalyticsSink {
public:
    struct Entry {
        std::string name;  // "flush" for a flush
        hl::AnalyticsParams params;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    void ReportEvent(const std::string& name, const hl::AnalyticsParams& params) override { entries.push_back({name, params}); }
    // A flush is stored as an entry like an event, with empty params, so a missing, extra or early
    // flush makes the list comparison fail.
    void Flush() override { entries.push_back({"flush", {}}); }
    std::vector<Entry> entries;
};

using Entry = MetricaSink::Entry;

class MetricaTest : public ::testing::Test {
protected:
    void SetUp() override { Metrica::SetSink(&sink); }
    // The sink is a member of the fixture and dies with it, so Metrica must let go of the pointer
    // first.
    void TearDown() override { Metrica::SetSink(nullptr); }
    MetricaSink sink;
};

TEST_F(MetricaTest, LevelEventsCarryTheStageAndSecondsAsTextAndAreSentAtOnce) {
    Metrica::StartLevelEvent(1);
    Metrica::EndLevelEvent(2, 59);
    Metrica::StartLevelEvent(12);
    Metrica::EndLevelEvent(13, 0);
    // Numbers arrive as decimal text: 59 seconds becomes "59", and zero seconds is still sent as
    // "0".
    EXPECT_EQ(sink.entries, (std::vector<Entry>{
                                {"level_start", {{"level_number", "1"}}},
                                {"flush", {}},
                                {"level_finish", {{"level_number", "2"}, {"time", "59"}}},
                                {"flush", {}},
                                {"level_start", {{"level_number", "12"}}},
                                {"flush", {}},
                                {"level_finish", {{"level_number", "13"}, {"time", "0"}}},
                                {"flush", {}},
                            }));
}

TEST_F(MetricaTest, RateUsAnswerNamesTheReasonInLowerCaseAndTheResultByNumberWithoutFlushing) {
    struct Case {
        RateUsReason reason;
        RateUsResult result;
        const char* reasonText;
        const char* resultText;
    };
    const std::vector<Case> cases = {
        {RateUsReason::New_player, RateUsResult::Rate, "new_player", "5"},
        {RateUsReason::New_player, RateUsResult::Closed, "new_player", "0"},
        {RateUsReason::After_pause_retry, RateUsResult::NoRate, "after_pause_retry", "1"},
    };
    for (const Case& c : cases) {
        // Cleared so that the comparison sees this case's event alone; a flush would show as a
        // second entry.
        sink.entries.clear();
        Metrica::RateUsEvent(c.reason, c.result);
        EXPECT_EQ(sink.entries,
                  (std::vector<Entry>{{"rate_us", {{"show_reason", c.reasonText}, {"rate_result", c.resultText}}}}))
            << c.reasonText << " " << c.resultText;
    }
}

TEST_F(MetricaTest, WithoutASinkNothingIsReported) {
    // The fixture's sink is still alive, so its empty list shows that nothing reached it once
    // replaced.
    Metrica::SetSink(nullptr);
    Metrica::StartLevelEvent(1);
    Metrica::EndLevelEvent(2, 3);
    Metrica::RateUsEvent(RateUsReason::New_player, RateUsResult::Rate);
    EXPECT_TRUE(sink.entries.empty());
}

}  // namespace
}  // namespace hl::game
