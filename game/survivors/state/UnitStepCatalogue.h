#pragma once
// The catalogue of action and decision kinds by their kind names, as graph files and asset files
// name them ("UnitMoveAction", "UnitFreezDecision"...).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetKinds.h"
#include "game/survivors/state/UnitAction.h"

namespace hl::game {

// A new instance of the named kind, or null when no action kind has that name.
std::unique_ptr<UnitAction> MakeUnitAction(std::string_view kind);
std::unique_ptr<UnitDecision> MakeUnitDecision(std::string_view kind);
// Every kind name, in the catalogue's order (for messages and checks).
const std::vector<std::string>& UnitActionKindNames();
const std::vector<std::string>& UnitDecisionKindNames();

// Registers all 32 kinds as data asset kinds under their names, plus the graph kind
// "UnitStateGraph", so each may also stand in a file of its own.
void RegisterUnitStateKinds(hl::AssetKinds& kinds);

}  // namespace hl::game
