#pragma once
// A Detour tile as bytes, checked before Detour sees it. Detour trusts a tile completely: its
// counts decide where each array starts and its indices are followed without a bound, so a tile
// read from a file (a baked mesh) is walked here first, every count against the size and every
// index against its array. A tile that passes cannot make Detour read outside it.
#include <memory>
#include <span>
#include <string>

class dtNavMesh;

namespace hl {

struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

// What is wrong with the tile ("polygon 12 names vertex 80 of 64"), or empty when Detour may
// take it. Only what the game builds passes: one ground tile, no off-mesh links.
std::string CheckNavTile(std::span<const unsigned char> tile);

// A mesh of the one tile (copied; the caller keeps its bytes), or null with `error` set when the
// tile fails CheckNavTile or Detour refuses it.
NavMeshPtr LoadNavTile(std::span<const unsigned char> tile, std::string& error);

}  // namespace hl
