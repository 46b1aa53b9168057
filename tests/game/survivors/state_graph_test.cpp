// Loading the survivors' state graph: what a designer gets wrong is reported with the file, the
// place and the state; the shipped graph loads and uses every state it declares.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/FieldCodec.h"
#include "game/survivors/state/UnitActionKinds.h"
#include "game/survivors/state/UnitStateGraph.h"
#include "game/survivors/state/UnitStepCatalogue.h"

namespace hl::game {
namespace {

// A graph read from `states` (the JSON array) with start "Idle" and remain "Stay".
void LoadGraph(UnitStateGraph& graph, const std::string& states, const std::string& start = "Idle") {
    // The graph and the read context get the same path, so the expected messages begin alike
    // whether the reading or the building throws.
    graph.SetAssetPath("survivors/bad.json");
    hl::ReadContext ctx("survivors/bad.json");
    // The JSON is joined as plain text: `states` must be a whole array and `start` must need no
    // escaping. With "Idle" the text opens {"startState": "Idle", "remainState": "Stay", "states":
    // and the array follows.
    hl::ReadFields(hl::Json::parse(R"({"startState": ")" + start + R"(", "remainState": "Stay", "states": )" + states + "}"),
                   graph, ctx);
    // Reading only fills the declared fields. Build turns them into linked states and can throw
    // LoadError itself, so it has to come after ReadFields.
    graph.Build();
}

// Gives the error text, or "loaded" when nothing was thrown. No expected message equals "loaded",
// so a bad graph that slips through shows up as a mismatch. Only LoadError is caught; another
// exception type escapes into the test.
std::string LoadFailure(const std::string& states, const std::string& start = "Idle") {
    UnitStateGraph graph;
    try {
        LoadGraph(graph, states, start);
    } catch (const hl::LoadError& e) {
        return e.what();
    }
    return "loaded";
}

// One row of the table below. The members are filled by position, so their order here must match
// the rows.
struct BadGraph {
    const char* name;
    const char* states;
    const char* start;
    const char* message;
};

// Positions in the messages count from 0: in the second row "Idle" stands second, hence
// /fields/states/1. A missing or null key is reported at the transition that lacks it, while a
// wrong value is reported at its own key, such as /trueState. Of two states with one name the
// later is blamed, here /fields/states/2/name. Adjacent string literals join into one message.
const BadGraph kBadGraphs[] = {
    {"a transition without a false target",
     R"([{"name": "Idle", "unitTransitions": [{"decision": "UnitHaveTaskDecision", "trueState": "Stay"}]}, {"name": "Stay"}])",
     "Idle",
     "survivors/bad.json: /fields/states/0/unitTransitions/0: state \"Idle\": transition 0 has no falseState (name the "
     "remain state \"Stay\" to stay)"},
    {"a transition with a null true target",
     R"([{"name": "Stay"}, {"name": "Idle", "unitTransitions": [{"decision": "UnitHaveTaskDecision", "trueState": null, "falseState": "Stay"}]}])",
     "Idle",
     "survivors/bad.json: /fields/states/1/unitTransitions/0: state \"Idle\": transition 0 has no trueState (name the "
     "remain state \"Stay\" to stay)"},
    {"a target naming no state",
     R"([{"name": "Idle", "unitTransitions": [{"decision": "UnitHaveTaskDecision", "trueState": "Wrok", "falseState": "Stay"}]}, {"name": "Stay"}])",
     "Idle",
     "survivors/bad.json: /fields/states/0/unitTransitions/0/trueState: state \"Idle\": transition 0 trueState names no "
     "state: \"Wrok\""},
    {"an unknown action kind",
     R"([{"name": "Idle", "unitActions": ["UnitMoveAction", "UnitFlyAction"]}, {"name": "Stay"}])", "Idle",
     "survivors/bad.json: /fields/states/0/unitActions/1: state \"Idle\": unknown action kind \"UnitFlyAction\""},
    {"a decision kind where an action belongs",
     R"([{"name": "Idle", "unitActions": ["UnitFreezDecision"]}, {"name": "Stay"}])", "Idle",
     "survivors/bad.json: /fields/states/0/unitActions/0: state \"Idle\": unknown action kind \"UnitFreezDecision\""},
    {"an unknown decision kind",
     R"([{"name": "Idle", "unitTransitions": [{"decision": "IsTuesday", "trueState": "Stay", "falseState": "Stay"}]}, {"name": "Stay"}])",
     "Idle",
     "survivors/bad.json: /fields/states/0/unitTransitions/0/decision: state \"Idle\": transition 0 names unknown "
     "decision kind \"IsTuesday\""},
    {"a transition without a decision",
     R"([{"name": "Idle", "unitTransitions": [{"trueState": "Stay", "falseState": "Stay"}]}, {"name": "Stay"}])", "Idle",
     "survivors/bad.json: /fields/states/0/unitTransitions/0: state \"Idle\": transition 0 has no decision"},
    {"two states of one name", R"([{"name": "Idle"}, {"name": "Stay"}, {"name": "Idle"}])", "Idle",
     "survivors/bad.json: /fields/states/2/name: state \"Idle\" is declared twice"},
    {"a missing start state", R"([{"name": "Idle"}, {"name": "Stay"}])", "Begin",
     "survivors/bad.json: /fields/startState: start state \"Begin\" names no state"},
    {"a missing remain state", R"([{"name": "Idle"}])", "Idle",
     "survivors/bad.json: /fields/remainState: remain state \"Stay\" names no state"},
    {"starting in the remain state", R"([{"name": "Stay"}])", "Stay",
     "survivors/bad.json: /fields/startState: the start state cannot be the remain state \"Stay\""},
    {"a remain state with actions", R"([{"name": "Idle"}, {"name": "Stay", "unitActions": ["UnitMoveAction"]}])", "Idle",
     "survivors/bad.json: /fields/states/1: state \"Stay\": the remain state is never entered, so it may have no "
     "actions or transitions"},
};

TEST(StateGraphTest, BadGraphsAreLoadErrorsNamingTheFilePlaceAndState) {
    // The whole message is compared, so a change of wording or of the reported place must be made
    // in the table too. EXPECT lets the remaining rows run after a mismatch, and the row's name
    // tells which one failed.
    for (const BadGraph& bad : kBadGraphs) EXPECT_EQ(LoadFailure(bad.states, bad.start), bad.message) << bad.name;
}

TEST(StateGraphTest, AFailedRebuildLeavesTheGraphAsItWas) {
    UnitStateGraph graph;
    LoadGraph(graph, R"([{"name": "Idle", "unitActions": ["UnitMoveAction"]}, {"name": "Stay"}])");
    // Kept from the first, good build, to compare by address after the failed one.
    UnitState* start = graph.StartState();
    // This changes the declared list of names, not the built state. Until a Build succeeds, the
    // declaration holds two names and the built state one action.
    graph.states[0].unitActions.push_back("NoSuchAction");
    EXPECT_THROW(graph.Build(), hl::LoadError);
    EXPECT_EQ(graph.StartState(), start);
    // The size shows that the built state was not half updated either: the valid UnitMoveAction
    // was not added a second time before the unknown name threw.
    EXPECT_EQ(graph.StartState()->unitActions.size(), 1u);
}

// Instances are compared by address. Since states share an action, and survivors may run the same
// graph, what belongs to one survivor cannot be kept in the action.
TEST(StateGraphTest, OneInstanceOfAKindServesEveryStateThatNamesIt) {
    UnitStateGraph graph;
    LoadGraph(graph, R"([{"name": "Idle", "unitActions": ["UnitMoveAction"]},
                         {"name": "Walk", "unitActions": ["UnitMoveAction", "UnitMoveAction"]}, {"name": "Stay"}])");
    const UnitAction* first = graph.FindState("Idle")->unitActions[0];
    // The cast rules out a null or wrongly typed entry, which the address comparisons below would
    // not notice if it were shared.
    EXPECT_NE(dynamic_cast<const UnitMoveAction*>(first), nullptr);
    EXPECT_EQ(graph.FindState("Walk")->unitActions[0], first);
    // A kind listed twice in one state stays listed twice; both entries point to the one instance.
    EXPECT_EQ(graph.FindState("Walk")->unitActions[1], first);
}

TEST(StateGraphTest, EveryKindNameMakesItsKind) {
    // The loops below would pass on empty lists, so the counts are checked first. Adding or
    // removing a kind means changing the number here.
    EXPECT_EQ(UnitActionKindNames().size(), 16u);
    EXPECT_EQ(UnitDecisionKindNames().size(), 16u);
    for (const std::string& name : UnitActionKindNames()) EXPECT_NE(MakeUnitAction(name), nullptr) << name;
    for (const std::string& name : UnitDecisionKindNames()) EXPECT_NE(MakeUnitDecision(name), nullptr) << name;
}

// GoogleTest makes a new fixture for each test, so each starts with empty registries. SetUp fills
// `kinds` before the test body hands it to a database.
class ShippedGraphTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterUnitStateKinds(kinds); }
    hl::AssetKinds kinds;
    hl::ComponentKinds components;
};

TEST_F(ShippedGraphTest, LoadsAndEveryStateButTheRemainStateIsReachableFromTheStart) {
    hl::AssetDatabase database(HEARTHLINE_SOURCE_DATA_DIR, kinds, components);
    auto* graph = database.Load<UnitStateGraph>("survivors/survivor_graph.json");
    ASSERT_NE(graph->StartState(), nullptr);
    // A state enters `open` only when its insertion into `seen` succeeds, so each is expanded once
    // and the walk ends even where transitions form a loop.
    std::set<const UnitState*> seen{graph->StartState()};
    std::vector<const UnitState*> open{graph->StartState()};
    while (!open.empty()) {
        const UnitState* s = open.back();
        open.pop_back();
        // Both answers count as ways onward, whatever the decision would say in play. The remain
        // state is skipped because choosing it means staying put, so it leads nowhere.
        for (const UnitTransition& t : s->unitTransitions)
            for (const UnitState* next : {t.trueState, t.falseState})
                if (next != graph->RemainState() && seen.insert(next).second) open.push_back(next);
    }
    for (const auto& state : graph->States())
        if (state.get() != graph->RemainState()) {
            EXPECT_TRUE(seen.contains(state.get())) << state->Name();
        }
}

TEST_F(ShippedGraphTest, EveryKindAlsoStandsInAFileOfItsOwn) {
    // Registered kinds read an empty field list; their files carry no data.
    for (const std::string& name : UnitActionKindNames()) EXPECT_NE(kinds.Find(name), nullptr) << name;
    for (const std::string& name : UnitDecisionKindNames()) EXPECT_NE(kinds.Find(name), nullptr) << name;
    EXPECT_NE(kinds.Find("UnitStateGraph"), nullptr);
}

}  // namespace
}  // namespace hl::game
