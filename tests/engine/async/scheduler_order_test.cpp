// The scheduler: in which order due routines resume, where routines started inside a resumption
// wait, which scheduler a routine belongs to, and how failures stay inside their routine.
#include "engine/async/RoutineSet.h"
#include "tests/engine/async/RoutineTestSupport.h"

namespace hl::test {
namespace {

Routine LogAfter(Scene& scene, TimedWait wait, std::vector<std::string>& log, std::string name) {
    co_await wait;
    log.push_back(At(scene, name));
}

Routine LogWhen(Scene& scene, const bool& flag, std::vector<std::string>& log, std::string name) {
    co_await WaitUntil([&] { return flag; });
    log.push_back(At(scene, name));
}

class SchedulerOrder : public RoutineTest {};

TEST_F(SchedulerOrder, RoutinesDueInOneStepResumeInDueOrderThenInTheOrderTheirWaitsBegan) {
    bool flag = false;
    RoutineSet set;
    set.Start(LogWhen(scene, flag, log, "condition"));  // began first, but due only when seen
    set.Start(LogAfter(scene, Delay(90), log, "a"));    // due at 0.090 s
    set.Start(LogAfter(scene, Delay(90), log, "c"));    // same due time, began after a
    Frames(4);
    set.Start(LogAfter(scene, Delay(20), log, "b"));  // began later, due at 0.0867 s
    Frames(1);
    flag = true;
    Frames(1);  // frame 6 (0.1 s) is the first step at which all four are due
    EXPECT_EQ(log, (std::vector<std::string>{"6:b", "6:a", "6:c", "6:condition"}));
}

TEST_F(SchedulerOrder, ManyRoutinesDueTogetherKeepTheOrderTheirWaitsBeganWithinEachDueTime) {
    // Enough of them that an order left to chance would show: small sorts happen to keep it.
    constexpr int kEach = 24;
    RoutineSet set;
    std::vector<std::string> expected;
    for (int i = 0; i < kEach; ++i) set.Start(LogAfter(scene, Delay(100), log, "late" + std::to_string(i)));
    Frames(1);
    for (int i = 0; i < kEach; ++i) {
        set.Start(LogAfter(scene, Delay(80), log, "early" + std::to_string(i)));
        expected.push_back("6:early" + std::to_string(i));
    }
    for (int i = 0; i < kEach; ++i) expected.push_back("6:late" + std::to_string(i));
    Frames(5);  // frame 6 (0.1 s): the early ones are due at 0.0967 s, the late ones at 0.1 s
    EXPECT_EQ(log, expected);
}

Routine Inner(std::vector<std::string>& log, const Scene& scene) {
    // No scheduler among the arguments: it takes the one of the routine that started it.
    log.push_back(At(scene, "inner start"));
    co_await NextFrame();
    log.push_back(At(scene, "inner resumed"));
}

Routine Outer(Scene& scene, RoutineSet& set, std::vector<std::string>& log) {
    co_await Delay(50);
    log.push_back(At(scene, "outer resumed"));
    set.Start(Inner(log, scene));
    log.push_back(At(scene, "outer after start"));
}

TEST_F(SchedulerOrder, ARoutineStartedInsideAResumptionRunsAtOnceAndWaitsForTheNextStep) {
    RoutineSet set;
    Routine outer = Outer(scene, set, log);
    Frames(5);
    EXPECT_EQ(log, (std::vector<std::string>{"3:outer resumed", "3:inner start", "3:outer after start",
                                             "4:inner resumed"}));
    EXPECT_TRUE(logLines.empty());
}

// A component in another scene, started by a routine of the first one.
struct Waiter : Component {
    std::vector<std::string>* log = nullptr;
    Routine waiting;
    Routine Wait() {
        co_await NextFrame();
        log->push_back(At(scene(), "b resumed"));
    }
};

// The scene comes first, so the starter belongs to scene A although it also takes a component of B.
Routine StartOther(Scene&, Waiter& other) {
    co_await NextFrame();
    other.waiting = other.Wait();
}

TEST_F(SchedulerOrder, EachRoutineBelongsToTheSceneOfItsComponentNotToTheOneThatStartedIt) {
    Scene sceneB;
    RoutineScheduler routinesB(sceneB);
    auto* waiter = sceneB.CreateObject("waiter")->AddComponent<Waiter>();
    waiter->log = &log;
    Routine starter = StartOther(scene, *waiter);
    EXPECT_EQ(starter.State(), RoutineState::Running);
    Frames(1);  // scene A resumes the starter, which starts the waiter of scene B
    EXPECT_EQ(routines.WaitingCount(), 0u);
    EXPECT_EQ(routinesB.WaitingCount(), 1u);
    Frames(3);
    EXPECT_TRUE(log.empty());
    sceneB.Step(kStep);
    EXPECT_EQ(log, (std::vector<std::string>{"1:b resumed"}));
}

Routine Unbound(std::vector<std::string>& log) {
    co_await Delay(0);  // never needs a scheduler
    log.push_back("ran to the first real wait");
    co_await NextFrame();
    log.push_back("never");
}

TEST_F(SchedulerOrder, ARoutineWithNoSchedulerSaysSoAndEndsAtItsFirstRealWait) {
    Routine r = Unbound(log);
    EXPECT_EQ(log, (std::vector<std::string>{"ran to the first real wait"}));
    EXPECT_EQ(r.State(), RoutineState::Failed);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_TRUE(logLines[0].starts_with("[routine] ")) << logLines[0];
}

Routine Throws(Scene& scene, TimedWait wait, std::vector<std::string>& log) {
    co_await wait;
    log.push_back(At(scene, "throwing"));
    throw std::runtime_error("no hearth");
}

TEST_F(SchedulerOrder, AnExceptionEndsOnlyItsRoutineWithOneLogLine) {
    struct Case {
        const char* name;
        TimedWait wait;
    };
    for (const Case& c : {Case{"before the first wait", Delay(0)}, Case{"after a wait", NextFrame()}}) {
        logLines.clear();
        std::vector<std::string> trace;
        Routine bad = Throws(scene, c.wait, trace);
        Routine good = LogAfter(scene, NextFrame(), trace, "good");
        Frames(2);
        EXPECT_EQ(bad.State(), RoutineState::Failed) << c.name;
        EXPECT_EQ(trace.back(), std::to_string(Frame() - 1) + ":good") << c.name;
        ASSERT_EQ(logLines.size(), 1u) << c.name;
        EXPECT_EQ(logLines[0], "[routine] error: a routine stopped after an exception: no hearth");
    }
}

Routine WaitOnThrowingCondition(RoutineScheduler&, int& calls) {
    co_await WaitUntil([&]() -> bool {
        if (++calls > 1) throw std::runtime_error("bad condition");
        return false;
    });
}

TEST_F(SchedulerOrder, AConditionThatThrowsEndsItsRoutineAndNotTheStep) {
    int calls = 0;
    Routine r = WaitOnThrowingCondition(routines, calls);
    Routine other = LogAfter(scene, NextFrame(), log, "other");
    Frames(3);
    EXPECT_EQ(r.State(), RoutineState::Failed);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"1:other"}));
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_EQ(logLines[0], "[routine] error: a routine stopped after its wait condition threw: bad condition");
}

}  // namespace
}  // namespace hl::test
