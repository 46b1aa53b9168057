// Ending tweens early: killing with and without completion, killing by target, targets that are
// destroyed under a running tween, and handles that outlive their tween or manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/engine/tween/TweenTestScene.h"

namespace hl::test {
namespace {

TEST(TweenKill, KillWithoutCompletingLeavesTheValueAndSkipsTheCallback) {
    TweenTestScene t;
    Gauge* g = t.NewGauge();
    int calls = 0;
    TweenHandle h = t.FloatOn(g, 10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++calls; });
    t.Steps(30);
    h.Kill();
    EXPECT_EQ(h.State(), TweenState::Killed);
    EXPECT_FALSE(h.IsActive());
    const float where = g->value;
    t.Steps(60);
    EXPECT_EQ(g->value, where);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(t.tweens.ActiveCount(), 0u);
}

TEST(TweenKill, KillWithCompletionJumpsToTheEndAndCallsBackOnceAtOnce) {
    struct Case {
        const char* name;
        int framesBeforeKill;
        float delay;
    };
    for (Case c : {Case{"running", 20, 0.0f}, Case{"notYetStepped", 0, 0.0f}, Case{"inItsDelay", 10, 1.0f}}) {
        TweenTestScene t;
        Gauge* g = t.NewGauge();
        g->value = 2.0f;
        int calls = 0;
        TweenHandle h = t.FloatOn(g, 10.0f, 1.0f).SetDelay(c.delay).OnComplete([&] { ++calls; });
        t.Steps(c.framesBeforeKill);
        h.Kill(true);
        EXPECT_EQ(g->value, 10.0f) << c.name;
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(h.State(), TweenState::Completed) << c.name;
        h.Kill(true);  // already over: nothing more
        t.Steps(120);
        EXPECT_EQ(calls, 1) << c.name;
    }
}

TEST(TweenKill, KillTargetStopsOnlyThatTargetsTweensInCreationOrder) {
    TweenTestScene t;
    GameObject* camera = t.scene.CreateObject("camera");
    Gauge* other = t.NewGauge("other");
    std::vector<std::string> log;
    t.tweens.LocalMoveTo(camera->transform(), {1, 0, 0}, 1.0f).OnComplete([&] { log.push_back("move"); });
    t.FloatOn(other, 1.0f, 1.0f).OnComplete([&] { log.push_back("other"); });
    t.tweens.ScaleTo(camera->transform(), {2, 2, 2}, 1.0f).OnComplete([&] { log.push_back("scale"); });
    t.Steps(10);

    t.tweens.KillTarget(camera->GetLifetime(), true);
    EXPECT_EQ(log, (std::vector<std::string>{"move", "scale"}));
    EXPECT_EQ(camera->transform().LocalPosition(), Vec3(1, 0, 0));
    EXPECT_EQ(camera->transform().LocalScale(), Vec3(2, 2, 2));
    EXPECT_EQ(t.tweens.ActiveCount(), 1u);

    t.tweens.KillTarget(other->GetLifetime());
    EXPECT_EQ(t.tweens.ActiveCount(), 0u);
    t.Steps(60);
    EXPECT_EQ(log.size(), 2u);  // no completion for the tween killed without completing
}

TEST(TweenKill, CallbackMayKillATweenThatHasNotYetWrittenItsEnd) {
    TweenTestScene t;
    Gauge* g = t.NewGauge();
    TweenHandle longer = t.FloatOn(g, 100.0f, 2.0f);
    t.FloatOn(g, 1.0f, 0.0f).OnComplete([&] { longer.Kill(); });
    t.Steps(1);
    EXPECT_EQ(g->value, 1.0f);  // the later-created reset wrote last in frame 1
    t.Steps(10);
    EXPECT_EQ(g->value, 1.0f);  // and the killed one never writes again
}

// Destroying the object under a running tween: the tween must never call its setter or callback
// again. The setter writes into the component, so a stray call is a use after free under asan.
TEST(TweenKill, TweenOfADestroyedTargetIsDroppedSilently) {
    TweenTestScene t;
    Gauge* g = t.NewGauge();
    GameObject* body = t.scene.CreateObject("body");
    int calls = 0;
    TweenHandle fill = t.FloatOn(g, 1.0f, 1.0f).OnComplete([&] { ++calls; });
    TweenHandle move = t.tweens.MoveTo(body->transform(), {0, 0, 40}, 1.0f).OnComplete([&] { ++calls; });
    t.Steps(10);
    t.scene.Destroy(&g->gameObject());  // deferred to the end of the frame
    t.scene.Destroy(body);
    t.Steps(1);  // the tweens still write this frame: the objects live until its end
    EXPECT_TRUE(fill.IsActive());
    t.Steps(1);
    EXPECT_EQ(fill.State(), TweenState::Killed);
    EXPECT_EQ(move.State(), TweenState::Killed);
    fill.Kill(true);  // a late kill through the handle touches nothing either
    t.Steps(60);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(t.tweens.ActiveCount(), 0u);
}

TEST(TweenKill, TweenLinkedToAnotherLifeIsDroppedWhenThatLifeEnds) {
    TweenTestScene t;
    GameObject* marker = t.scene.CreateObject("marker");
    Gauge* owner = t.NewGauge("owner");  // the component whose callback the tween carries
    bool called = false;
    t.tweens.LocalMoveTo(marker->transform(), {1, 1, 1}, 0.5f)
        .LinkTo(owner->GetLifetime())
        .OnComplete([owner, &called] {
            owner->value = 1.0f;
            called = true;
        });
    t.Steps(5);
    t.scene.DestroyImmediate(&owner->gameObject());
    t.Steps(60);
    EXPECT_FALSE(called);
    EXPECT_NE(marker->transform().LocalPosition(), Vec3(1, 1, 1));
}

TEST(TweenKill, FinishedTweensFreeWhatTheyCapturedEvenWhileAHandleRemains) {
    auto captured = std::make_shared<int>(0);
    Lifetime outlivesTheScene;
    float value = 0.0f;
    TweenHandle kept;
    {
        TweenTestScene t;
        auto get = [&value] { return value; };
        auto set = [&value](float v) { value = v; };
        kept = t.tweens.FloatTo(outlivesTheScene, get, set, 1.0f, 0.1f).OnComplete([captured] { ++*captured; });
        EXPECT_EQ(captured.use_count(), 2);
        t.Steps(6);
        EXPECT_EQ(*captured, 1);
        EXPECT_EQ(captured.use_count(), 1);

        kept = t.tweens.FloatTo(outlivesTheScene, get, set, 5.0f, 10.0f).OnComplete([captured] { ++*captured; });
        t.Steps(1);
    }  // manager gone with that tween still playing
    EXPECT_EQ(captured.use_count(), 1);
    EXPECT_FALSE(kept.IsActive());
    const float where = value;
    kept.Kill(true);  // its target still lives, but there is nothing left to complete it with
    EXPECT_EQ(value, where);
    EXPECT_EQ(*captured, 1);
}

}  // namespace
}  // namespace hl::test
