// InplaceFunction: holds what it is given without the heap, calls it, and destroys each captured
// value exactly once however it is moved, replaced or dropped.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/InplaceFunction.h"

namespace hl {
namespace {

// Counts the live copies of itself through a shared counter; a moved-from one is not live.
struct Counted {
    int* alive;
    bool live = true;
    explicit Counted(int* counter) : alive(counter) { ++*alive; }
    Counted(const Counted& other) : alive(other.alive), live(other.live) {
        if (live) ++*alive;
    }
    Counted(Counted&& other) noexcept : alive(other.alive), live(std::exchange(other.live, false)) {}
    Counted& operator=(const Counted&) = delete;
    ~Counted() {
        if (live) --*alive;
    }
};

TEST(InplaceFunction, CallsWhatItHoldsWithItsArgumentsAndAnswers) {
    std::string seen;
    InplaceFunction<int(const std::string&, int)> f = [&seen](const std::string& word, int times) {
        for (int i = 0; i < times; ++i) seen += word;
        return static_cast<int>(seen.size());
    };
    ASSERT_TRUE(f);
    EXPECT_EQ(f("ab", 3), 6);
    EXPECT_EQ(seen, "ababab");

    int (*twice)(int) = [](int v) { return 2 * v; };
    InplaceFunction<int(int)> fromPointer = twice;
    EXPECT_EQ(fromPointer(21), 42);
    std::function<int(int)> wrapped = [](int v) { return v + 1; };
    InplaceFunction<int(int)> fromFunction = wrapped;
    EXPECT_EQ(fromFunction(1), 2);
}

TEST(InplaceFunction, EmptyCallablesMakeAnEmptyOne) {
    EXPECT_FALSE(InplaceFunction<void()>());
    EXPECT_FALSE(InplaceFunction<void()>(nullptr));
    EXPECT_FALSE(InplaceFunction<void()>(std::function<void()>()));
    void (*none)() = nullptr;
    EXPECT_FALSE(InplaceFunction<void()>(none));
}

TEST(InplaceFunction, EachCapturedValueIsDestroyedOnceThroughMovesReplacementAndReset) {
    int alive = 0;
    {
        InplaceFunction<int()> a = [c = Counted(&alive)] { return *c.alive; };
        EXPECT_EQ(alive, 1);
        InplaceFunction<int()> b = std::move(a);
        EXPECT_FALSE(a);  // NOLINT(bugprone-use-after-move): moved-from is empty by contract
        EXPECT_EQ(alive, 1);
        EXPECT_EQ(b(), 1);

        InplaceFunction<int()> c = [d = Counted(&alive)] { return 0; };
        EXPECT_EQ(alive, 2);
        c = std::move(b);  // drops c's own callable, takes b's
        EXPECT_EQ(alive, 1);
        InplaceFunction<int()>& itself = c;  // a self-move as it comes about: through another name
        c = std::move(itself);               // moving into itself keeps it
        EXPECT_TRUE(c);
        EXPECT_EQ(alive, 1);

        c = nullptr;
        EXPECT_EQ(alive, 0);
        c = [e = Counted(&alive), keep = std::make_shared<int>(7)] { return *keep; };
        EXPECT_EQ(c(), 7);
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace hl
