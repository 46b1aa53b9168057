// Building a controller: bad data is refused with the file and the place of the fault.
#include <functional>

#include "tests/engine/anim/AnimFixture.h"

namespace hl::testing {
namespace {

// Each broken controller is a sound one with a single edit, and Build() must reject it with an
// exact message. The parameterised test takes a fresh controller from Sound(), applies the case's
// edit, builds, and compares the whole exception text, so file, place and wording are all pinned.
// The plain tests below cover what that table can't: the prefix used when no asset path is set,
// the order of events after Build(), and an Animator that is handed an unbuilt controller.
struct BrokenCase {
    const char* what;
    // Some edits leave more than one fault, so the expected message also fixes the order of the
    // checks. Clearing the states orphans defaultState and the transitions too, yet "no states"
    // has to come first. Renaming state 1 to "Idle" removes the "Work" that a transition leads to,
    // yet the duplicate name must be reported.
    std::function<void(AnimatorController&)> breakIt;
    const char* message;  // after "animation/figure.json: "
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BrokenCase; without it a failing case would be shown as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.what; }

// Returns by value, so the damage one case does can't reach the next.
AnimatorController Sound() {
    AnimatorController c = WorkController();
    // The path becomes the prefix of every message the table expects and has to match the literal
    // in the comparison below.
    c.SetAssetPath("animation/figure.json");
    c.floatParameters = {{"Speed", 0.0f}};
    // Lands at index 2, behind the two transitions WorkController() brings; the condition cases
    // address it as transitions/2. Its float has to be declared as well, or the sound controller
    // would itself be refused.
    c.transitions.push_back({"Idle", "Work", "", false, {{"Speed", "greater", 0.1f}}});
    return c;
}

class AnimatorControllerBuild : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(AnimatorControllerBuild, RefusesBrokenDataNamingFileAndPlace) {
    AnimatorController c = Sound();
    GetParam().breakIt(c);
    try {
        c.Build();
        // Reached only when Build() returns normally; the handler is then skipped, so the failure
        // has to be recorded here.
        ADD_FAILURE() << "built anyway";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), std::string("animation/figure.json: ") + GetParam().message);
    }
    // A refused controller must not count as built, because an animator relies on that state to
    // turn it away.
    EXPECT_FALSE(c.IsBuilt());
}

// Places are JSON-style paths with indices from 0, counted in the lists as Sound() leaves them.
// The twin parameter, for example, is appended behind two triggers and is reported at triggers/2.
// It clashes with a float, which shows that floats and triggers share one set of names.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorControllerBuild,
    ::testing::Values(
        BrokenCase{"no states", [](auto& c) { c.states.clear(); }, "/fields/states: no states"},
        BrokenCase{"unknown default", [](auto& c) { c.defaultState = "Sleep"; },
                   "/fields/defaultState: no state named \"Sleep\""},
        BrokenCase{"unknown clip", [](auto& c) { c.states[1].clip = "axe"; },
                   "/fields/states/1/clip: no clip named \"axe\""},
        BrokenCase{"twin states", [](auto& c) { c.states[1].name = "Idle"; },
                   "/fields/states/1/name: state \"Idle\" declared twice"},
        BrokenCase{"reserved state name", [](auto& c) { c.states[0].name = "any state"; },
                   "/fields/states/0/name: \"any state\" is reserved"},
        BrokenCase{"negative state speed", [](auto& c) { c.states[0].speed = -1.0f; },
                   "/fields/states/0/speed: speed must be 0 or more"},
        BrokenCase{"behaviour without kind",
                   [](auto& c) {
                       // Replaces the whole list with one entry whose kind is empty, hence
                       // behaviours/0.
                       c.states[0].behaviours = {{"", {}, {}, {}}};
                   },
                   "/fields/states/0/behaviours/0/kind: behaviour without a kind"},
        BrokenCase{"zero length", [](auto& c) { c.clips[1].length = 0.0f; },
                   "/fields/clips/1/length: length must be at least 0.001000 seconds"},
        BrokenCase{"event past the end", [](auto& c) { c.clips[1].events[1].time = 1.5f; },
                   "/fields/clips/1/events/1/time: time must lie within the clip (0 to 1.000000 seconds)"},
        BrokenCase{"negative event time", [](auto& c) { c.clips[1].events[0].time = -0.1f; },
                   "/fields/clips/1/events/0/time: time must lie within the clip (0 to 1.000000 seconds)"},
        BrokenCase{"nameless event", [](auto& c) { c.clips[1].events[0].name = ""; },
                   "/fields/clips/1/events/0/name: event without a name"},
        BrokenCase{"twin clips", [](auto& c) { c.clips[1].name = "idle"; },
                   "/fields/clips/1/name: clip \"idle\" declared twice"},
        BrokenCase{"twin parameters", [](auto& c) { c.triggers.push_back("Speed"); },
                   "/fields/triggers/2: parameter \"Speed\" declared twice"},
        BrokenCase{"unknown source", [](auto& c) { c.transitions[0].from = "Walk"; },
                   "/fields/transitions/0/from: no state named \"Walk\""},
        BrokenCase{"unknown target", [](auto& c) { c.transitions[1].to = "Rest"; },
                   "/fields/transitions/1/to: no state named \"Rest\""},
        BrokenCase{"unknown trigger", [](auto& c) { c.transitions[1].trigger = "Halt"; },
                   "/fields/transitions/1/trigger: no trigger named \"Halt\""},
        BrokenCase{"a float named as trigger", [](auto& c) { c.transitions[1].trigger = "Speed"; },
                   "/fields/transitions/1/trigger: no trigger named \"Speed\""},
        BrokenCase{"exit time from any state", [](auto& c) { c.transitions[0].exitTime = true; },
                   "/fields/transitions/0/exitTime: an exit time needs a source state; \"any state\" has no clip"},
        BrokenCase{"unknown condition float", [](auto& c) { c.transitions[2].conditions[0].parameter = "Pace"; },
                   "/fields/transitions/2/conditions/0/parameter: no float parameter named \"Pace\""},
        BrokenCase{"bad condition mode", [](auto& c) { c.transitions[2].conditions[0].mode = "above"; },
                   "/fields/transitions/2/conditions/0/mode: mode must be \"greater\" or \"less\", not \"above\""},
        BrokenCase{"transition asking for nothing",
                   [](auto& c) {
                       // No trigger, no exit time and no conditions. Sound() already holds three
                       // transitions, so this one is reported at index 3.
                       c.transitions.push_back({"Work", "Idle", "", false, {}});
                   },
                   "/fields/transitions/3: a transition needs a trigger, an exit time or a condition"}));

TEST(AnimatorControllerBuildTest, AControllerMadeInCodeIsCalledSoInErrors) {
    AnimatorController c;
    EXPECT_THROW(
        {
            try {
                c.Build();
            } catch (const std::invalid_argument& e) {
                EXPECT_EQ(std::string(e.what()), "(animator controller made in code): /fields/states: no states");
                // EXPECT_THROW has to see the exception itself; if the handler kept it after
                // checking the text, the test would fail.
                throw;
            }
        },
        std::invalid_argument);
}

TEST(AnimatorControllerBuildTest, EventsOfEqualTimeKeepTheirAuthoredOrderAfterSorting) {
    AnimatorController c;
    c.defaultState = "S";
    // "B" stands before "A" at 0.5 s on purpose: a sort that broke ties by name would swap them,
    // while one that keeps authored order yields Early, B, A, Late.
    c.clips = {{"c", 1.0f, {{"Late", 0.9f}, {"B", 0.5f}, {"A", 0.5f}, {"Early", 0.1f}}}};
    c.states = {{"S", "c", 1.0f, true, {}}};
    c.Build();
    std::vector<std::string> names;
    for (const auto& e : c.EventsOfState(0)) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Early", "B", "A", "Late"}));
}

TEST(AnimatorControllerBuildTest, AnAnimatorRefusesAControllerThatWasNotBuilt) {
    Scene scene;
    AnimatorController unbuilt;  // filled, but Build() forgotten
    unbuilt.defaultState = "S";
    unbuilt.clips = {{"c", 1.0f, {}}};
    unbuilt.states = {{"S", "c", 1.0f, true, {}}};
    auto* animator = scene.CreateObject("Figure")->AddComponent<Animator>();
    animator->controller = &unbuilt;
    // "StartWork" isn't declared here either, and on a built controller an unknown trigger merely
    // returns false. The logic_error therefore shows that the missing build is noticed before the
    // name is looked up, at first use and without a frame being run.
    EXPECT_THROW(animator->SetTrigger("StartWork"), std::logic_error);
}

}  // namespace
}  // namespace hl::testing
