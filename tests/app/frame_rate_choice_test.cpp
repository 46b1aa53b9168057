/*
 * Checks which frame rate FrameRateChoice gives after Observe is told the time, whether there was
 * input and whether the camera moved.
 */
#include "app/FrameRateChoice.h"

#include <gtest/gtest.h>

namespace hl::app {
namespace {

TEST(FrameRateChoice, ACampRunningByItselfCalmsToThirtyAndAnythingMovingBringsBackTheCap) {
    FrameRateChoice rate(60, true);
    EXPECT_EQ(rate.Rate(), 60);  // before the first frame is seen
    rate.Observe(10.0, false, false);
    EXPECT_EQ(rate.Rate(), 30);
    EXPECT_TRUE(rate.Calm());
    struct Case {
        const char* what;
        bool input, camera;
    };
    for (const Case& c : {Case{"input", true, false}, Case{"camera", false, true}}) {
        // A new object for each case, since input seen in one case would keep the rate up in the
        // next.
        FrameRateChoice r(60, true);
        r.Observe(10.0, c.input, c.camera);
        EXPECT_EQ(r.Rate(), 60) << c.what;
        EXPECT_FALSE(r.Calm()) << c.what;
    }
}

TEST(FrameRateChoice, InputKeepsTheBusyRateForASecondAfterItStops) {
    FrameRateChoice rate(60, true);
    rate.Observe(5.0, true, false);
    // Both times are taken from the constant, one just inside the span and one just past it, so
    // the test holds if its length changes.
    rate.Observe(5.0 + FrameRateChoice::kBusyAfterInputSeconds * 0.9, false, false);
    EXPECT_EQ(rate.Rate(), 60);
    rate.Observe(5.0 + FrameRateChoice::kBusyAfterInputSeconds + 0.01, false, false);
    EXPECT_EQ(rate.Rate(), 30);
}

TEST(FrameRateChoice, ACapThePlayerChoseIsKeptWhateverMoves) {
    struct Case {
        int cap;
        bool calmWhenIdle;
        int idleRate;
    };
    // A cap of 0 stays 0 even with calming on, and 60 stays 60 with calming off.
    for (const Case& c : {Case{60, false, 60}, Case{30, false, 30}, Case{0, true, 0}, Case{0, false, 0}}) {
        FrameRateChoice rate(c.cap, c.calmWhenIdle);
        rate.Observe(1.0, false, false);
        EXPECT_EQ(rate.Rate(), c.idleRate) << "cap " << c.cap;
        EXPECT_FALSE(rate.Calm());
        rate.Observe(2.0, true, true);
        EXPECT_EQ(rate.Rate(), c.cap);
    }
}

}  // namespace
}  // namespace hl::app
