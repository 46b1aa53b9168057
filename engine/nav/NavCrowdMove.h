#pragma once
// Moving a full crowd's members into a bigger crowd on the same mesh, each exactly as it was:
// position, velocities, path corridor, the mesh edges it steers by, its neighbours, its move
// request and its timers. A camp that outgrows its crowd then walks on as if the crowd had been
// big from the start, so a crowd can start small (Detour walks every slot of a crowd several
// times per step, used or not) and grow with the camp.
//
// Members keep their order (the crowd steps its members in slot order), and the members of a
// full crowd, the only one NavWorld grows, keep their slots too. Two things cannot move: a path
// request still in the old crowd's path queue, which the member asks for again at the next step,
// and travel along an off-mesh link, which the camps' meshes do not have.
#include <vector>

class dtCrowd;

namespace hl {

// Every active member of `from` joins `to`, which must be empty, share the mesh and have at least
// as many slots. `newIndex[i]` is then the index in `to` of `from`'s slot i (-1 for a free slot).
// False, with `to` left partly filled, when `to` refuses a member.
bool MoveCrowdMembers(dtCrowd& from, dtCrowd& to, std::vector<int>& newIndex);

}  // namespace hl
