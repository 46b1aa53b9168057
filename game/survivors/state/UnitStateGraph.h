#pragma once
// UnitStateGraph: a survivors' state machine as one data file, so a designer sees and rewires
// the whole behaviour in one place. It owns its states and one instance of every action and
// decision kind it names; controllers only point into it.
//
// File form (data/survivors/survivor_graph.json):
//   { "kind": "UnitStateGraph", "fields": {
//       "startState": "Idle",          the state a new survivor object starts in
//       "remainState": "Remain",       the marker target meaning "stay"; never entered
//       "states": [
//         { "name": "Idle",
//           "unitActions": ["EnterDeffaultStateAction", "UnitMoveAction"],
//           "unitTransitions": [
//             { "decision": "UnitFreezDecision", "trueState": "GoWarm", "falseState": "Remain" } ] },
//         ...
//         { "name": "Remain" } ] } }
//
// Loading checks the graph and throws hl::LoadError naming the file, the JSON place and the
// state: a transition without both targets (or without a decision), an unknown action or
// decision kind, a target naming no state, two states of one name, a missing start or remain
// state, a start state that is the remain state, or a remain state with steps of its own
// (they could never run).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "game/survivors/state/UnitState.h"

namespace hl::game {

class UnitStateGraph : public hl::DataAsset {
public:
    struct TransitionRecord {
        std::optional<std::string> decision;
        std::optional<std::string> trueState;
        std::optional<std::string> falseState;
        template <class V>
        void Fields(V& v) {
            v("decision", decision);
            v("trueState", trueState);
            v("falseState", falseState);
        }
    };
    struct StateRecord {
        std::string name;
        std::vector<std::string> unitActions;
        std::vector<TransitionRecord> unitTransitions;
        template <class V>
        void Fields(V& v) {
            v("name", name);
            v("unitActions", unitActions);
            v("unitTransitions", unitTransitions);
        }
    };

    // As authored; Build() turns them into states.
    std::string startState;
    std::string remainState;
    std::vector<StateRecord> states;

    template <class V>
    void Fields(V& v) {
        v("startState", startState);
        v("remainState", remainState);
        v("states", states);
    }

    // Builds and checks the states from the records (throws hl::LoadError). Runs by itself once
    // the file is loaded; call it again after changing the records in code.
    void Build();
    void OnLoaded() override { Build(); }

    // Null before Build, never after.
    UnitState* StartState() const { return start_; }
    UnitState* RemainState() const { return remain_; }
    // The state of that name, or null.
    UnitState* FindState(const std::string& name) const;
    const std::vector<std::unique_ptr<UnitState>>& States() const { return built_; }

private:
    std::vector<std::unique_ptr<UnitState>> built_;
    std::map<std::string, std::unique_ptr<UnitAction>> actions_;
    std::map<std::string, std::unique_ptr<UnitDecision>> decisions_;
    UnitState* start_ = nullptr;
    UnitState* remain_ = nullptr;
};

}  // namespace hl::game
