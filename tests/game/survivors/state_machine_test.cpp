// The frame step of a state on tiny graphs built in code, with steps that record what they did.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/survivors/InjuredController.h"
#include "game/survivors/state/UnitState.h"

namespace hl::game {
namespace {

std::vector<std::string> journal;

class Note final : public UnitAction {
public:
    explicit Note(std::string what) : what_(std::move(what)) {}
    void Act(InjuredController&) const override { journal.push_back(what_); }

private:
    std::string what_;
};

// Answers as told and notes that it was asked (its "side effect").
class Answer final : public UnitDecision {
public:
    Answer(std::string what, bool answer) : what_(std::move(what)), answer_(answer) {}
    bool Decide(InjuredController&) const override {
        journal.push_back(what_);
        return answer_;
    }

private:
    std::string what_;
    bool answer_;
};

class StateMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        controller.remainState = &remain;
    }
    void Step() { controller.currentState->UpdateState(controller); }

    InjuredController controller;  // never placed in a scene: only the machine is used
    UnitState remain{"Remain"}, a{"A"}, b{"B"}, c{"C"};
    Note noteA{"act A"}, noteB{"act B"}, noteC{"act C"};
    Answer yes{"asked yes", true}, no{"asked no", false}, yes2{"asked yes again", true};
};

TEST_F(StateMachineTest, TransitionsThatAllPickTheRemainStateKeepTheStateForEver) {
    a.unitActions = {&noteA};
    a.unitTransitions = {{&yes, &remain, &b}, {&no, &b, &remain}};
    controller.currentState = &a;
    for (int frame = 0; frame < 3; ++frame) Step();
    EXPECT_EQ(controller.currentState, &a);
    EXPECT_EQ(journal, (std::vector<std::string>{"act A", "asked yes", "asked no", "act A", "asked yes", "asked no",
                                                 "act A", "asked yes", "asked no"}));
}

TEST_F(StateMachineTest, TheLastRealTargetWinsAndEarlierDecisionsStillRan) {
    a.unitActions = {&noteA};
    // Two real targets, then a transition that picks the remain state: C must stand.
    a.unitTransitions = {{&yes, &b, &remain}, {&yes2, &c, &remain}, {&no, &b, &remain}};
    controller.currentState = &a;
    Step();
    EXPECT_EQ(controller.currentState, &c);
    EXPECT_EQ(journal, (std::vector<std::string>{"act A", "asked yes", "asked yes again", "asked no"}));
}

TEST_F(StateMachineTest, TheOldStatesListIsWalkedToItsEndAndTheNewStateActsNextFrame) {
    a.unitActions = {&noteA};
    a.unitTransitions = {{&yes, &b, &remain}, {&no, &remain, &remain}};
    b.unitActions = {&noteB};
    b.unitTransitions = {{&no, &remain, &remain}};
    controller.currentState = &a;
    Step();
    EXPECT_EQ(controller.currentState, &b);
    EXPECT_EQ(journal, (std::vector<std::string>{"act A", "asked yes", "asked no"}))
        << "B's actions must not run in the frame A left";
    journal.clear();
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"act B", "asked no"}));
}

TEST_F(StateMachineTest, ATransitionToTheCurrentStateKeepsItAndItsActionsRunAgain) {
    a.unitActions = {&noteA};
    a.unitTransitions = {{&yes, &a, &b}};
    controller.currentState = &a;
    Step();
    Step();
    EXPECT_EQ(controller.currentState, &a);
    EXPECT_EQ(journal, (std::vector<std::string>{"act A", "asked yes", "act A", "asked yes"}));
}

TEST_F(StateMachineTest, EmptyListsRunNothingAndNeverLeave) {
    controller.currentState = &a;
    Step();
    EXPECT_EQ(controller.currentState, &a);
    EXPECT_TRUE(journal.empty());
}

TEST_F(StateMachineTest, TheRemainStateIsRecognisedByIdentityNotByLook) {
    // A state that looks like the remain state (same name, same empty lists) is a real target.
    UnitState lookalike{"Remain"};
    a.unitTransitions = {{&yes, &lookalike, &remain}};
    controller.currentState = &a;
    Step();
    EXPECT_EQ(controller.currentState, &lookalike);
}

}  // namespace
}  // namespace hl::game
