/*
 * Checks which handlers an event calls and in what order, mostly by letting them append to a log
 * that is compared whole afterwards. Two helper types also change or raise the event from inside
 * their own handlers, which pins the rule that a running raise keeps to the pairs present when it
 * began. Receivers, logs and events are locals of each test, joined by plain pointers.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hl {
namespace {

// An entry joins receiver, method and argument, so OnA(1) on the receiver named "y" logs "yA1" and
// a wrong order or receiver shows at once.
struct EventRecorder {
    std::vector<std::string>* log;
    std::string name;
    void OnA(int v) { log->push_back(name + "A" + std::to_string(v)); }
    void OnB(int v) { log->push_back(name + "B" + std::to_string(v)); }
};

TEST(Event, RaiseCallsPairsInSubscriptionOrder) {
    std::vector<std::string> log;
    EventRecorder x{&log, "x"}, y{&log, "y"};
    Event<int> e;
    e.Subscribe<&EventRecorder::OnA>(&y);
    e.Subscribe<&EventRecorder::OnA>(&x);
    e.Subscribe<&EventRecorder::OnB>(&y);
    e.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"yA1", "xA1", "yB1"}));
}

// A pair matches on receiver and method together: the list goes from xA, yA, xA, xB to yA, xB, and
// y's absent OnB leaves x's alone.
TEST(Event, UnsubscribeRemovesOnlyTheLastEqualPair) {
    std::vector<std::string> log;
    EventRecorder x{&log, "x"}, y{&log, "y"};
    Event<int> e;
    e.Subscribe<&EventRecorder::OnA>(&x);
    e.Subscribe<&EventRecorder::OnA>(&y);
    e.Subscribe<&EventRecorder::OnA>(&x);
    e.Subscribe<&EventRecorder::OnB>(&x);
    e.Unsubscribe<&EventRecorder::OnA>(&x);  // the third pair goes, not the first
    e.Unsubscribe<&EventRecorder::OnA>(&x);  // now the first
    e.Unsubscribe<&EventRecorder::OnB>(&y);  // absent: nothing happens
    e.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"yA2", "xB2"}));
}

TEST(Event, RaiseWithoutSubscribersDoesNothing) {
    Event<> e;
    EXPECT_FALSE(e.HasSubscribers());
    e.Raise();
}

struct Mutator {
    Event<>* event;
    std::vector<std::string>* log;
    Mutator* other = nullptr;
    void AddOther() {
        log->push_back("add");
        event->Subscribe<&Mutator::Plain>(other);
    }
    void RemoveOther() {
        log->push_back("remove");
        event->Unsubscribe<&Mutator::Plain>(other);
    }
    void Plain() { log->push_back("plain"); }
};

TEST(Event, ChangesDuringARaiseApplyFromTheNextRaise) {
    std::vector<std::string> log;
    Event<> e;
    Mutator adder{&e, &log}, target{&e, &log};
    // Set afterwards because target is declared after adder; AddOther would otherwise subscribe a
    // null receiver.
    adder.other = &target;
    e.Subscribe<&Mutator::AddOther>(&adder);
    e.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"add"}));

    log.clear();
    Mutator remover{&e, &log, &target};
    Event<> e2;
    // The remover was built around e, so it must be pointed at e2 before the raise; otherwise e2
    // would keep its Plain pair and log "plain" twice.
    remover.event = &e2;
    e2.Subscribe<&Mutator::RemoveOther>(&remover);
    e2.Subscribe<&Mutator::Plain>(&target);
    e2.Raise();  // the removed pair was present when the raise began, so it still runs
    e2.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"remove", "plain", "remove"}));
}

// Removes `other` once, then raises the same event again from inside the raise.
struct ReRaiser {
    Event<>* event;
    std::vector<std::string>* log;
    Mutator* other;
    bool done = false;
    void Go() {
        log->push_back("go");
        // The nested raise calls Go again, so this flag is what ends the recursion.
        if (done) return;
        done = true;
        event->Unsubscribe<&Mutator::Plain>(other);
        event->Raise();
    }
};

// The outer Go logs "go" and drops Plain, the nested raise finds only Go and logs the second "go",
// then the outer raise still runs the Plain it started with.
TEST(Event, ARaiseInsideAHandlerSeesTheHandlersChangeAndTheOuterRaiseDoesNot) {
    std::vector<std::string> log;
    Event<> e;
    Mutator target{&e, &log};
    ReRaiser reRaiser{&e, &log, &target};
    e.Subscribe<&ReRaiser::Go>(&reRaiser);
    e.Subscribe<&Mutator::Plain>(&target);
    e.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"go", "go", "plain"}));
    log.clear();
    e.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"go"}));
}

TEST(Event, ACopiedEventChangesApartFromItsOriginal) {
    std::vector<std::string> log;
    EventRecorder x{&log, "x"}, y{&log, "y"};
    Event<int> original;
    original.Subscribe<&EventRecorder::OnA>(&x);
    Event<int> copy = original;
    copy.Subscribe<&EventRecorder::OnA>(&y);
    original.Unsubscribe<&EventRecorder::OnA>(&x);
    original.Subscribe<&EventRecorder::OnB>(&y);
    original.Raise(1);
    copy.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"yB1", "xA2", "yA2"}));
}

TEST(Event, NestedRaisesCompleteBeforeTheOuterContinues) {
    std::vector<std::string> log;
    Event<> outer, inner;
    // The addresses given to SubscribeFn here serve only as keys; the lambdas reach the log and
    // the inner event through their captures.
    inner.SubscribeFn(&log, [&] { log.push_back("inner"); });
    outer.SubscribeFn(&outer, [&] {
        log.push_back("outer1");
        inner.Raise();
    });
    outer.SubscribeFn(&inner, [&] { log.push_back("outer2"); });
    outer.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"outer1", "inner", "outer2"}));
}

TEST(Event, FunctionPairsAreRemovedByKey) {
    int calls = 0;
    Event<int> e;
    int keyA = 0, keyB = 0;
    e.SubscribeFn(&keyA, [&](int v) { calls += v; });
    e.SubscribeFn(&keyB, [&](int v) { calls += 10 * v; });
    e.UnsubscribeFn(&keyA);
    e.Raise(1);
    EXPECT_EQ(calls, 10);
}

}  // namespace
}  // namespace hl
