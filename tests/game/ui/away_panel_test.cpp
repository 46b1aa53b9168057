// The panel's words: a player reads the time away first, and must see when not all of it was
// played (a gap over the cap).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/AwayPanel.h"

namespace hl::game {
namespace {

TEST(AwayPanel, TheTimeLineSaysHowLongAndWhetherAllOfItWasPlayed) {
    struct Case {
        double away, played;
        const char* line;
    };
    const Case cases[] = {
        {40, 40, "Away 40 s"},
        {1800, 1800, "Away 30 min"},
        {7500, 7500, "Away 2 h 05 min"},
        {3 * 86400 + 59, 7200, "Away 72 h 00 min, played 2 h 00 min"},
    };
    for (const Case& c : cases) {
        AwayReport r;
        r.awaySeconds = c.away;
        r.playedSeconds = c.played;
        EXPECT_EQ(AwayPanelLines(r).front(), c.line);
    }
    AwayReport r{600, 600, 2, 31, 1};
    EXPECT_EQ(AwayPanelLines(r), (std::vector<std::string>{"Away 10 min", "Buildings finished: 2", "Resources stored: 31",
                                                           "Newcomers waiting: 1"}));
}

}  // namespace
}  // namespace hl::game
