// When tweens move, finish and call back: fixed 1/60 s frames, delays, zero durations, the order
// of callbacks, overlapping writers, loops and the unscaled clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/Interpolate.h"
#include "tests/engine/tween/TweenTestScene.h"

namespace hl::test {
namespace {

// The callback copies the shared frame counter, so the test learns which step completed the tween.
// The first 59 steps must stay off the end value, and the sixtieth must land on it exactly.
TEST(TweenTiming, OneSecondMoveReachesItsEndExactlyAtFrameSixtyAndNotBefore) {
    TweenTestScene t;
    GameObject* box = t.scene.CreateObject("box");
    int completedAtFrame = 0;
    int frame = 0;
    TweenHandle h = t.tweens.LocalMoveTo(box->transform(), {6, 0, -3}, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
        completedAtFrame = frame;
    });
    for (frame = 1; frame <= 59; ++frame) {
        t.scene.Step(kFrame);
        EXPECT_NE(box->transform().LocalPosition(), Vec3(6, 0, -3)) << "frame " << frame;
        if (frame == 30) {
            // A linear ease is at 30/60 = 0.5 here, so x is 6 * 0.5 = 3 and z is -3 * 0.5 = -1.5.
            EXPECT_NEAR(box->transform().LocalPosition().x, 3.0f, 1e-4f);
            EXPECT_NEAR(box->transform().LocalPosition().z, -1.5f, 1e-4f);
        }
    }
    EXPECT_TRUE(h.IsActive());
    EXPECT_EQ(completedAtFrame, 0);
    // The loop leaves the counter at 60 when its condition fails, so a callback run by this extra
    // step records 60.
    t.scene.Step(kFrame);                                         // frame 60
    EXPECT_EQ(box->transform().LocalPosition(), Vec3(6, 0, -3));  // exact, not merely close
    EXPECT_EQ(completedAtFrame, 60);
    EXPECT_EQ(h.State(), TweenState::Completed);
    EXPECT_EQ(t.tweens.ActiveCount(), 0u);
}

TEST(TweenTiming, DefaultEasingArrivesGently) {
    TweenTestScene t;
    Gauge* g = t.NewGauge();
    t.FloatOn(g, 1.0f, 1.0f);
    t.Steps(30);
    EXPECT_NEAR(g->value, 0.75f, 1e-4f);  // ease-out quadratic: 1 - (1 - 0.5)^2
    // 45 of 60 frames gives t = 0.75, and 1 - (1 - 0.75)^2 = 0.9375.
    t.Steps(15);
    EXPECT_NEAR(g->value, 0.9375f, 1e-4f);
}

// The frame field is the step length in seconds, while completesAtFrame counts steps from 1. The
// expected count is (delay + duration) / frame, except that a tween with neither still needs one
// step: it ends in frame 1, not at creation.
struct CompletionCase {
    const char* name;
    float frame;
    float duration;
    float delay;
    int completesAtFrame;
};

class TweenCompletionFrame : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(TweenCompletionFrame, CallbackRunsInTheFrameThatWritesTheEndValue) {
    const CompletionCase& c = GetParam();
    TweenTestScene t;
    Gauge* g = t.NewGauge();
    // Steps are counted from 1, so -1 can only mean that the callback has not run.
    int completedAt = -1;
    int frame = 0;
    t.FloatOn(g, 5.0f, c.duration).SetDelay(c.delay).OnComplete([&] {
        EXPECT_EQ(g->value, 5.0f);  // end value already written when the callback runs
        completedAt = frame;
    });
    EXPECT_EQ(g->value, 0.0f);  // nothing happens at creation, whatever the duration
    // Three spare frames let a late completion show up as a wrong number instead of as none. The
    // callback stores the counter during Step, before the loop increments it, so the stored value
    // is the step that completed the tween.
    for (frame = 1; frame <= c.completesAtFrame + 3 && completedAt < 0; ++frame) t.scene.Step(c.frame);
    EXPECT_EQ(completedAt, c.completesAtFrame);
}

// A tween of zero duration behind a delay ends in the very frame its delay runs out: 0.5 s is 30
// frames, so it is done at 30 and not 31. The lambda uses the case name as the test name, so names
// must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Frames, TweenCompletionFrame,
    ::testing::Values(CompletionCase{"zeroDuration", kFrame, 0.0f, 0.0f, 1},
                      CompletionCase{"oneSecond", kFrame, 1.0f, 0.0f, 60},
                      CompletionCase{"halfSecondDelayThenHalfSecond", kFrame, 0.5f, 0.5f, 60},
                      CompletionCase{"zeroDurationAfterDelay", kFrame, 0.0f, 0.5f, 30},
                      // 1/50 s is stored a hair short as a float: fifty of them must still be a second
                      CompletionCase{"fiftyHertzSecond", 1.0f / 50.0f, 1.0f, 0.0f, 50},
                      CompletionCase{"thirtyHertzTwoSeconds", 1.0f / 30.0f, 2.0f, 0.0f, 60}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TweenTiming, DelayedTweenStartsFromTheValueAtTheEndOfItsDelay) {
    TweenTestScene t;
    Gauge* g = t.NewGauge();
    t.FloatOn(g, 10.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
    t.Steps(10);
    EXPECT_EQ(g->value, 0.0f);           // waiting: the tween has not touched the value
    // This write falls in frame 10 of a 30-frame delay. Had the start been read at creation, the
    // halfway value below would be 5; read at the end of the delay it is 4 + (10 - 4) / 2 = 7.
    g->value = 4.0f;                     // someone else moves it meanwhile
    t.Steps(20 + 30);                    // delay over at frame 30, then half the duration
    EXPECT_NEAR(g->value, 7.0f, 1e-3f);  // halfway from 4, not from 0
    t.Steps(30);
    EXPECT_EQ(g->value, 10.0f);
}

TEST(TweenTiming, CallbacksOfOneFrameRunInCreationOrderAfterEveryTweenHasWritten) {
    TweenTestScene t;
    Gauge* a = t.NewGauge("a");
    Gauge* b = t.NewGauge("b");
    Gauge* c = t.NewGauge("c");
    std::vector<std::string> log;
    // c is created last but shorter: all three end in frame 30.
    t.FloatOn(a, 1.0f, 0.5f).OnComplete([&] { log.push_back("a sees c=" + std::to_string(static_cast<int>(c->value))); });
    t.FloatOn(b, 1.0f, 0.5f).OnComplete([&] { log.push_back("b"); });
    // Delay and duration add up to 0.5 s, the same frame 30 as the other two. In frame 29 c stands
    // at 9 * 14/15 = 8.4, so if a's callback ran before c had written, the log would say "c=8".
    t.FloatOn(c, 9.0f, 0.25f).SetDelay(0.25f).SetEase(Ease::Linear).OnComplete([&] { log.push_back("c"); });
    t.Steps(29);
    EXPECT_TRUE(log.empty());
    t.Steps(1);
    // a's callback runs first yet already sees c's end value of this frame
    EXPECT_EQ(log, (std::vector<std::string>{"a sees c=9", "b", "c"}));
}

// Both tweens have zero duration, so each ends in the first frame that steps it. A tween added
// during the callbacks must wait for the next frame; if it were stepped at once, the frames would
// read {1, 1} and the value would already be 2 after frame 1.
TEST(TweenTiming, TweenStartedInACallbackFirstMovesInTheNextFrame) {
    TweenTestScene t;
    Gauge* g = t.NewGauge();
    std::vector<int> chainFrames;
    int frame = 0;
    // Declared outside the callback so that the handle assigned in there can still be queried from
    // the loop.
    TweenHandle second;
    t.FloatOn(g, 1.0f, 0.0f).OnComplete([&] {
        chainFrames.push_back(frame);
        second = t.FloatOn(g, 2.0f, 0.0f).OnComplete([&] { chainFrames.push_back(frame); });
    });
    for (frame = 1; frame <= 3; ++frame) {
        t.scene.Step(kFrame);
        if (frame == 1) {
            EXPECT_EQ(g->value, 1.0f);
            EXPECT_TRUE(second.IsActive());
        }
    }
    EXPECT_EQ(chainFrames, (std::vector<int>{1, 2}));
    EXPECT_EQ(g->value, 2.0f);
}

TEST(TweenTiming, TwoTweensOnOnePropertyBothRunAndTheLaterCreatedWritesLast) {
    TweenTestScene t;
    Gauge* g = t.NewGauge();
    int done = 0;
    t.FloatOn(g, 10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++done; });
    t.FloatOn(g, -10.0f, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++done; });
    t.Steps(15);
    // The later one's value wins while both run. It read its start in frame 1 just after the
    // earlier one wrote 10/60, so halfway it stands at 1/6 + (-10 - 1/6) / 2.
    EXPECT_NEAR(g->value, 1.0f / 6.0f + (-10.0f - 1.0f / 6.0f) / 2.0f, 1e-3f);
    // In frame 30 the earlier tween writes 5 and the later one then overwrites it with its end,
    // -10. From frame 31 only the earlier one writes, so the value jumps back onto its line: 10 *
    // 45/60 = 7.5 at frame 45.
    t.Steps(15);
    EXPECT_EQ(g->value, -10.0f);
    EXPECT_EQ(done, 1);
    t.Steps(15);
    EXPECT_NEAR(g->value, 7.5f, 1e-3f);  // the earlier one kept running from its own start
    t.Steps(15);
    EXPECT_EQ(g->value, 10.0f);
    EXPECT_EQ(done, 2);
}

TEST(TweenTiming, ZeroDurationResetFollowedByATweenRunsTheTweenFromTheResetValue) {
    TweenTestScene t;
    Gauge* g = t.NewGauge();
    g->value = 0.9f;  // a bar left full by an earlier task
    t.FloatOn(g, 0.0f, 0.0f);
    // Creation order matters here. Both tweens take their first step in frame 1, the reset writes
    // 0 first, and only then does this one read its start. 0.2 s is 12 frames, so after 6 it is at
    // 0.3; starting from 0.9 it would be at 0.75.
    t.FloatOn(g, 0.6f, 0.2f).SetEase(Ease::Linear);
    t.Steps(6);
    EXPECT_NEAR(g->value, 0.3f, 1e-4f);  // halfway from 0, not from 0.9
    t.Steps(6);
    EXPECT_EQ(g->value, 0.6f);
}

TEST(TweenTiming, UnscaledTweenRunsWhileTheTimeScaleIsZero) {
    TweenTestScene t;
    Gauge* scaled = t.NewGauge("scaled");
    Gauge* unscaled = t.NewGauge("unscaled");
    t.FloatOn(scaled, 1.0f, 1.0f);
    TweenHandle h = t.FloatOn(unscaled, 1.0f, 1.0f).SetUnscaledTime();
    // The scale is set on the scene, after both tweens exist, and so applies to tweens already
    // created. Only the one that opted out keeps counting real frame time.
    t.scene.SetTimeScale(0.0f);
    t.Steps(60);
    EXPECT_EQ(unscaled->value, 1.0f);
    EXPECT_EQ(h.State(), TweenState::Completed);
    // The paused tween has lost nothing: it is still at its start and needs its full second of
    // scaled time, which 30 frames at double speed supply (30/60 * 2 = 1).
    EXPECT_EQ(scaled->value, 0.0f);
    t.scene.SetTimeScale(2.0f);
    t.Steps(30);
    EXPECT_EQ(scaled->value, 1.0f);  // double speed: half a second of frames
}

TEST(TweenManagerSetup, CapacityIsRoomNotALimit) {
    TweenTestScene t;
    // Room for two is asked for and five tweens are then created, so the manager has to grow. 0.1
    // s is 6 frames, after which even the last one must have reached its end.
    t.tweens.SetCapacity(2, 0);
    std::vector<Gauge*> gauges;
    for (int i = 0; i < 5; ++i) {
        gauges.push_back(t.NewGauge());
        t.FloatOn(gauges.back(), 1.0f, 0.1f);
    }
    t.Steps(6);
    for (Gauge* g : gauges) EXPECT_EQ(g->value, 1.0f);
}

TEST(TweenManagerSetup, ManagerOffersItselfToItsSceneAndLeavesWhenDestroyed) {
    // Built by hand instead of through TweenTestScene, because here the manager has to be
    // destroyed while the scene lives on and keeps stepping.
    Scene scene;
    Gauge* g = scene.CreateObject("gauge")->AddComponent<Gauge>();
    {
        TweenManager tweens(scene);
        EXPECT_EQ(scene.GetService<TweenManager>(), &tweens);
        // The one-second duration matters: after a single frame this tween is still unfinished, so
        // a manager that went on being stepped would change the value and fail the last check.
        tweens.FloatTo(
            g->GetLifetime(), [g] { return g->value; }, [g](float v) { g->value = v; }, 1.0f, 1.0f);
        scene.Step(kFrame);
    }
    EXPECT_EQ(scene.GetService<TweenManager>(), nullptr);
    const float where = g->value;
    scene.Step(kFrame);  // must not reach the destroyed manager
    EXPECT_EQ(g->value, where);
}

// With one-second runs at 60 frames each, framesToEnd is loops * 60.
struct LoopCase {
    const char* name;
    LoopType type;
    int loops;
    // This moment is a quarter of the way into the second run. Restart begins again from 0 and
    // gives 8 * 0.25 = 2, while yoyo is on its way back and gives 8 * (1 - 0.25) = 6.
    float atQuarterPastOne;  // value at 1.25 s
    float final;
    int framesToEnd;
};

class TweenLoops : public ::testing::TestWithParam<LoopCase> {};

TEST_P(TweenLoops, LoopsRunTheirCourseAndEndWhereTheirTypeLeadsThem) {
    const LoopCase& c = GetParam();
    TweenTestScene t;
    Gauge* g = t.NewGauge();
    int completions = 0;
    TweenHandle h =
        t.FloatOn(g, 8.0f, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
    t.Steps(75);
    EXPECT_NEAR(g->value, c.atQuarterPastOne, 1e-3f);
    // Stops one frame short of the end (75 + 44 = 119 of 120), to show that finishing an inner run
    // does not complete the tween or call back.
    t.Steps(c.framesToEnd - 75 - 1);
    EXPECT_TRUE(h.IsActive());
    EXPECT_EQ(completions, 0);
    t.Steps(1);
    EXPECT_EQ(g->value, c.final);
    EXPECT_EQ(completions, 1);
}

// A yoyo with an even number of runs finishes where it started, at 0, and one with an odd number
// finishes on the target, 8.
INSTANTIATE_TEST_SUITE_P(Types, TweenLoops,
                         ::testing::Values(LoopCase{"restartTwice", LoopType::Restart, 2, 2.0f, 8.0f, 120},
                                           LoopCase{"yoyoTwice", LoopType::Yoyo, 2, 6.0f, 0.0f, 120},
                                           LoopCase{"yoyoThrice", LoopType::Yoyo, 3, 6.0f, 8.0f, 180}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TweenValues, CounterShowsRoundedWholeNumbersAndEndsOnTheTarget) {
    TweenTestScene t;
    Gauge* g = t.NewGauge();
    std::vector<int> shown;
    t.tweens.IntTo(
                g->GetLifetime(), [g] { return g->count; },
                [&](int v) {
                    g->count = v;
                    shown.push_back(v);
                },
                100, 1.0f)
        .SetEase(Ease::Linear);
    t.Steps(60);
    // ASSERT rather than EXPECT, since the lines below index up to 59 and must not run on a
    // shorter list. The count also shows that the setter is called once per frame.
    ASSERT_EQ(shown.size(), 60u);
    EXPECT_EQ(shown[0], 2);  // 1.67 rounds up
    EXPECT_EQ(shown[29], 50);
    EXPECT_EQ(shown[58], 98);  // 98.33
    EXPECT_EQ(shown[59], 100);
    // Rounding must not make a rising counter step backwards between two frames.
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_LE(shown[i - 1], shown[i]);
}

TEST(TweenValues, IntegerRoundingGoesToTheNearestWithHalvesAwayFromZero) {
    struct Case {
        int a, b;
        float p;
        int expected;
    };
    // The exact values are 1.5, -1.5, 7.4, -4.6, 99.9 and 0. Truncation would fail on 1.5, -1.5,
    // -4.6 and 99.9, and adding a half and rounding down would turn -1.5 into -1.
    for (Case c : {Case{0, 3, 0.5f, 2}, Case{0, -3, 0.5f, -2}, Case{10, 0, 0.26f, 7}, Case{-5, 5, 0.04f, -5},
                   Case{0, 100, 0.999f, 100}, Case{0, 100, 0.0f, 0}})
        EXPECT_EQ(Mix(c.a, c.b, c.p), c.expected) << c.a << "->" << c.b << " at " << c.p;
}

TEST(TweenValues, ColourFadesEveryChannelAndEndsExactly) {
    TweenTestScene t;
    Gauge* g = t.NewGauge();
    g->color = {1, 1, 1, 1};
    // The four end values differ, so a mixed-up channel shows. Halfway from 1 they give 0.6, 0.7,
    // 0.8 and 0.5.
    const Color end{0.2f, 0.4f, 0.6f, 0.0f};
    t.tweens.ColorTo(
                g->GetLifetime(), [g] { return g->color; }, [g](const Color& c) { g->color = c; }, end, 1.0f)
        .SetEase(Ease::Linear);
    t.Steps(30);
    EXPECT_NEAR(g->color.r, 0.6f, 1e-4f);
    EXPECT_NEAR(g->color.g, 0.7f, 1e-4f);
    EXPECT_NEAR(g->color.b, 0.8f, 1e-4f);
    EXPECT_NEAR(g->color.a, 0.5f, 1e-4f);
    t.Steps(30);
    EXPECT_EQ(g->color, end);
}

}  // namespace
}  // namespace hl::test

namespace hl::test {
namespace {

// The easings at a few points: each starts at 0 and ends at 1; in-out is symmetric about the middle.
TEST(TweenEasing, EachCurvePassesItsPoints) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // Below the middle InOutQuad is 2t^2, so 0.25 gives 0.125; above it is 1 - 2(1 - t)^2, so 0.75
    // gives 0.875. The two add up to 1, which is the symmetry.
    for (const Case& c : std::vector<Case>{{Ease::Linear, 0.25f, 0.25f},
                                           {Ease::OutQuad, 0.5f, 0.75f},
                                           {Ease::InOutQuad, 0.25f, 0.125f},
                                           {Ease::InOutQuad, 0.5f, 0.5f},
                                           {Ease::InOutQuad, 0.75f, 0.875f},
                                           {Ease::InOutQuad, 0.0f, 0.0f},
                                           {Ease::InOutQuad, 1.0f, 1.0f}}) {
        EXPECT_FLOAT_EQ(Evaluate(c.ease, c.t), c.expected) << static_cast<int>(c.ease) << " at " << c.t;
    }
}

}  // namespace
}  // namespace hl::test
