/*
 * Packs a Detour tile behind a 40-byte header and unpacks it again, comparing the header with the
 * bytes on the way back. Loading works from the outside in: the file is read under a size limit,
 * the header is decoded, the input hash is compared with the caller's, and then LoadNavTile checks
 * and copies the tile. The first stage to stop decides the problem that is reported.
 */
#include "engine/nav/NavMeshFile.h"

#include <DetourNavMesh.h>

#include <cstring>

#include "engine/assets/FileReading.h"

namespace hl {
namespace {

constexpr char kMagic[8] = {'H', 'L', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr std::size_t kHeaderSize = 40;

// Shifts the value instead of copying its memory, so the file is little-endian on any machine: 40
// in four bytes is written as 28 00 00 00 in hex.
void PutLittle(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended over the higher
// bytes. The caller must have made sure that at + bytes lies within the input.
std::uint64_t GetLittle(std::string_view in, std::size_t at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= std::uint64_t{static_cast<unsigned char>(in[at + i])} << (8 * i);
    return value;
}

// Copies the header out, because the tile may start at an address that does not suit the struct.
// The -1 for a tile too short to hold a header matches no stored count.
int TilePolygonCount(std::span<const unsigned char> tile) {
    dtMeshHeader header{};
    if (tile.size() < sizeof header) return -1;
    std::memcpy(&header, tile.data(), sizeof header);
    return header.polyCount;
}

}  // namespace

std::uint64_t HashBytes(std::span<const unsigned char> bytes, std::uint64_t seed) {
    std::uint64_t h = seed;
    for (unsigned char b : bytes) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string EncodeNavMeshFile(std::uint64_t inputHash, int polygonCount, std::span<const unsigned char> tile) {
    std::string out(kMagic, sizeof kMagic);
    PutLittle(out, kNavMeshFileVersion, 4);
    PutLittle(out, kHeaderSize, 4);
    PutLittle(out, inputHash, 8);
    PutLittle(out, static_cast<std::uint32_t>(polygonCount), 4);
    PutLittle(out, tile.size(), 4);
    PutLittle(out, HashBytes(tile), 8);
    out.append(reinterpret_cast<const char*>(tile.data()), tile.size());
    return out;
}

NavMeshFileContents DecodeNavMeshFile(std::string_view bytes) {
    NavMeshFileContents c;
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        c.problem = bytes.size() < kHeaderSize ? "shorter than the header" : "not a baked navigation mesh";
        return c;
    }
    std::uint64_t version = GetLittle(bytes, 8, 4);
    if (version != kNavMeshFileVersion) {
        c.problem = "format version " + std::to_string(version) + ", not " + std::to_string(kNavMeshFileVersion);
        return c;
    }
    if (GetLittle(bytes, 12, 4) != kHeaderSize) {
        c.problem = "a header of another size";
        return c;
    }
    c.inputHash = GetLittle(bytes, 16, 8);
    std::uint64_t polygons = GetLittle(bytes, 24, 4);
    std::uint64_t tileSize = GetLittle(bytes, 28, 4);
    // The subtraction cannot wrap, since the length was compared with the header size above.
    // Asking for equality also turns away extra bytes after the tile.
    if (tileSize != bytes.size() - kHeaderSize) {
        c.problem = "the header promises a tile of " + std::to_string(tileSize) + " bytes and the file holds " +
                    std::to_string(bytes.size() - kHeaderSize);
        return c;
    }
    c.tile = {reinterpret_cast<const unsigned char*>(bytes.data()) + kHeaderSize, static_cast<std::size_t>(tileSize)};
    if (HashBytes(c.tile) != GetLittle(bytes, 32, 8)) {
        c.problem = "the tile does not match its hash (the file was changed or cut short)";
        return c;
    }
    // Compared as signed 64-bit numbers, so a stored 0xffffffff stays 4294967295 and is not
    // mistaken for the -1 of a short tile.
    if (polygons == 0 || static_cast<std::int64_t>(polygons) != TilePolygonCount(c.tile)) {
        c.problem = "the header's polygon count disagrees with the tile";
        return c;
    }
    c.polygonCount = static_cast<int>(polygons);
    return c;
}

BakedNavMesh LoadBakedNavMesh(const std::filesystem::path& file, std::uint64_t inputHash) {
    BakedNavMesh out;
    FileText read = ReadFileText(file, kMaxNavMeshFileBytes);
    if (read.problem == FileProblem::Missing) {
        out.problem = BakedNavProblem::Missing;
        return out;
    }
    // The standing answer from here on: the early returns below add a reason, and Stale or None
    // replaces it.
    out.problem = BakedNavProblem::Damaged;
    if (!read) {
        out.reason = "it " + read.reason;
        return out;
    }
    NavMeshFileContents contents = DecodeNavMeshFile(read.text);
    if (!contents) {
        out.reason = contents.problem;
        return out;
    }
    if (contents.inputHash != inputHash) {
        out.problem = BakedNavProblem::Stale;
        return out;
    }
    // The tile still points into the text that was read; LoadNavTile copies it, so the mesh
    // outlives that text.
    out.mesh = LoadNavTile(contents.tile, out.reason);
    if (!out.mesh) return out;
    out.polygonCount = contents.polygonCount;
    out.problem = BakedNavProblem::None;
    return out;
}

}  // namespace hl
