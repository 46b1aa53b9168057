#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Scene.h"

namespace hl {
namespace {

// Writes every callback it receives into a shared journal as "<name>.<callback>".
struct Journal {
    std::vector<std::string> lines;
    void Clear() { lines.clear(); }
};

class Probe : public Component {
public:
    Probe(Journal& j, std::string name) : journal_(j), name_(std::move(name)) {}
    void OnCreated() override { Note("created"); }
    void OnEnabled() override { Note("enabled"); }
    void OnFirstUpdate() override { Note("first"); }
    void OnUpdate() override {
        Note("update");
        // The hook runs after the note, so the update line stands ahead of whatever the hook
        // causes, such as destruction of this probe.
        if (onUpdate) onUpdate();
    }
    void OnDisabled() override { Note("disabled"); }
    void OnDestroyed() override { Note("destroyed"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { Note("quit"); }
    std::function<void()> onUpdate;

private:
    void Note(const char* what) { journal_.lines.push_back(name_ + "." + what); }
    // Held by reference, and scene teardown still sends disabled and destroyed: the Journal must
    // outlive the Scene, so tests declare it first.
    Journal& journal_;
    std::string name_;
};

using Lines = std::vector<std::string>;

TEST(SceneLifecycle, AddingToALiveObjectCreatesAndEnablesAtOnceThenFirstUpdateBeforeUpdates) {
    Journal j;
    Scene scene;
    auto* a = scene.CreateObject("a")->AddComponent<Probe>(j, "a");
    scene.CreateObject("b")->AddComponent<Probe>(j, "b");
    EXPECT_EQ(j.lines, (Lines{"a.created", "a.enabled", "b.created", "b.enabled"}));
    j.Clear();
    scene.Step(1.0f / 60);
    // Starting is a pass of its own: both first updates come before either update, not a.first,
    // a.update, b.first.
    EXPECT_EQ(j.lines, (Lines{"a.first", "b.first", "a.update", "b.update"}));
    j.Clear();
    scene.Step(1.0f / 60);
    EXPECT_EQ(j.lines, (Lines{"a.update", "b.update"}));
    (void)a;
}

TEST(SceneLifecycle, ObjectsCreatedDuringAFrameStartInTheNextFrame) {
    Journal j;
    Scene scene;
    auto* spawner = scene.CreateObject("spawner")->AddComponent<Probe>(j, "s");
    bool spawned = false;
    spawner->onUpdate = [&] {
        if (spawned) return;
        spawned = true;
        scene.CreateObject("late")->AddComponent<Probe>(j, "late");
    };
    scene.Step(0.1f);
    EXPECT_EQ(j.lines, (Lines{"s.created", "s.enabled", "s.first", "s.update", "late.created", "late.enabled"}));
    j.Clear();
    scene.Step(0.1f);
    // late starts before s.update because the starting pass precedes the updates, yet updates
    // after it, in creation order.
    EXPECT_EQ(j.lines, (Lines{"late.first", "s.update", "late.update"}));
}

TEST(SceneLifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
    Journal j;
    Scene scene;
    GameObject* victim = scene.CreateObject("victim");
    victim->AddComponent<Probe>(j, "v");
    auto* killer = scene.CreateObject("killer")->AddComponent<Probe>(j, "k");
    Ref<GameObject> victimRef(victim);
    bool armed = false;
    killer->onUpdate = [&] {
        // The first frame passes unarmed, so first updates are out of the way before the journal
        // is cleared.
        if (!armed) return;
        // In the third frame the victim is gone and the Ref tests false, so Destroy is not called
        // with an empty reference.
        if (!victimRef) return;
        scene.Destroy(victimRef.Get());
        // Still usable for the rest of this frame.
        EXPECT_TRUE(victimRef);
        EXPECT_TRUE(victimRef->IsDestroyRequested());
    };
    scene.Step(0.1f);
    j.Clear();
    armed = true;
    scene.Step(0.1f);  // victim updates before killer (creation order), then is destroyed at the end
    EXPECT_EQ(j.lines, (Lines{"v.update", "k.update", "v.disabled", "v.destroyed"}));
    EXPECT_FALSE(victimRef);
    j.Clear();
    scene.Step(0.1f);
    EXPECT_EQ(j.lines, (Lines{"k.update"}));
}

TEST(SceneLifecycle, DestroyingAParentTakesItsChildrenAndRefsAnswerGone) {
    Journal j;
    Scene scene;
    GameObject* parent = scene.CreateObject("parent");
    parent->AddComponent<Probe>(j, "p");
    GameObject* child = scene.CreateObject("child", parent);
    auto* childProbe = child->AddComponent<Probe>(j, "c");
    Ref<Probe> childRef(childProbe);
    j.Clear();
    scene.Destroy(parent);
    scene.Step(0.1f);
    // Destroy only queued the parent, so both objects still get a full first frame. At its end
    // both are disabled before either is destroyed, parent ahead of child.
    EXPECT_EQ(j.lines, (Lines{"p.first", "c.first", "p.update", "c.update", "p.disabled", "c.disabled",
                              "p.destroyed", "c.destroyed"}));
    EXPECT_FALSE(childRef);
    EXPECT_EQ(scene.Find("parent"), nullptr);
}

TEST(SceneLifecycle, DeactivatingAParentDisablesEverythingBelowIt) {
    Journal j;
    Scene scene;
    GameObject* root = scene.CreateObject("root");
    GameObject* mid = scene.CreateObject("mid", root);
    mid->AddComponent<Probe>(j, "m");
    GameObject* leaf = scene.CreateObject("leaf", mid);
    leaf->AddComponent<Probe>(j, "l");
    // Turned off by its own flag, apart from its ancestors; the clear below drops its disabled
    // line.
    leaf->SetActive(false);
    j.Clear();

    root->SetActive(false);
    EXPECT_EQ(j.lines, (Lines{"m.disabled"}));  // the leaf was already off
    EXPECT_FALSE(mid->ActiveInHierarchy());
    j.Clear();
    scene.Step(0.1f);
    EXPECT_TRUE(j.lines.empty());

    leaf->SetActive(true);  // still under an inactive root: nothing runs
    EXPECT_TRUE(j.lines.empty());
    root->SetActive(true);
    // The leaf's own flag was set while the root was off, so opening the root enables both, upper
    // level first. There are no created lines because both were created during setup.
    EXPECT_EQ(j.lines, (Lines{"m.enabled", "l.enabled"}));
}

TEST(SceneLifecycle, ComponentsOfInactiveObjectsAreCreatedOnFirstActivation) {
    Journal j;
    Scene scene;
    GameObject* panel = scene.CreateObject("panel");
    panel->SetActive(false);
    // Adding to an inactive object sends nothing; creation waits for the first activation, and
    // later ones just enable.
    panel->AddComponent<Probe>(j, "panel");
    EXPECT_TRUE(j.lines.empty());
    panel->SetActive(true);
    EXPECT_EQ(j.lines, (Lines{"panel.created", "panel.enabled"}));
    j.Clear();
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_EQ(j.lines, (Lines{"panel.disabled", "panel.enabled"}));
}

TEST(SceneLifecycle, DormantTreesComeToLifeTogether) {
    Journal j;
    Scene scene;
    // Dormant objects stay silent while the tree is put together, so a parent's callbacks can run
    // with its children already in place.
    GameObject* root = scene.CreateDormant("root");
    root->AddComponent<Probe>(j, "r");
    GameObject* child = scene.CreateDormant("child", root);
    child->AddComponent<Probe>(j, "c");
    GameObject* off = scene.CreateDormant("off", root);
    // Inactive at birth, so it gets no callbacks then, not even created.
    off->SetActive(false);
    off->AddComponent<Probe>(j, "off");
    EXPECT_TRUE(j.lines.empty());
    scene.Birth(root);
    EXPECT_EQ(j.lines, (Lines{"r.created", "r.enabled", "c.created", "c.enabled"}));
}

TEST(SceneLifecycle, ComponentSwitchTogglesEnableWithoutRecreating) {
    Journal j;
    Scene scene;
    auto* p = scene.CreateObject("o")->AddComponent<Probe>(j, "p");
    j.Clear();
    p->SetEnabled(false);
    scene.Step(0.1f);
    p->SetEnabled(true);
    scene.Step(0.1f);
    // The switch went off before any frame, so the first step writes nothing and p.first comes
    // with the step after enabling.
    EXPECT_EQ(j.lines, (Lines{"p.disabled", "p.enabled", "p.first", "p.update"}));
}

TEST(SceneLifecycle, PauseQuitAndTeardownReachCreatedComponents) {
    Journal j;
    {
        Scene scene;
        scene.CreateObject("a")->AddComponent<Probe>(j, "a");
        GameObject* hidden = scene.CreateObject("hidden");
        hidden->SetActive(false);
        // Never activated, so never created: it is left out of pause, quit and also teardown.
        hidden->AddComponent<Probe>(j, "never");
        j.Clear();
        scene.ApplicationPause(true);
        scene.ApplicationPause(false);
        scene.ApplicationQuit();
    }
    // Checked after the inner block, as the last two lines come from the scene's destruction.
    EXPECT_EQ(j.lines, (Lines{"a.pause", "a.resume", "a.quit", "a.disabled", "a.destroyed"}));
}

TEST(SceneLifecycle, TimeAdvancesPerFrame) {
    Scene scene;
    for (int i = 0; i < 60; ++i) scene.Step(1.0f / 60);
    EXPECT_EQ(scene.time().frameCount, 60);
    EXPECT_NEAR(scene.time().time, 1.0f, 1e-4f);
    // A time scale of 0 holds scaled time at 1 second while unscaled time goes on: 60 + 1 frames
    // make 61/60.
    scene.SetTimeScale(0.0f);
    scene.Step(1.0f / 60);
    EXPECT_NEAR(scene.time().time, 1.0f, 1e-4f);
    EXPECT_NEAR(scene.time().unscaledTime, 61.0f / 60, 1e-4f);
}

TEST(SceneLifecycle, FindsObjectsByPath) {
    Scene scene;
    GameObject* camp = scene.CreateObject("Camp");
    GameObject* hearth = scene.CreateObject("Hearth", camp);
    GameObject* fire = scene.CreateObject("Fire", hearth);
    EXPECT_EQ(scene.Find("Camp/Hearth/Fire"), fire);
    // From an object the path is relative and starts below it; from the scene it starts at a root.
    EXPECT_EQ(camp->Find("Hearth"), hearth);
    EXPECT_EQ(scene.Find("Camp/Nope"), nullptr);
    EXPECT_EQ(fire->Path(), "Camp/Hearth/Fire");
}

TEST(SceneLifecycle, APathNamesEveryLevelFromTheRootEvenEmptyOrLongNames) {
    Scene scene;
    GameObject* ui = scene.CreateObject("UI");
    GameObject* unnamed = scene.CreateObject("", ui);
    GameObject* list = scene.CreateObject("BuildingListWithAVeryLongName", unnamed);
    GameObject* leaf = scene.CreateObject("", list);
    EXPECT_EQ(ui->Path(), "UI");
    // An empty name still takes its level: UI, a slash, then nothing. Dropping it would give this
    // object the same path as its parent.
    EXPECT_EQ(unnamed->Path(), "UI/");
    EXPECT_EQ(list->Path(), "UI//BuildingListWithAVeryLongName");
    EXPECT_EQ(leaf->Path(), "UI//BuildingListWithAVeryLongName/");
    GameObject* emptyRoot = scene.CreateObject("");
    EXPECT_EQ(scene.CreateObject("x", emptyRoot)->Path(), "/x");
}

TEST(SceneLifecycle, AQueuedChildFreedWithItsParentIsNotTouchedAgain) {
    Journal j;
    Scene scene;
    GameObject* parent = scene.CreateObject("parent");
    GameObject* child = scene.CreateObject("child", parent);
    child->AddComponent<Probe>(j, "c");
    scene.Destroy(child);            // queued for the end of the frame
    scene.DestroyImmediate(parent);  // frees the child now
    j.Clear();
    scene.Step(0.1f);  // the queue must not reach the freed child
    EXPECT_TRUE(j.lines.empty());
    EXPECT_TRUE(scene.Objects().empty());
}

// Keeps the base's OnUpdate: it says what it got, but is never updated.
class StillProbe : public Component {
public:
    StillProbe(Journal& j, std::string name) : journal_(j), name_(std::move(name)) {}
    // Its one journal line. Later tests place it between updating components to show that they
    // keep their order around it.
    void OnFirstUpdate() override { journal_.lines.push_back(name_ + ".first"); }

private:
    Journal& journal_;
    std::string name_;
};

TEST(SceneLifecycle, UpdatesKeepCreationOrderWhateverOrderComponentsStartIn) {
    Journal j;
    Scene scene;
    GameObject* early = scene.CreateObject("early");
    early->SetActive(false);
    early->AddComponent<Probe>(j, "early");
    scene.CreateObject("still")->AddComponent<StillProbe>(j, "still");
    scene.CreateObject("late")->AddComponent<Probe>(j, "late");
    // Two frames start still and late while early has not even been created.
    scene.Step(0.1f);
    scene.Step(0.1f);
    j.Clear();
    early->SetActive(true);  // started two frames after the one created after it
    scene.Step(0.1f);
    EXPECT_EQ(j.lines, (Lines{"early.created", "early.enabled", "early.first", "early.update", "late.update"}));
    j.Clear();
    early->SetActive(false);
    scene.Step(0.1f);
    early->SetActive(true);  // enabled again: updated in its place, not started twice
    scene.Step(0.1f);
    // Before its second activation early misses one frame; returning, it updates ahead of late
    // again with no second first line.
    EXPECT_EQ(j.lines, (Lines{"early.disabled", "late.update", "early.enabled", "early.update", "late.update"}));
}

TEST(SceneLifecycle, AComponentEnabledAndDisabledBeforeItsFrameStartsOnlyWhenItRuns) {
    Journal j;
    Scene scene;
    GameObject* o = scene.CreateObject("o");
    auto* p = o->AddComponent<Probe>(j, "p");
    p->SetEnabled(false);
    scene.Step(0.1f);
    scene.Step(0.1f);
    // Adding enabled it at once, but it was off before a frame could start it: no first, no
    // update.
    EXPECT_EQ(j.lines, (Lines{"p.created", "p.enabled", "p.disabled"}));
    j.Clear();
    p->SetEnabled(true);
    scene.Step(0.1f);
    EXPECT_EQ(j.lines, (Lines{"p.enabled", "p.first", "p.update"}));
}

TEST(SceneLifecycle, AComponentFreedDuringTheUpdatesIsNotReachedAndTheRestGoOn) {
    Journal j;
    Scene scene;
    auto* killer = scene.CreateObject("killer")->AddComponent<Probe>(j, "k");
    GameObject* victim = scene.CreateObject("victim");
    victim->AddComponent<Probe>(j, "v");
    scene.CreateObject("still")->AddComponent<StillProbe>(j, "still");
    scene.CreateObject("after")->AddComponent<Probe>(j, "a");
    scene.Step(0.1f);
    j.Clear();
    killer->onUpdate = [&] {
        // The exchange nulls the pointer before the call, so later frames do not free the object
        // again.
        if (victim) scene.DestroyImmediate(std::exchange(victim, nullptr));
    };
    scene.Step(0.1f);
    // The victim was due later in this very pass; it is skipped and a.update still follows.
    EXPECT_EQ(j.lines, (Lines{"k.update", "v.disabled", "v.destroyed", "a.update"}));
    j.Clear();
    scene.Step(0.1f);
    EXPECT_EQ(j.lines, (Lines{"k.update", "a.update"}));
}

TEST(SceneLifecycle, AComponentFreedInItsOwnFirstUpdateOrUpdateIsLeftAlone) {
    Journal j;
    Scene scene;
    GameObject* self = scene.CreateObject("self");
    auto* p = self->AddComponent<Probe>(j, "p");
    scene.CreateObject("other")->AddComponent<Probe>(j, "o");
    p->onUpdate = [&] { scene.DestroyImmediate(self); };
    scene.Step(0.1f);
    scene.Step(0.1f);
    // The first frame runs from p.first to the first o.update, with p's end in between; the final
    // o.update is the second frame, without p.
    EXPECT_EQ(j.lines, (Lines{"p.created", "p.enabled", "o.created", "o.enabled", "p.first", "o.first", "p.update",
                              "p.disabled", "p.destroyed", "o.update", "o.update"}));
}

// GetComponent keeps its answers per type: one asked before a component came must see it after.
TEST(SceneLifecycle, GetComponentSeesComponentsAddedAfterItWasAsked) {
    Journal j;
    Scene scene;
    GameObject* o = scene.CreateObject("o");
    // Asking first is the point: these null answers must not be kept once a matching component is
    // added.
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(o->GetComponent<Component>(), nullptr);
    auto* still = o->AddComponent<StillProbe>(j, "still");
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
    // Matching goes by base class too, so Component finds the new one while Probe still finds
    // none.
    EXPECT_EQ(o->GetComponent<Component>(), still);
    auto* probe = o->AddComponent<Probe>(j, "p");
    EXPECT_EQ(o->GetComponent<Probe>(), probe);
    EXPECT_EQ(o->GetComponent<StillProbe>(), still);
    EXPECT_EQ(o->GetComponent<Component>(), still) << "the first in order, not the newest";
}

// Activation walks copies of the tree; a component that shows another tree while it is enabled
// walks again inside the first walk, and neither walk may lose its place.
TEST(SceneLifecycle, ShowingAnotherTreeFromOnEnabledLeavesBothTreesWhole) {
    Journal j;
    Scene scene;
    GameObject* other = scene.CreateObject("other");
    other->SetActive(false);
    for (const char* name : {"o1", "o2", "o3"})
        scene.CreateObject(name, other)->AddComponent<Probe>(j, name);
    GameObject* root = scene.CreateObject("root");
    root->SetActive(false);
    class Shower : public Component {
    public:
        explicit Shower(GameObject* target) : target_(target) {}
        // Runs inside root's own activation, so a second walk begins before the first has reached
        // r1.
        void OnEnabled() override { target_->SetActive(true); }
        void OnDisabled() override { target_->SetActive(false); }

    private:
        GameObject* target_;
    };
    root->AddComponent<Shower>(other);
    for (const char* name : {"r1", "r2"})
        scene.CreateObject(name, root)->AddComponent<Probe>(j, name);
    j.Clear();
    root->SetActive(true);
    // Shower sits on root itself and is enabled ahead of root's children, so the whole other tree
    // comes first.
    EXPECT_EQ(j.lines, (Lines{"o1.created", "o1.enabled", "o2.created", "o2.enabled", "o3.created", "o3.enabled",
                              "r1.created", "r1.enabled", "r2.created", "r2.enabled"}));
    j.Clear();
    root->SetActive(false);
    EXPECT_EQ(j.lines, (Lines{"o1.disabled", "o2.disabled", "o3.disabled", "r1.disabled", "r2.disabled"}));
}

}  // namespace
}  // namespace hl
