// State behaviours: made from the kind registry with their fields, one set per animator, and
// called on entering, staying in and leaving their state.
#include <algorithm>
#include <memory>

#include "tests/engine/anim/AnimFixture.h"

namespace hl::testing {
namespace {

// Writes its hooks to a shared journal, tagged with its label.
struct Journal : StateBehaviour {
    std::string label = "unnamed";
    float weight = 1.0f;
    int count = 0;
    bool loud = false;

    // The names given here are the keys an entry is matched against. Numbers fill both float and
    // int fields, so weight and count come from the same list of an entry, label from its texts
    // and loud from its flags.
    template <class V>
    void Fields(V& v) {
        v("label", label);
        v("weight", weight);
        v("count", count);
        v("loud", loud);
    }

    // The registry makes the instances, so a test cannot hand each one a pointer. They share this
    // static one instead, and Note drops its line while it is null.
    static inline std::vector<std::string>* sink = nullptr;
    void Note(const std::string& what) {
        if (sink) sink->push_back(what + " " + label);
    }
    void OnStateEnter(Animator&) override { Note("enter"); }
    void OnStateUpdate(Animator&, float) override { Note("update"); }
    void OnStateExit(Animator&) override { Note("exit"); }
};

// Fires a trigger after a number of its own updates, the way a figure's idle turner does.
struct TriggerAfter : StateBehaviour {
    float updates = 3;
    std::string trigger;
    // Not listed in Fields, so data cannot set it. It counts over the life of the instance and
    // does not restart when the state is entered again.
    int seen = 0;

    template <class V>
    void Fields(V& v) {
        v("updates", updates);
        v("trigger", trigger);
    }
    void OnStateUpdate(Animator& animator, float) override {
        // Equality makes the trigger fire on one update only, where >= would set it again on each
        // later one. The cast drops any fraction: 3.0 and 3.9 both fire on the third call.
        if (++seen == static_cast<int>(updates)) animator.SetTrigger(trigger);
    }
};

// Destroys its own figure from one of its hooks.
struct SelfDestruct : StateBehaviour {
    std::string when;
    template <class V>
    void Fields(V& v) {
        v("when", when);
    }
    // Compares the text of the two names, so a word other than enter, update or exit matches no
    // hook. Nothing follows the destroy call, here or in the hooks, so neither the animator nor
    // this object's fields are read after it.
    void Go(Animator& animator, const char* hook) {
        if (when == hook) animator.scene().DestroyImmediate(&animator.gameObject());
    }
    void OnStateEnter(Animator& animator) override { Go(animator, "enter"); }
    void OnStateUpdate(Animator& animator, float) override { Go(animator, "update"); }
    void OnStateExit(Animator& animator) override { Go(animator, "exit"); }
};

class StateBehaviours : public AnimFixture {
protected:
    // The kinds must be registered before a test spawns a figure that names them or calls Create.
    // Adding a name twice throws, so tests rely on this one registration.
    StateBehaviours() {
        kinds.Add<Journal>("Journal");
        kinds.Add<TriggerAfter>("TriggerAfter");
        kinds.Add<SelfDestruct>("SelfDestruct");
        Journal::sink = &journal;
    }
    // The journal dies before the AnimFixture base does. A hook run during the base's teardown
    // would otherwise write to a destroyed vector.
    ~StateBehaviours() override { Journal::sink = nullptr; }

    // Idle and Work each carry a journal; Work's clip says when it starts.
    AnimatorController Controller() {
        AnimatorController c = WorkController();
        c.clips[1].events.push_back({"WorkBegin", 0.0f});
        // An entry lists its kind, then its numbers, texts and flags.
        c.states[0].behaviours = {{"Journal", {}, {{"label", "Idle"}}, {}}};
        c.states[1].behaviours = {{"Journal", {}, {{"label", "Work"}}, {}}};
        c.Build();
        return c;
    }

    std::vector<std::string> journal;
};

TEST_F(StateBehaviours, HooksRunInEnterUpdateExitOrderAroundTheClipsStartEvents) {
    AnimatorController controller = Controller();
    Figure f = Spawn(controller);
    // Clip events go into the same vector as the hooks, so their order relative to each other can
    // be compared.
    f.log->onEvent = [&](const std::string& name) { journal.push_back("event " + name); };

    Frames(2);
    f.animator->SetTrigger("StartWork");
    Frames(1);
    f.animator->SetTrigger("StartWork");  // a restart leaves and enters again
    Frames(1);

    // Each of the last two frames yields four lines: the old state's exit, the new state's enter,
    // its clip's start event and a first update.
    EXPECT_EQ(journal, (std::vector<std::string>{"enter Idle", "event IdleBegin", "update Idle", "update Idle",
                                                 "exit Idle", "enter Work", "event WorkBegin", "update Work",
                                                 "exit Work", "enter Work", "event WorkBegin", "update Work"}));
}

TEST_F(StateBehaviours, EntriesFillTheBehavioursFieldsAndLeaveTheRestAtTheirDefaults) {
    StateBehaviourEntry entry{"Journal", {{"weight", 2.5f}, {"count", 7.0f}}, {{"label", "Axe"}}, {{"loud", true}}};
    std::unique_ptr<StateBehaviour> made = kinds.Create(entry, "here");
    auto* journalBehaviour = dynamic_cast<Journal*>(made.get());
    ASSERT_NE(journalBehaviour, nullptr);
    EXPECT_EQ(journalBehaviour->label, "Axe");
    EXPECT_FLOAT_EQ(journalBehaviour->weight, 2.5f);
    EXPECT_EQ(journalBehaviour->count, 7);
    EXPECT_TRUE(journalBehaviour->loud);

    auto plain = kinds.Create({"Journal", {}, {}, {}}, "here");
    EXPECT_EQ(dynamic_cast<Journal*>(plain.get())->label, "unnamed");
}

TEST_F(StateBehaviours, UnknownKindsAndFieldsAreErrorsThatNameThePlace) {
    struct Case {
        StateBehaviourEntry entry;
        std::string message;
    };
    // A field is looked up by name and type together. The third case names a real field, but
    // weight holds a number, so giving it as text fails like a misspelt name.
    for (const Case& c : {Case{{"Spin", {}, {}, {}}, "here: unknown state behaviour kind \"Spin\""},
                          Case{{"Journal", {{"wieght", 1.0f}}, {}, {}}, "here: Journal has no number field \"wieght\""},
                          Case{{"Journal", {}, {{"weight", "2"}}, {}}, "here: Journal has no text field \"weight\""},
                          Case{{"Journal", {}, {}, {{"label", true}}}, "here: Journal has no flag field \"label\""}}) {
        try {
            kinds.Create(c.entry, "here");
            ADD_FAILURE() << "accepted " << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    EXPECT_THROW(kinds.Add<Journal>("Journal"), std::logic_error);
}

TEST_F(StateBehaviours, AControllerChecksItsBehavioursAgainstTheRegistryWithItsFileInTheMessage) {
    AnimatorController c = Controller();
    c.SetAssetPath("animation/figure.json");
    // Controller() already gave Work one behaviour at index 0, so this one is index 1, as the path
    // in the message says.
    c.states[1].behaviours.push_back({"Wobble", {}, {}, {}});
    c.Build();
    try {
        c.CheckBehaviours(kinds);
        ADD_FAILURE() << "an unknown kind passed";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()),
                  "animation/figure.json: /fields/states/1/behaviours/1: unknown state behaviour kind \"Wobble\"");
    }
}

TEST_F(StateBehaviours, EachAnimatorHasItsOwnBehaviourInstances) {
    AnimatorController c = WorkController();
    c.states[0].behaviours = {{"TriggerAfter", {{"updates", 3.0f}}, {{"trigger", "StartWork"}}, {}}};
    c.Build();
    Figure early = Spawn(c, "Early");
    Frames(2);
    Figure late = Spawn(c, "Late");  // its counter must not carry on from the first figure's

    Frames(1);
    // Early has now had three updates, and the third set the trigger. The fourth frame acts on it,
    // while Late, spawned after two frames, has had only two updates by then. Late's third comes
    // in frame five and its change of state in frame six.
    EXPECT_EQ(early.animator->CurrentStateName(), "Idle");  // the trigger set in an update waits a step
    Frames(1);
    EXPECT_EQ(early.animator->CurrentStateName(), "Work");
    EXPECT_EQ(late.animator->CurrentStateName(), "Idle");
    Frames(2);
    EXPECT_EQ(late.animator->CurrentStateName(), "Work");
}

// Behaviours listed after the destroying one must not run on the freed figure.
TEST_F(StateBehaviours, ABehaviourMayDestroyItsFigureFromAnyHook) {
    AnimatorController plain = WorkController();
    Figure bystander = Spawn(plain, "Bystander");
    for (std::string hook : {"enter", "update", "exit"}) {
        SCOPED_TRACE(hook);
        AnimatorController c = Controller();
        // Idle now runs three behaviours in order: its own journal, the destroyer, then the After
        // journal, which must stay silent once the figure is gone.
        c.states[0].behaviours.push_back({"SelfDestruct", {}, {{"when", hook}}, {}});
        c.states[0].behaviours.push_back({"Journal", {}, {{"label", "After"}}, {}});
        c.Build();
        Figure f = Spawn(c);
        // Idle is left only on a trigger, so without this the exit hook would not run within the
        // two frames.
        if (hook == "exit") f.animator->SetTrigger("StartWork");
        Ref<GameObject> figure(f.object);
        journal.clear();

        Frames(2);

        EXPECT_FALSE(figure);
        // Only the destroying hook's own line is ruled out. In the update round, for example,
        // After may still have logged its enter.
        EXPECT_EQ(std::find(journal.begin(), journal.end(), hook + " After"), journal.end());
    }
    // Three rounds of two frames make six. A step cut short by a neighbour's destruction would
    // leave this time behind.
    EXPECT_NEAR(bystander.animator->StateTime(), 6 * kFrame, 1e-5f);
}

TEST(StateBehavioursWithoutRegistry, AnAnimatorNeedingBehavioursWithoutARegistryIsAProgrammerError) {
    Scene scene;
    AnimationSystem system(scene);
    AnimatorController c = WorkController();
    c.states[0].behaviours = {{"Journal", {}, {}, {}}};
    c.Build();
    auto* animator = scene.CreateObject("Figure")->AddComponent<Animator>();
    animator->controller = &c;

    // The missing registry shows when the scene steps, not when the controller is assigned. It is
    // a logic_error, unlike the invalid_argument thrown for bad entries.
    EXPECT_THROW(scene.Step(kFrame), std::logic_error);
}

}  // namespace
}  // namespace hl::testing
