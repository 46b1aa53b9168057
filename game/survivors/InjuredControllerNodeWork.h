#pragma once
// The resource node operations the survivor relies on: reserve, collect, hunt, and give back a
// reservation it will not use. They go through these functions so that the survivor's code reads
// the same whether the node does the work itself or not.
//
// Until the node component offers them, these work on the node's counters directly, following
// the node's rules: reservations clamp to the free units, collecting takes at most what is left,
// and a warehouse node mirrors every change into the player's warehouse record of its type.
// The node's own effects (particles, animation triggers, hiding and respawning) are not here.
#include "game/player/Player.h"
#include "game/world/ResourceController.h"

namespace hl::game::nodework {

// Reserves up to `count` units (clamped to 0..free units); returns how many were reserved.
int Select(ResourceController& node, int count, Player* player);
// Takes up to `power` units; returns how many were taken (0 when the node cannot be worked).
int Collect(ResourceController& node, int power, Player* player);
// One hunting stroke on an animal; its hit points never go below 0.
void Hunt(ResourceController& node);
bool CanContinueCollect(const ResourceController& node);
// Gives back `count` reserved units that will not be taken (a survivor leaving the camp).
void Release(ResourceController& node, int count, Player* player);

}  // namespace hl::game::nodework
