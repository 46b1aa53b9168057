// Clip time, playback speed and the moments clip events fire at, at fixed 1/60 s frames.
#include <cmath>

#include "tests/engine/anim/AnimFixture.h"

namespace hl::testing {
namespace {

using Frames_ = std::vector<std::int64_t>;
using AnimatorClock = AnimFixture;

struct SpeedCase {
    float speed;
    Frames_ raise;   // first strokes
    Frames_ finish;  // first cycle ends
};

void PrintTo(const SpeedCase& c, std::ostream* out) { *out << "speed " << c.speed; }

class AnimatorSpeed : public AnimFixture, public ::testing::WithParamInterface<SpeedCase> {};

// Speed 2 halves the period, 0.5 doubles it; the stroke at 0.5 s and the end at 1 s each fire
// once per cycle, on the frame whose end first reaches them.
TEST_P(AnimatorSpeed, EventsFireOncePerCycleAtTheirTimesScaledBySpeed) {
    const SpeedCase& c = GetParam();
    AnimatorController controller = WorkController("Work");
    Figure f = Spawn(controller);
    f.animator->speed = c.speed;

    Frames(static_cast<int>(std::lround(3 * 60 / c.speed)));

    EXPECT_EQ(f.log->FramesOf("Raise"), c.raise);
    EXPECT_EQ(f.log->FramesOf("Finish"), c.finish);
    EXPECT_NEAR(f.animator->NormalizedTime(), 3.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, AnimatorSpeed,
                         ::testing::Values(SpeedCase{1.0f, {30, 90, 150}, {60, 120, 180}},
                                           SpeedCase{2.0f, {15, 45, 75}, {30, 60, 90}},
                                           SpeedCase{0.5f, {60, 180, 300}, {120, 240, 360}},
                                           SpeedCase{1.5f, {20, 60, 100}, {40, 80, 120}}));

TEST_F(AnimatorClock, StateSpeedAndSceneTimeScaleMultiplyThePlaybackSpeed) {
    AnimatorController controller = WorkController("Work");
    controller.states[1].speed = 2.0f;
    controller.Build();
    Figure f = Spawn(controller);
    f.animator->speed = 1.5f;
    scene.SetTimeScale(0.5f);  // 1.5 x 2 x 0.5: one and a half clip seconds per second

    Frames(120);

    EXPECT_EQ(f.log->FramesOf("Raise"), (Frames_{20, 60, 100}));
}

// Long runs must not drift: the thousandth stroke still lands on its frame.
TEST_F(AnimatorClock, LongRunsKeepEveryStrokeOnItsFrame) {
    AnimatorController controller = WorkController("Work");
    Figure f = Spawn(controller);

    Frames(60 * 1000);

    Frames_ raise = f.log->FramesOf("Raise");
    ASSERT_EQ(raise.size(), 1000u);
    for (std::size_t k = 0; k < raise.size(); ++k) ASSERT_EQ(raise[k], static_cast<std::int64_t>(30 + 60 * k)) << k;
}

// The start of a clip fires its time-0 events, its end fires before the wrap, and the wrap is a
// new start: end and start events of one moment come in that order, each once.
TEST_F(AnimatorClock, EventsAtTheStartAndAtTheEndOfALoopingClip) {
    AnimatorController c;
    c.defaultState = "Loop";
    c.clips = {{"loop", 0.5f, {{"End", 0.5f}, {"Begin", 0.0f}}}};
    c.states = {{"Loop", "loop", 1.0f, true, {}}};
    c.Build();
    Figure f = Spawn(c);

    Frames(60);

    EXPECT_EQ(f.log->fired, (std::vector<Fired>{{1, "Begin"}, {30, "End"}, {30, "Begin"}, {60, "End"}, {60, "Begin"}}));
}

// At a speed where one frame spans several events and a wrap, they still come in clip order.
TEST_F(AnimatorClock, OneFrameSpanningSeveralEventsAndAWrapFiresThemInTimeOrder) {
    AnimatorController c;
    c.defaultState = "Fast";
    c.clips = {{"fast", 1.0f, {{"C", 0.9f}, {"A", 0.3f}, {"End", 1.0f}, {"B", 0.6f}, {"Begin", 0.0f}}}};
    c.states = {{"Fast", "fast", 1.0f, true, {}}};
    c.Build();
    Figure f = Spawn(c);
    f.animator->speed = 45.0f;  // 0.75 clip seconds per frame

    Frames(2);

    std::vector<std::string> names;
    for (const Fired& e : f.log->fired) names.push_back(e.name + "@" + std::to_string(e.frame));
    EXPECT_EQ(names, (std::vector<std::string>{"Begin@1", "A@1", "B@1", "C@2", "End@2", "Begin@2", "A@2"}));
}

TEST_F(AnimatorClock, ANonLoopingClipFiresItsEventsOnceAndHoldsItsEnd) {
    AnimatorController c;
    c.defaultState = "Once";
    c.clips = {{"once", 0.5f, {{"Begin", 0.0f}, {"Mid", 0.25f}, {"End", 0.5f}}}};
    c.states = {{"Once", "once", 1.0f, false, {}}};
    c.Build();
    Figure f = Spawn(c);

    Frames(120);

    EXPECT_EQ(f.log->fired, (std::vector<Fired>{{1, "Begin"}, {15, "Mid"}, {30, "End"}}));
    EXPECT_FLOAT_EQ(f.animator->NormalizedTime(), 1.0f);
    EXPECT_FLOAT_EQ(f.animator->StateTime(), 0.5f);
    EXPECT_EQ(f.animator->Pose().clip, "once");
    EXPECT_FLOAT_EQ(f.animator->Pose().phase, 1.0f);
}

TEST_F(AnimatorClock, AtSpeedZeroTheClipStartsButDoesNotAdvance) {
    AnimatorController c;
    c.defaultState = "Still";
    c.clips = {{"still", 1.0f, {{"Begin", 0.0f}, {"Later", 0.01f}}}};
    c.states = {{"Still", "still", 1.0f, true, {}}};
    c.Build();
    Figure f = Spawn(c);
    f.animator->speed = 0.0f;

    Frames(30);
    EXPECT_EQ(f.log->fired, (std::vector<Fired>{{1, "Begin"}}));
    EXPECT_FLOAT_EQ(f.animator->StateTime(), 0.0f);

    f.animator->speed = -3.0f;  // counts as 0, never plays backwards
    Frames(30);
    EXPECT_FLOAT_EQ(f.animator->StateTime(), 0.0f);
}

TEST_F(AnimatorClock, BeforeItsFirstStepAnAnimatorShowsItsDefaultStateAtTheStart) {
    AnimatorController controller = WorkController();
    Figure f = Spawn(controller);

    EXPECT_EQ(f.animator->CurrentStateName(), "Idle");
    EXPECT_EQ(f.animator->Pose().clip, "idle");
    EXPECT_FLOAT_EQ(f.animator->Pose().phase, 0.0f);
    EXPECT_TRUE(f.log->fired.empty());

    Frames(30);
    EXPECT_NEAR(f.animator->Pose().phase, 0.25f, 1e-5f);  // half a second into a two-second clip
}

}  // namespace
}  // namespace hl::testing
