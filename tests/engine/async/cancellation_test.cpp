// Cancellation: a cancelled token ends the waiting routine quietly, and the body after the wait
// never runs.
#include <memory>

#include "engine/async/Cancellation.h"
#include "tests/engine/async/RoutineTestSupport.h"

namespace hl::test {
namespace {

// Exercises cancellation tokens first alone, then inside routines that wait on them. A source
// hands out tokens that share its state, and a routine passes its token into a wait. Cancelling
// only marks that state; a routine already waiting ends at the scheduler's next step, while a wait
// begun with a cancelled token ends inside the starting call. The tests tell the two apart by the
// freed flag, the routine's state and log entries prefixed with the frame number.
TEST(CancellationToken, OutlivesItsSourceAndKeepsItsAnswer) {
    CancellationToken never;
    EXPECT_FALSE(never.IsCancelled());
    EXPECT_FALSE(never.CanBeCancelled());

    CancellationToken live, cancelled;
    {
        CancellationSource a, b;
        live = a.Token();
        cancelled = b.Token();
        b.Cancel();
        // Cancelling twice is allowed and leaves the source cancelled.
        b.Cancel();
        EXPECT_TRUE(b.IsCancelled());
    }
    EXPECT_FALSE(live.IsCancelled());
    EXPECT_TRUE(cancelled.IsCancelled());
}

TEST(CancellationToken, ReplacingTheSourceLeavesOldTokensOnTheOldSwitch) {
    CancellationSource source;
    CancellationToken before = source.Token();
    source.Cancel();
    // The assignment gives the source fresh state, while the token taken earlier keeps the
    // cancelled one.
    source = CancellationSource{};
    EXPECT_TRUE(before.IsCancelled());
    EXPECT_FALSE(source.IsCancelled());
    EXPECT_FALSE(source.Token().IsCancelled());
}

Routine GuardedWait(Scene& scene, TimedWait wait, bool& freed, std::vector<std::string>& log) {
    // The guard lives in the coroutine frame, so the flag turns true when that frame is destroyed,
    // even if the code after the wait never runs.
    FrameGuard guard{&freed};
    log.push_back(At(scene, "begin"));
    co_await wait;
    log.push_back(At(scene, "after wait"));
}

class Cancellation : public RoutineTest {};

TEST_F(Cancellation, CancellingMidWaitEndsTheRoutineAtTheNextStep) {
    CancellationSource source;
    bool freed = false;
    Routine r = GuardedWait(scene, Delay(500, source.Token()), freed, log);
    Frames(10);
    source.Cancel();
    EXPECT_FALSE(freed);  // nothing happens inside Cancel itself
    Frames(1);
    EXPECT_TRUE(freed);
    EXPECT_EQ(r.State(), RoutineState::Cancelled);
    EXPECT_EQ(routines.WaitingCount(), 0u);
    // Brings the total to 51 frames, well past frame 30 where the 500 ms delay would have resumed.
    Frames(40);
    EXPECT_EQ(log, (std::vector<std::string>{"0:begin"}));
    EXPECT_TRUE(logLines.empty());  // quietly
}

TEST_F(Cancellation, AWaitBegunWithACancelledTokenEndsAtOnceWhateverItsKind) {
    CancellationSource source;
    source.Cancel();
    struct Case {
        const char* name;
        TimedWait wait;
    };
    // Delay(0) normally continues without suspending, so it shows that the token is checked even
    // on that path. No frame is stepped in the loop, so each routine must end within the call that
    // starts it.
    for (const Case& c : {Case{"Delay(0)", Delay(0, source.Token())}, Case{"Delay(500)", Delay(500, source.Token())},
                          Case{"NextFrame", NextFrame(source.Token())}}) {
        bool freed = false;
        std::vector<std::string> trace;
        Routine r = GuardedWait(scene, c.wait, freed, trace);
        EXPECT_TRUE(freed) << c.name;
        EXPECT_EQ(r.State(), RoutineState::Cancelled) << c.name;
        EXPECT_EQ(trace, (std::vector<std::string>{"0:begin"})) << c.name;
    }
    EXPECT_EQ(routines.WaitingCount(), 0u);
}

Routine WaitUntilTrue(CancellationToken token, std::vector<std::string>& log) {
    co_await WaitUntil([] { return true; }, std::move(token));
    log.push_back("after wait");
}

TEST_F(Cancellation, ACancelledTokenWinsOverAConditionThatHolds) {
    CancellationSource source;
    source.Cancel();
    // The condition is true from the start, so without the token check the routine would log and
    // complete at once.
    Routine r = WaitUntilTrue(source.Token(), log);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(r.State(), RoutineState::Cancelled);
}

Routine WaitThen(Scene& scene, std::int64_t ms, CancellationToken token, std::function<void()> then,
                 std::vector<std::string>& log, std::string name) {
    co_await Delay(ms, std::move(token));
    log.push_back(At(scene, name));
    if (then) then();
}

TEST_F(Cancellation, ARoutineCancelledByAnEarlierResumptionOfTheSameStepDoesNotResume) {
    CancellationSource victimSource;
    // Both delays fall due at frame 6 (100 ms at 60 steps a second), and this wait began first, so
    // it resumes first and cancels the victim when that one is already due.
    Routine first = WaitThen(
        scene, 100, {}, [&] { victimSource.Cancel(); }, log, "first");
    Routine victim = WaitThen(scene, 100, victimSource.Token(), nullptr, log, "victim");
    Frames(10);
    EXPECT_EQ(log, (std::vector<std::string>{"6:first"}));
    EXPECT_EQ(victim.State(), RoutineState::Cancelled);
}

// Mirrors how game components hold their waits: one source, cancelled when disabled.
struct PreparesLevel : Component {
    // Stays cancelled after a disabling, so a later Prepare would end at its wait unless a new
    // source is assigned first.
    CancellationSource cancellation;
    Routine preparation;
    std::vector<std::string>* log = nullptr;
    void OnDisabled() override { cancellation.Cancel(); }
    Routine Prepare() {
        co_await Delay(500, cancellation.Token());
        log->push_back(At(scene(), "ready"));
    }
};

TEST_F(Cancellation, DisablingAComponentDuringItsWaitMeansTheWaitNeverCompletes) {
    for (bool disable : {false, true}) {
        Scene localScene;
        RoutineScheduler localRoutines(localScene);
        std::vector<std::string> trace;
        auto* c = localScene.CreateObject("world")->AddComponent<PreparesLevel>();
        c->log = &trace;
        c->preparation = c->Prepare();
        // Stops at frame 15, halfway through the 500 ms delay; the 30 steps after it reach frame
        // 45, past the due frame 30.
        for (int i = 0; i < 15; ++i) localScene.Step(kStep);
        if (disable) c->SetEnabled(false);
        for (int i = 0; i < 30; ++i) localScene.Step(kStep);
        EXPECT_EQ(trace, disable ? std::vector<std::string>{} : std::vector<std::string>{"30:ready"});
        EXPECT_EQ(c->preparation.State(), disable ? RoutineState::Cancelled : RoutineState::Completed);
    }
}

}  // namespace
}  // namespace hl::test
