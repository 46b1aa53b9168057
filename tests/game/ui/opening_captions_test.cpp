// Which opening caption is up when: each keyed to the train's moments, ends that lie ahead keep a
// caption up, fades at both ends, and a moment number that names no moment never shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/OpeningCaptions.h"

namespace hl::game {
namespace {

// Each caption has a text, a start moment with an offset in seconds, and an end moment with an
// offset. A negative offset ends it early: "coming" goes away one second before the explosion.
OpeningCaptionStorage Story() {
    OpeningCaptionStorage s;
    s.fadeTime = 0.5f;
    s.captions = {{"coming", OpeningMoment::RideStart, 0.5f, OpeningMoment::Explosion, -1.0f},
                  {"blast", OpeningMoment::Explosion, 0.0f, OpeningMoment::Explosion, 2.0f},
                  {"survivors", OpeningMoment::Explosion, 3.0f, OpeningMoment::Rest, 10.0f},
                  {"never", static_cast<OpeningMoment>(7), 0.0f, OpeningMoment::Rest, 100.0f}};
    return s;
}

// Turns "no caption" into an empty string, so a table can compare both outcomes alike.
std::string Up(const OpeningCaptionStorage& s, const float (&times)[3], float now) {
    const OpeningCaption* c = s.CaptionAt(times, now);
    return c ? c->Text : "";
}

TEST(OpeningCaptions, EachIsUpBetweenItsMomentsAndNoneBeforeTheRide) {
    const OpeningCaptionStorage s = Story();
    // A time of -1 means the moment hasn't happened yet.
    const float before[3] = {-1, -1, -1};
    EXPECT_EQ(Up(s, before, 50.0f), "");
    // These times put "coming" at 10.5 to 14, "blast" at 15 to 17 and "survivors" at 18 to 30. A
    // start counts as up and an end doesn't, so 14.0 and 30.0 show nothing.
    const float times[3] = {10, 15, 20};
    struct Case {
        float now;
        const char* up;
    };
    for (const Case& c : std::vector<Case>{{10.2f, ""},
                                           {10.5f, "coming"},
                                           {13.9f, "coming"},
                                           {14.0f, ""},
                                           {15.0f, "blast"},
                                           {16.9f, "blast"},
                                           {17.5f, ""},
                                           {18.0f, "survivors"},
                                           {29.9f, "survivors"},
                                           {30.0f, ""}})
        EXPECT_EQ(Up(s, times, c.now), c.up) << "at " << c.now;
}

TEST(OpeningCaptions, AnEndStillUnknownKeepsTheCaptionUp) {
    const OpeningCaptionStorage s = Story();
    // With the explosion still at -1, plain addition would end "coming" at -2; an unknown end must
    // keep it up instead.
    const float ridingOnly[3] = {10, -1, -1};
    EXPECT_EQ(Up(s, ridingOnly, 100.0f), "coming");
}

TEST(OpeningCaptions, ACaptionFadesInAndOut) {
    const OpeningCaptionStorage s = Story();
    // "coming" starts at 10.5, so 10.75 is 0.25 s into a 0.5 s fade: half visible. At 13.9 there
    // is 0.1 s left before 14, giving 0.2.
    const float times[3] = {10, 15, 20};
    float visibility = -1.0f;
    ASSERT_NE(s.CaptionAt(times, 10.75f, &visibility), nullptr);
    EXPECT_NEAR(visibility, 0.5f, 1e-4f);
    s.CaptionAt(times, 12.0f, &visibility);
    EXPECT_FLOAT_EQ(visibility, 1.0f);
    s.CaptionAt(times, 13.9f, &visibility);
    EXPECT_NEAR(visibility, 0.2f, 1e-4f);
}

}  // namespace
}  // namespace hl::game
