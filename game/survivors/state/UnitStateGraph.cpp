/*
 * Turns the authored state records into linked state objects and checks them on the way. Build
 * makes two passes: the first creates every state with only its name, the second fills in actions
 * and transitions, so a transition may name a state listed further down. Everything is gathered in
 * locals and moved into the members after the last check has passed. FindState searches those
 * members, so it sees the result of the last Build that succeeded.
 */
#include "game/survivors/state/UnitStateGraph.h"

#include <algorithm>

#include "engine/assets/LoadError.h"
#include "game/survivors/state/UnitStepCatalogue.h"

namespace hl::game {
namespace {

// Builds the JSON place for an error message, counting states from zero: Place(2, "/name") gives
// "/fields/states/2/name".
std::string Place(std::size_t state, const std::string& rest = {}) {
    return "/fields/states/" + std::to_string(state) + rest;
}

}  // namespace

// The state returned belongs to the graph and lives until the next successful Build replaces it.
UnitState* UnitStateGraph::FindState(const std::string& name) const {
    auto it = std::find_if(built_.begin(), built_.end(), [&](const auto& s) { return s->Name() == name; });
    return it == built_.end() ? nullptr : it->get();
}

void UnitStateGraph::Build() {
    // Build into locals first: a failed check leaves the graph as it was.
    std::vector<std::unique_ptr<UnitState>> built;
    // Keyed by kind name, so a kind that several states list is made once and shared between them.
    std::map<std::string, std::unique_ptr<UnitAction>> actions;
    std::map<std::string, std::unique_ptr<UnitDecision>> decisions;
    const std::string& file = AssetPath();

    // Looks in the local list, not through FindState, which would still answer from the previous
    // build.
    auto find = [&](const std::string& name) -> UnitState* {
        for (auto& s : built)
            if (s->Name() == name) return s.get();
        return nullptr;
    };

    for (std::size_t i = 0; i < states.size(); ++i) {
        const std::string& name = states[i].name;
        if (name.empty()) throw LoadError(file, Place(i, "/name"), "a state needs a name");
        // Names must be unique because targets are resolved by name, and the search would only
        // ever reach the first of two equal ones.
        if (find(name)) throw LoadError(file, Place(i, "/name"), "state \"" + name + "\" is declared twice");
        built.push_back(std::make_unique<UnitState>(name));
    }

    auto state = [&](std::size_t i) { return "state \"" + states[i].name + "\": "; };

    for (std::size_t i = 0; i < states.size(); ++i) {
        const StateRecord& record = states[i];
        // The first pass added exactly one state per record or threw, so the same index fits both
        // lists.
        UnitState& target = *built[i];
        for (std::size_t a = 0; a < record.unitActions.size(); ++a) {
            const std::string& kind = record.unitActions[a];
            auto it = actions.find(kind);
            if (it == actions.end()) {
                std::unique_ptr<UnitAction> made = MakeUnitAction(kind);
                if (!made)
                    throw LoadError(file, Place(i, "/unitActions/" + std::to_string(a)),
                                    state(i) + "unknown action kind \"" + kind + "\"");
                it = actions.emplace(kind, std::move(made)).first;
            }
            // The plain pointer stays good when the map is moved into the member later, since the
            // action itself does not change its address.
            target.unitActions.push_back(it->second.get());
        }
        for (std::size_t t = 0; t < record.unitTransitions.size(); ++t) {
            const TransitionRecord& tr = record.unitTransitions[t];
            const std::string at = "/unitTransitions/" + std::to_string(t);
            const std::string which = state(i) + "transition " + std::to_string(t) + " ";
            if (!tr.decision || tr.decision->empty())
                throw LoadError(file, Place(i, at), which + "has no decision");
            auto it = decisions.find(*tr.decision);
            if (it == decisions.end()) {
                std::unique_ptr<UnitDecision> made = MakeUnitDecision(*tr.decision);
                if (!made)
                    throw LoadError(file, Place(i, at + "/decision"),
                                    which + "names unknown decision kind \"" + *tr.decision + "\"");
                it = decisions.emplace(*tr.decision, std::move(made)).first;
            }
            // A target left out and a target that names no state are told apart: the first error
            // points at the transition, the second at the member, such as
            // "/fields/states/0/unitTransitions/1/trueState".
            auto resolve = [&](const std::optional<std::string>& name, const char* member) {
                if (!name || name->empty())
                    throw LoadError(file, Place(i, at), which + "has no " + member + " (name the remain state \"" + remainState + "\" to stay)");
                UnitState* s = find(*name);
                if (!s)
                    throw LoadError(file, Place(i, at + "/" + member),
                                    which + member + " names no state: \"" + *name + "\"");
                return s;
            };
            UnitTransition built_transition;
            built_transition.decision = it->second.get();
            built_transition.trueState = resolve(tr.trueState, "trueState");
            built_transition.falseState = resolve(tr.falseState, "falseState");
            target.unitTransitions.push_back(built_transition);
        }
    }

    // An empty name ends in this error too, because no state can have been built without a name.
    UnitState* remain = find(remainState);
    if (!remain) throw LoadError(file, "/fields/remainState", "remain state \"" + remainState + "\" names no state");
    UnitState* start = find(startState);
    if (!start) throw LoadError(file, "/fields/startState", "start state \"" + startState + "\" names no state");
    if (start == remain)
        throw LoadError(file, "/fields/startState", "the start state cannot be the remain state \"" + remainState + "\"");
    if (!remain->unitActions.empty() || !remain->unitTransitions.empty()) {
        // The search cannot run off the end: the remain state was found above, so a record of that
        // name exists.
        std::size_t i = static_cast<std::size_t>(
            std::find_if(states.begin(), states.end(), [&](const StateRecord& r) { return r.name == remainState; }) -
            states.begin());
        throw LoadError(file, Place(i), "state \"" + remainState +
                                            "\": the remain state is never entered, so it may have no actions or "
                                            "transitions");
    }

    // From here on nothing checks or throws a LoadError. The assignments destroy the states and
    // kinds of an earlier build, so whoever holds pointers into it must fetch them again. The
    // start and remain pointers survive the move, as only ownership of the states changes hands.
    built_ = std::move(built);
    actions_ = std::move(actions);
    decisions_ = std::move(decisions);
    start_ = start;
    remain_ = remain;
}

}  // namespace hl::game
