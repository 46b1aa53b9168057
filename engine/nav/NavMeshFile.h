#pragma once
// The baked navigation mesh of a scene: Detour's packed tile, made when the data is built
// (tools/navbake), behind a small header that says what it was made from.
//
// Layout, little-endian, 40 bytes of header then the tile:
//   0  "HLNAVMSH"            8 bytes
//   8  format version        u32 (kNavMeshFileVersion)
//  12  header size           u32 (40)
//  16  hash of the inputs    u64 (HashNavInputs of the scene it was baked from)
//  24  polygon count         u32
//  28  tile size             u32
//  32  hash of the tile      u64 (HashBytes), so a damaged tile is caught before it is parsed
//  40  the tile              Detour's own layout for this machine (the build makes it where it runs)
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/nav/NavTileData.h"

namespace hl {

inline constexpr std::uint32_t kNavMeshFileVersion = 1;
// No baked mesh of a single-tile camp comes near this; a bigger file is not read.
inline constexpr std::uintmax_t kMaxNavMeshFileBytes = 64u << 20;

// FNV-1a, 64 bits; `seed` continues an earlier hash.
std::uint64_t HashBytes(std::span<const unsigned char> bytes, std::uint64_t seed = 0xcbf29ce484222325ull);

std::string EncodeNavMeshFile(std::uint64_t inputHash, int polygonCount, std::span<const unsigned char> tile);

struct NavMeshFileContents {
    std::string problem;  // why the bytes are not a baked mesh; empty when they are
    std::uint64_t inputHash = 0;
    int polygonCount = 0;
    std::span<const unsigned char> tile;  // within the decoded bytes
    explicit operator bool() const { return problem.empty(); }
};

// Checks the header against the bytes (sizes, version, the tile's hash); the tile itself is
// checked when it is loaded (LoadNavTile).
NavMeshFileContents DecodeNavMeshFile(std::string_view bytes);

enum class BakedNavProblem {
    None,
    Missing,
    Stale,
    Damaged
};

struct BakedNavMesh {
    NavMeshPtr mesh;  // null when `problem` says why the file was not used
    int polygonCount = 0;
    BakedNavProblem problem = BakedNavProblem::None;
    std::string reason;  // for Damaged: what is wrong with the file
};

// The mesh in `file` when the file is whole, is a mesh Detour takes and was made from inputs of
// hash `inputHash`. Never throws and never trusts the file.
BakedNavMesh LoadBakedNavMesh(const std::filesystem::path& file, std::uint64_t inputHash);

}  // namespace hl
