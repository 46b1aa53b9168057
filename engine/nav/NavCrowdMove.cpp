#include "engine/nav/NavCrowdMove.h"

#include <DetourCrowd.h>

#include <algorithm>
#include <cstring>

namespace hl {

namespace {

// Detour's local boundary is plain data (a centre, segments and polygon refs in fixed arrays) but
// declares its copy private; it is copied as the bytes it is.
void CopyBoundary(const dtLocalBoundary& from, dtLocalBoundary& to) {
    std::memcpy(static_cast<void*>(&to), static_cast<const void*>(&from), sizeof(dtLocalBoundary));
}

void CopyMember(const dtCrowdAgent& from, dtCrowdAgent& to) {
    to.state = from.state;
    to.partial = from.partial;
    to.corridor.reset(from.corridor.getFirstPoly(), from.corridor.getPos());
    if (from.corridor.getPathCount() > 0)
        to.corridor.setCorridor(from.corridor.getTarget(), from.corridor.getPath(), from.corridor.getPathCount());
    CopyBoundary(from.boundary, to.boundary);
    to.topologyOptTime = from.topologyOptTime;
    std::copy(std::begin(from.neis), std::end(from.neis), std::begin(to.neis));
    to.nneis = from.nneis;
    to.desiredSpeed = from.desiredSpeed;
    std::copy_n(from.npos, 3, to.npos);
    std::copy_n(from.disp, 3, to.disp);
    std::copy_n(from.dvel, 3, to.dvel);
    std::copy_n(from.nvel, 3, to.nvel);
    std::copy_n(from.vel, 3, to.vel);
    to.params = from.params;
    std::copy(std::begin(from.cornerVerts), std::end(from.cornerVerts), std::begin(to.cornerVerts));
    std::copy(std::begin(from.cornerFlags), std::end(from.cornerFlags), std::begin(to.cornerFlags));
    std::copy(std::begin(from.cornerPolys), std::end(from.cornerPolys), std::begin(to.cornerPolys));
    to.ncorners = from.ncorners;
    to.targetState = from.targetState;
    to.targetRef = from.targetRef;
    std::copy_n(from.targetPos, 3, to.targetPos);
    to.targetPathqRef = DT_PATHQ_INVALID;
    to.targetReplan = from.targetReplan;
    to.targetReplanTime = from.targetReplanTime;
    // Its request sat in the old crowd's queue; the next step asks for the same path again.
    if (from.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) to.targetState = DT_CROWDAGENT_TARGET_REQUESTING;
}

}  // namespace

bool MoveCrowdMembers(dtCrowd& from, dtCrowd& to, std::vector<int>& newIndex) {
    const int slots = from.getAgentCount();
    newIndex.assign(static_cast<std::size_t>(slots), -1);
    if (to.getAgentCount() < slots) return false;
    for (int i = 0; i < slots; ++i) {
        const dtCrowdAgent* member = from.getAgent(i);
        if (!member || !member->active) continue;
        // Added in slot order into an empty crowd, so a full crowd's members keep their indices.
        const int at = to.addAgent(member->npos, &member->params);
        if (at < 0) return false;
        CopyMember(*member, *to.getEditableAgent(at));
        newIndex[static_cast<std::size_t>(i)] = at;
    }
    // Neighbours are found again at every step; still, none points at an old slot meanwhile.
    for (int i = 0; i < slots; ++i) {
        if (newIndex[static_cast<std::size_t>(i)] < 0) continue;
        dtCrowdAgent* member = to.getEditableAgent(newIndex[static_cast<std::size_t>(i)]);
        int kept = 0;
        for (int j = 0; j < member->nneis; ++j) {
            const int idx = member->neis[j].idx;
            const int moved = idx >= 0 && idx < slots ? newIndex[static_cast<std::size_t>(idx)] : -1;
            if (moved < 0) continue;
            member->neis[kept] = member->neis[j];
            member->neis[kept++].idx = moved;
        }
        member->nneis = kept;
    }
    return true;
}

}  // namespace hl
