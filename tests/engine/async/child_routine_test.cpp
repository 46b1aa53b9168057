// A routine awaiting another: the parent owns the child, resumes as soon as it completes, and
// shares its fate when it is cancelled or fails.
#include "tests/engine/async/RoutineTestSupport.h"

namespace hl::test {
namespace {

// Child and Parent are coroutines that append frame-stamped lines to a shared log, and each holds
// a guard that sets a caller's flag once its frame is destroyed. A test starts Parent, which runs
// straight into Child up to the first real wait, then steps the scene and compares the log, the
// routine's state and both flags. Everything is passed by reference, so log and flags must outlive
// the routines. Family replaces the pair where the child must reach its parent's handle.
Routine Child(Scene& scene, TimedWait wait, bool& freed, std::vector<std::string>& log, bool fail = false) {
    FrameGuard guard{&freed};
    log.push_back(At(scene, "child begin"));
    co_await wait;
    if (fail) throw std::runtime_error("child broke");
    log.push_back(At(scene, "child end"));
}

Routine Parent(Scene& scene, TimedWait childWait, bool& parentFreed, bool& childFreed, std::vector<std::string>& log,
               bool childFails = false) {
    FrameGuard guard{&parentFreed};
    // The child's Routine is a temporary inside the parent's frame. It dies when this statement
    // ends or when the parent's frame is destroyed, whichever comes first.
    co_await Child(scene, childWait, childFreed, log, childFails);
    log.push_back(At(scene, "parent after child"));
    co_await NextFrame();
    log.push_back(At(scene, "parent end"));
}

class ChildRoutine : public RoutineTest {
protected:
    bool parentFreed = false;
    bool childFreed = false;
};

TEST_F(ChildRoutine, TheParentResumesInTheStepInWhichTheChildCompletes) {
    Routine parent = Parent(scene, Delay(100), parentFreed, childFreed, log);
    // At 1/60 s a step, 100 ms is reached on frame 6 and the parent's own NextFrame on frame 7;
    // the eighth would show a stray resumption.
    Frames(8);
    EXPECT_EQ(log, (std::vector<std::string>{"0:child begin", "6:child end", "6:parent after child", "7:parent end"}));
    EXPECT_EQ(parent.State(), RoutineState::Completed);
    EXPECT_TRUE(parentFreed && childFreed);
}

TEST_F(ChildRoutine, AChildThatCompletesAtOnceLetsTheParentContinueAtOnce) {
    Routine parent = Parent(scene, Delay(0), parentFreed, childFreed, log);
    EXPECT_EQ(log, (std::vector<std::string>{"0:child begin", "0:child end", "0:parent after child"}));
    EXPECT_TRUE(childFreed);
    EXPECT_TRUE(parent.IsRunning());
}

TEST_F(ChildRoutine, ACancelledChildEndsItsParentQuietly) {
    CancellationSource source;
    Routine parent = Parent(scene, Delay(100, source.Token()), parentFreed, childFreed, log);
    Frames(2);
    source.Cancel();
    Frames(1);
    EXPECT_EQ(parent.State(), RoutineState::Cancelled);
    EXPECT_TRUE(parentFreed && childFreed);
    // Runs past frame 6, where the 100 ms delay would have come due.
    Frames(10);
    EXPECT_EQ(log, (std::vector<std::string>{"0:child begin"}));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(ChildRoutine, AFailingChildEndsItsParentWithOneLogLine) {
    // With Delay(0) the child throws inside the call that starts the parent; with NextFrame it
    // throws during a later step.
    for (bool failsAtOnce : {true, false}) {
        log.clear();
        logLines.clear();
        // The fixture outlives each pass, so flags left true by the first would satisfy the checks
        // of the second.
        parentFreed = childFreed = false;
        Routine parent = Parent(scene, failsAtOnce ? Delay(0) : NextFrame(), parentFreed, childFreed, log, true);
        Frames(3);
        EXPECT_EQ(parent.State(), RoutineState::Failed) << failsAtOnce;
        EXPECT_TRUE(parentFreed && childFreed) << failsAtOnce;
        EXPECT_EQ(log.size(), 1u) << failsAtOnce;
        // One line for the pair: the exception is not reported again as it ends the parent.
        EXPECT_EQ(logLines.size(), 1u) << failsAtOnce;
    }
}

TEST_F(ChildRoutine, StoppingTheParentFreesTheWaitingChild) {
    Routine parent = Parent(scene, Delay(100), parentFreed, childFreed, log);
    Frames(2);
    parent.Stop();
    // Checked before any further step, so Stop itself must free both frames.
    EXPECT_TRUE(parentFreed && childFreed);
    EXPECT_EQ(routines.WaitingCount(), 0u);
    Frames(10);
    EXPECT_EQ(log, (std::vector<std::string>{"0:child begin"}));
}

// The child, once resumed, stops the parent that owns it: the child's body runs on to its next
// wait, and neither frame is touched after that.
struct Family : Component {
    std::vector<std::string>* log = nullptr;
    Routine parent;
    Routine Child() {
        co_await NextFrame();
        parent.Stop();
        log->push_back("child after stop");
        co_await NextFrame();
        log->push_back("never");
    }
    Routine Parent() {
        co_await Child();
        log->push_back("never");
    }
};

TEST_F(ChildRoutine, AChildThatStopsItsOwnParentEndsAtItsNextWait) {
    auto* family = scene.CreateObject("family")->AddComponent<Family>();
    family->log = &log;
    // The child is already suspended at its first wait when Parent() returns, so the handle is
    // stored before the first step lets the child call Stop on it.
    family->parent = family->Parent();
    Frames(4);
    EXPECT_EQ(log, (std::vector<std::string>{"child after stop"}));
    EXPECT_EQ(family->parent.State(), RoutineState::Cancelled);
    EXPECT_EQ(routines.WaitingCount(), 0u);
}

}  // namespace
}  // namespace hl::test
