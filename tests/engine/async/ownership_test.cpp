// Whoever holds the Routine owns the frame: letting go of it, or destroying the component that
// holds it, means the routine never resumes.
#include <functional>

#include "engine/async/RoutineSet.h"
#include "tests/engine/async/RoutineTestSupport.h"

namespace hl::test {
namespace {

Routine TickForever(Scene& scene, bool& freed, std::vector<std::string>& log, std::string name) {
    FrameGuard guard{&freed};
    for (;;) {
        co_await NextFrame();
        log.push_back(At(scene, name));
    }
}

class Ownership : public RoutineTest {};

TEST_F(Ownership, DroppingTheRoutineOrItsSetFreesTheFrameAndItNeverResumes) {
    bool freedRoutine = false, freedA = false, freedB = false;
    Routine r = TickForever(scene, freedRoutine, log, "routine");
    auto set = std::make_unique<RoutineSet>();
    set->Start(TickForever(scene, freedA, log, "a"));
    set->Start(TickForever(scene, freedB, log, "b"));
    EXPECT_EQ(set->RunningCount(), 2u);
    Frames(1);

    r = Routine{};
    set.reset();
    EXPECT_TRUE(freedRoutine && freedA && freedB);
    EXPECT_EQ(routines.WaitingCount(), 0u);
    Frames(5);
    EXPECT_EQ(log, (std::vector<std::string>{"1:routine", "1:a", "1:b"}));
}

TEST_F(Ownership, ReassigningARoutineStopsTheOldOne) {
    bool freedOld = false, freedNew = false;
    Routine r = TickForever(scene, freedOld, log, "old");
    r = TickForever(scene, freedNew, log, "new");
    EXPECT_TRUE(freedOld);
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"1:new"}));
    r.Stop();
    EXPECT_EQ(r.State(), RoutineState::Cancelled);
    EXPECT_TRUE(freedNew);
}

TEST_F(Ownership, ASetLetsGoOfEndedRoutinesWhenStartingMore) {
    RoutineSet set;
    bool freed = false;
    Routine finished = TickForever(scene, freed, log, "x");
    finished.Stop();
    set.Start(std::move(finished));
    EXPECT_EQ(set.RunningCount(), 0u);
    bool freedLive = false;
    set.Start(TickForever(scene, freedLive, log, "live"));
    EXPECT_EQ(set.RunningCount(), 1u);
    set.StopAll();
    EXPECT_TRUE(freedLive);
    EXPECT_EQ(set.RunningCount(), 0u);
}

// Starts `next` into `set` when its frame is destroyed, as a routine's local may.
struct StartsOnDestruction {
    RoutineSet* set;
    std::function<Routine()> next;
    ~StartsOnDestruction() { set->Start(next()); }
};

Routine TickThenHandOver(Scene& scene, RoutineSet& set, std::vector<std::string>& log, std::function<Routine()> next) {
    StartsOnDestruction handOver{&set, std::move(next)};
    for (;;) {
        co_await NextFrame();
        log.push_back(At(scene, "first"));
    }
}

TEST_F(Ownership, ASetStoppedOverAndOverKeepsWhatAStoppedRoutineStartsAndStopsItNextTime) {
    RoutineSet set;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        log.clear();
        const std::int64_t start = Frame();
        bool freedSecond = false;
        set.Start(TickThenHandOver(scene, set, log, [&] { return TickForever(scene, freedSecond, log, "second"); }));
        Frames(1);
        set.StopAll();  // stops "first", whose end starts "second" into the set being stopped
        EXPECT_EQ(set.RunningCount(), 1u);
        Frames(1);
        set.StopAll();
        EXPECT_TRUE(freedSecond);
        EXPECT_EQ(set.RunningCount(), 0u);
        Frames(1);
        EXPECT_EQ(log, (std::vector<std::string>{std::to_string(start + 1) + ":first",
                                                 std::to_string(start + 2) + ":second"}));
    }
}

// A component whose routine ticks every frame from its first update.
struct Ticker : Component {
    std::vector<std::string>* log = nullptr;
    bool* freed = nullptr;
    Routine ticking;
    void OnFirstUpdate() override { ticking = Tick(); }
    Routine Tick() {
        FrameGuard guard{freed};
        for (;;) {
            co_await NextFrame();
            log->push_back(At(scene(), gameObject().Name()));
        }
    }
};

// Destroys an object from its update at a chosen frame.
struct Destroyer : Component {
    GameObject* victim = nullptr;
    std::int64_t frame = 0;
    void OnUpdate() override {
        if (scene().time().frameCount == frame) scene().Destroy(victim);
    }
};

TEST_F(Ownership, AComponentDestroyedMidFrameResumesAtMostInThatFrameThenNeverAgain) {
    bool freed = false;
    GameObject* obj = scene.CreateObject("ticker");
    auto* ticker = obj->AddComponent<Ticker>();
    ticker->log = &log;
    ticker->freed = &freed;
    auto* destroyer = scene.CreateObject("destroyer")->AddComponent<Destroyer>();
    destroyer->victim = obj;
    destroyer->frame = 4;
    Frames(10);
    // Destroy is deferred to the end of frame 4, so frame 4's routine step still sees a live
    // component; after that the frame is gone with the component.
    EXPECT_EQ(log, (std::vector<std::string>{"2:ticker", "3:ticker", "4:ticker"}));
    EXPECT_TRUE(freed);
    EXPECT_EQ(routines.WaitingCount(), 0u);
}

Routine DestroyAfter(Scene& scene, std::int64_t ms, GameObject* victim, std::vector<std::string>& log) {
    co_await Delay(ms);
    log.push_back(At(scene, "destroy"));
    scene.DestroyImmediate(victim);
}

struct DelayedLogger : Component {
    std::vector<std::string>* log = nullptr;
    Routine waiting;
    Routine Wait() {
        co_await Delay(100);
        log->push_back(At(scene(), "victim"));
    }
};

TEST_F(Ownership, AnObjectDestroyedByAnEarlierResumptionIsSkippedInTheSameStep) {
    GameObject* obj = scene.CreateObject("victim");
    auto* victim = obj->AddComponent<DelayedLogger>();
    victim->log = &log;
    Routine killer = DestroyAfter(scene, 100, obj, log);
    victim->waiting = victim->Wait();  // due in the same step, queued after the killer
    Frames(10);
    EXPECT_EQ(log, (std::vector<std::string>{"6:destroy"}));
}

// Stops its own Routine from inside its body, as an event raised by the routine might.
struct StopsItself : Component {
    std::vector<std::string>* log = nullptr;
    bool* freed = nullptr;
    Routine routine;
    Routine Run() {
        FrameGuard guard{freed};
        co_await NextFrame();
        routine.Stop();
        log->push_back("after stop");  // the body runs on up to its next wait
        co_await NextFrame();
        log->push_back("never");
    }
};

TEST_F(Ownership, StoppingARoutineFromInsideItsBodyEndsItAtItsNextWait) {
    bool freed = false;
    auto* c = scene.CreateObject("self")->AddComponent<StopsItself>();
    c->log = &log;
    c->freed = &freed;
    c->routine = c->Run();
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"after stop"}));
    EXPECT_EQ(c->routine.State(), RoutineState::Cancelled);
    EXPECT_TRUE(freed);
    Frames(3);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(Ownership, DestroyingTheSchedulerFirstLeavesWaitingRoutinesToTheirOwners) {
    bool freed = false;
    Routine r;
    {
        Scene localScene;
        auto localRoutines = std::make_unique<RoutineScheduler>(localScene);
        r = TickForever(localScene, freed, log, "x");
        localRoutines.reset();
        EXPECT_EQ(localScene.GetService<RoutineScheduler>(), nullptr);
        localScene.Step(kStep);
    }
    EXPECT_TRUE(log.empty());
    r.Stop();
    EXPECT_TRUE(freed);
}

}  // namespace
}  // namespace hl::test
