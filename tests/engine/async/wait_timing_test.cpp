// When each kind of wait resumes, measured in frames of a fixed 1/60 s step.
#include <algorithm>

#include "tests/engine/async/RoutineTestSupport.h"

namespace hl::test {
namespace {

Routine LogAround(Scene& scene, TimedWait wait, std::vector<std::string>& log) {
    log.push_back(At(scene, "begin"));
    co_await wait;
    log.push_back(At(scene, "resumed"));
}

std::int64_t ResumeFrame(const std::vector<std::string>& log) {
    for (const std::string& line : log)
        if (line.ends_with(":resumed")) return std::stoll(line.substr(0, line.find(':')));
    return -1;
}

class WaitTiming : public RoutineTest {};

TEST_F(WaitTiming, DelayResumesAtTheFirstStepThatReachesItsLength) {
    struct Case {
        std::int64_t milliseconds;
        std::int64_t frame;
    };
    // Frame times arrive as floats; 500 ms must land on frame 30 and 1000 ms on 60, while 17 ms is
    // more than one frame and must not be rounded down to it.
    for (const Case& c : {Case{500, 30}, Case{1000, 60}, Case{16, 1}, Case{17, 2}, Case{1, 1}}) {
        Scene localScene;
        RoutineScheduler localRoutines(localScene);
        std::vector<std::string> trace;
        Routine r = LogAround(localScene, Delay(c.milliseconds), trace);
        for (int i = 0; i < 70; ++i) localScene.Step(kStep);
        EXPECT_EQ(ResumeFrame(trace), c.frame) << c.milliseconds << " ms";
        EXPECT_EQ(r.State(), RoutineState::Completed);
    }
}

TEST(WaitRounding, OneSecondTakesExactlyOneSecondOfFramesAtCommonFrameRates) {
    // As floats, 1/50 and 1/100 s are a little short, so their sums fall just below 1.0 s; the
    // slack keeps the wait from slipping a whole frame late.
    for (int rate : {50, 60, 100}) {
        Scene scene;
        RoutineScheduler routines(scene);
        std::vector<std::string> trace;
        Routine r = LogAround(scene, Delay(1000), trace);
        for (int i = 0; i < rate + 2; ++i) scene.Step(1.0f / static_cast<float>(rate));
        EXPECT_EQ(ResumeFrame(trace), rate) << rate << " frames per second";
    }
}

TEST_F(WaitTiming, ResumptionComesAfterTheUpdatesAndBeforeTheTweens) {
    scene.CreateObject("probe")->AddComponent<UpdateProbe>()->log = &log;
    TweenProbe tweens;
    tweens.log = &log;
    scene.AddSystem(FrameStage::Tweens, &tweens);
    Routine r = LogAround(scene, Delay(500), log);
    Frames(30);
    scene.RemoveSystem(&tweens);

    auto at = [&](const std::string& line) { return std::find(log.begin(), log.end(), line) - log.begin(); };
    EXPECT_LT(at("30:update"), at("30:resumed"));
    EXPECT_LT(at("30:resumed"), at("30:tweens"));
    EXPECT_EQ(ResumeFrame(log), 30);
}

TEST_F(WaitTiming, DelayCountsFromTheFrameInWhichItBegan) {
    Frames(1);
    // Started between frames 1 and 2, exactly as if started in frame 1's updates.
    Routine r = LogAround(scene, Delay(500), log);
    Frames(40);
    EXPECT_EQ(ResumeFrame(log), 31);
}

TEST_F(WaitTiming, DelayFollowsScaledTime) {
    scene.SetTimeScale(0.5f);
    Routine r = LogAround(scene, Delay(500), log);
    Frames(59);
    EXPECT_EQ(ResumeFrame(log), -1);
    Frames(1);
    EXPECT_EQ(ResumeFrame(log), 60);
}

TEST(WaitStart, NonPositiveDelayContinuesInsideTheStartingCallButAZeroTimedWaitYieldsAFrame) {
    struct Case {
        const char* name;
        TimedWait wait;
        bool synchronous;
    };
    for (const Case& c : {Case{"Delay(0)", Delay(0), true}, Case{"Delay(-20)", Delay(-20), true},
                          Case{"WaitSeconds(0)", WaitSeconds(0.0), false}, Case{"NextFrame", NextFrame(), false}}) {
        Scene scene;
        RoutineScheduler routines(scene);
        std::vector<std::string> trace;
        Routine r = LogAround(scene, c.wait, trace);
        trace.push_back("returned");
        if (c.synchronous) {
            EXPECT_EQ(trace, (std::vector<std::string>{"0:begin", "0:resumed", "returned"})) << c.name;
            EXPECT_EQ(r.State(), RoutineState::Completed) << c.name;
            EXPECT_EQ(routines.WaitingCount(), 0u) << c.name;
        } else {
            EXPECT_EQ(trace, (std::vector<std::string>{"0:begin", "returned"})) << c.name;
            scene.Step(kStep);
            EXPECT_EQ(trace.back(), "1:resumed") << c.name;
        }
    }
}

// Starts its routine from its own update, so the wait begins inside a frame.
struct StartsInUpdate : Component {
    std::vector<std::string>* log = nullptr;
    std::int64_t startFrame = 0;
    Routine routine;
    void OnUpdate() override {
        if (scene().time().frameCount == startFrame) routine = Loop();
    }
    // A member coroutine: bound to this component's scene.
    Routine Loop() {
        for (int i = 0; i < 3; ++i) {
            co_await NextFrame();
            log->push_back(At(scene(), "tick"));
        }
    }
};

TEST_F(WaitTiming, NextFrameNeverResumesInTheFrameItBeganAndOnlyOncePerStep) {
    auto* c = scene.CreateObject("starter")->AddComponent<StartsInUpdate>();
    c->log = &log;
    c->startFrame = 3;
    Frames(8);
    EXPECT_EQ(log, (std::vector<std::string>{"4:tick", "5:tick", "6:tick"}));
    EXPECT_EQ(c->routine.State(), RoutineState::Completed);
}

Routine WaitForFlag(Scene& scene, const bool& flag, int& checks, std::vector<std::string>& log) {
    co_await WaitUntil([&] {
        ++checks;
        return flag;
    });
    log.push_back(At(scene, "resumed"));
}

// Raises a flag from its update at a chosen frame.
struct FlagRaiser : Component {
    bool* flag = nullptr;
    std::int64_t frame = 0;
    void OnUpdate() override {
        if (scene().time().frameCount == frame) *flag = true;
    }
};

TEST_F(WaitTiming, WaitUntilTestsOnceWhenItBeginsThenOncePerStep) {
    bool flag = false;
    int checks = 0;
    auto* raiser = scene.CreateObject("raiser")->AddComponent<FlagRaiser>();
    raiser->flag = &flag;
    raiser->frame = 5;
    Routine r = WaitForFlag(scene, flag, checks, log);
    EXPECT_EQ(checks, 1);
    Frames(4);
    EXPECT_EQ(checks, 5);
    Frames(1);  // raised in frame 5's updates, seen by frame 5's routines step
    EXPECT_EQ(log, (std::vector<std::string>{"5:resumed"}));
    Frames(3);
    EXPECT_EQ(checks, 6);
}

TEST_F(WaitTiming, WaitUntilAlreadyTrueContinuesAtOnce) {
    bool flag = true;
    int checks = 0;
    Routine r = WaitForFlag(scene, flag, checks, log);
    EXPECT_EQ(log, (std::vector<std::string>{"0:resumed"}));
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(r.State(), RoutineState::Completed);
}

}  // namespace
}  // namespace hl::test
