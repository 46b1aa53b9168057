// A baked navigation mesh stands in for the built one only when it is exactly the mesh the scene
// would build; any other file (missing, made from other data, cut short, tampered with) is left
// aside and the mesh is built at load, with one log line saying why.
#include <gtest/gtest.h>

#include <recastnavigation/DetourNavMesh.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/nav/NavBake.h"
#include "engine/nav/NavMeshFile.h"
#include "tests/engine/nav/NavFixture.h"

namespace hl::navtest {
namespace {

namespace fs = std::filesystem;

// A yard with two footprints, one turned, so paths must bend around them.
void Yard(NavScene& s) {
    // The stale cases below pick the ground and the footprints by their FindAll index, so adding
    // or reordering pieces here can change what those cases touch.
    s.Ground({0, 0, 0}, {30, 0, 30});
    s.Carve({0, 0, 0}, {6, 3, 4}, 20);
    s.Carve({-8, 0, 7}, {3, 3, 8});
}

// Collects log lines for as long as it lives and then puts the previous sink back. The tests
// create it just before the Build they examine, so lines from baking the file are not counted. The
// sink holds this object's address, so it must not be copied or moved.
struct Log {
    std::vector<std::string> lines;
    // Initialising this member installs the new sink, which appends to `lines`, so `lines` has to
    // be declared first.
    log::Sink previous = log::SetSink([this](std::string_view line) { lines.emplace_back(line); });
    ~Log() { log::SetSink(previous); }
    std::string Last() const { return lines.empty() ? std::string() : lines.back(); }
};

// Each caller needs a name of its own, since all the files land in the same temporary directory.
// The stream is a temporary that closes at the end of its statement, so the bytes are on disk
// before the path is returned.
fs::path WriteFile(const std::string& name, const std::string& bytes) {
    fs::path path = fs::path(::testing::TempDir()) / ("nav_bake_" + name + ".navmesh");
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Bakes from a scene of its own that is gone on return; only the bytes survive, as they would
// between a bake and a later load. The check is an EXPECT because ASSERT cannot be used in a
// function that returns a value.
std::string BakeYard() {
    NavScene s;
    Yard(s);
    NavBakeResult baked = BakeNavMesh(s.scene);
    EXPECT_TRUE(baked) << baked.error;
    return baked.file;
}

void ExpectSamePaths(const NavWorld& a, const NavWorld& b) {
    // The pairs cross the yard corner to corner and run straight through each footprint, and the
    // last one starts inside the middle footprint, so snapping to the mesh is compared as well as
    // bending around corners.
    const Vec3 ends[][2] = {{{-14, 0, -14}, {14, 0, 14}}, {{0, 0, -10}, {0, 0, 10}}, {{-12, 0, 7}, {-4, 0, 7}}, {{5, 0, 5}, {-5, 0, -5}}, {{-14, 0, 14}, {14, 0, -14}}, {{0, 0, 0}, {10, 0, 0}}};
    for (const auto& e : ends) {
        NavPath pa = a.CalculatePath(e[0], e[1]), pb = b.CalculatePath(e[0], e[1]);
        EXPECT_EQ(pa.status, pb.status);
        ASSERT_EQ(pa.corners.size(), pb.corners.size());
        // Exact equality, with no tolerance: the same mesh must give the same corners to the last
        // bit.
        for (std::size_t i = 0; i < pa.corners.size(); ++i) EXPECT_EQ(pa.corners[i], pb.corners[i]);
    }
}

TEST(NavBake, TheBakedMeshIsTheBuiltMesh) {
    fs::path file = WriteFile("same", BakeYard());
    NavScene built, loaded;
    Yard(built);
    Yard(loaded);
    NavBuildResult b = built.world.Build();
    Log log;
    // The second member only names the scene in log lines here; the mesh itself comes from the
    // file.
    NavBuildResult l = loaded.world.Build(NavBakedSource{file, "scenes/yard.json"});
    ASSERT_TRUE(b.ok && l.ok) << b.error << l.error;
    EXPECT_FALSE(b.baked);
    EXPECT_TRUE(l.baked);
    EXPECT_EQ(l.polygonCount, b.polygonCount);
    EXPECT_EQ(log.Last(), "[nav] loaded the baked navigation mesh of scenes/yard.json: " +
                              std::to_string(b.polygonCount) + " polygons");
    ExpectSamePaths(built.world, loaded.world);
    // Agents walk the loaded mesh as they walk a built one.
    NavAgent* walker = loaded.Agent({-14, 0, -14});
    ASSERT_TRUE(walker->SetDestination({14, 0, 14}));
    EXPECT_GT(loaded.StepUntil([&] { return Flat(walker->transform().Position(), {14, 0, 14}) < 0.3f; }, 30), 0);
}

TEST(NavBake, AMissingFileIsBuiltAtLoadAndSaysSo) {
    NavScene s;
    Yard(s);
    Log log;
    NavBuildResult r = s.world.Build(NavBakedSource{fs::path(::testing::TempDir()) / "no_such.navmesh", "scenes/yard.json"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r.baked);
    EXPECT_EQ(log.lines.size(), 1u);
    // rfind with position 0 can match only at the start, so this checks the beginning of the line
    // and leaves what follows the bracket open.
    EXPECT_EQ(log.Last().rfind("[nav] no baked navigation mesh for scenes/yard.json; built it at load (", 0), 0u)
        << log.Last();
}

struct Change {
    const char* name;
    std::function<void(NavScene&)> apply;
};

class NavBakeStale : public ::testing::TestWithParam<Change> {};

TEST_P(NavBakeStale, IsBuiltFromTheSceneAsItIsNow) {
    fs::path file = WriteFile(std::string("stale_") + GetParam().name, BakeYard());
    // The same change goes into both scenes, but only one is offered the outdated file. The other
    // is built without any file and shows what the right paths are.
    NavScene changed, reference;
    Yard(changed);
    Yard(reference);
    GetParam().apply(changed);
    GetParam().apply(reference);
    Log log;
    NavBuildResult r = changed.world.Build(NavBakedSource{file, "scenes/yard.json"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r.baked);
    EXPECT_NE(log.Last().find("the baked navigation mesh of scenes/yard.json is stale"), std::string::npos)
        << log.Last();
    EXPECT_NE(log.Last().find("built it at load ("), std::string::npos) << log.Last();
    ASSERT_TRUE(reference.world.Build().ok);
    // The flag and the log line only say that the mesh was rebuilt; equal paths show that it was
    // rebuilt from the changed scene.
    ExpectSamePaths(changed.world, reference.world);
}

// Each case alters one input of the mesh: a footprint, the ground, or a setting of the surface.
// The name becomes part of both the test name and the file name, so it must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Changes, NavBakeStale,
    ::testing::Values(
        Change{"FootprintMoved", [](NavScene& s) { s.scene.FindAll<NavCarve>()[0]->transform().SetPosition({1, 0, 0}); }},
        Change{"FootprintRemoved", [](NavScene& s) { s.scene.FindAll<NavCarve>()[1]->SetEnabled(false); }},
        Change{"FootprintAdded", [](NavScene& s) { s.Carve({8, 0, -8}, {2, 3, 2}); }},
        Change{"GroundResized", [](NavScene& s) { s.scene.FindAll<NavGround>()[0]->size = {32, 0, 30}; }},
        Change{"AgentRadius", [](NavScene& s) { s.surface->agentRadius = 0.5f; }},
        Change{"CellSize", [](NavScene& s) { s.surface->cellSize = 0.25f; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The tile of a baked file, changed by `damage` (offsets in Detour's layout), hashed again so that
// only the tile's own checks can catch it.
std::string RetiledFile(const std::function<void(std::vector<unsigned char>&)>& damage) {
    // The input hash and the polygon count are passed on unchanged, so the file still belongs to
    // the yard and cannot be turned away as stale instead of damaged.
    std::string good = BakeYard();
    NavMeshFileContents c = DecodeNavMeshFile(good);
    std::vector<unsigned char> tile(c.tile.begin(), c.tile.end());
    damage(tile);
    return EncodeNavMeshFile(c.inputHash, c.polygonCount, tile);
}

// Copied out with memcpy because the tile is a plain byte buffer. The result is a copy, so a
// change counts only once PutHeader has written it back.
dtMeshHeader HeaderOf(const std::vector<unsigned char>& tile) {
    dtMeshHeader h;
    std::memcpy(&h, tile.data(), sizeof h);
    return h;
}
void PutHeader(std::vector<unsigned char>& tile, const dtMeshHeader& h) { std::memcpy(tile.data(), &h, sizeof h); }
// The offsets follow the order in which Detour lays out a tile: header, vertices, polygons, links,
// detail meshes, detail vertices, detail triangles, bounding volumes. A vertex is three floats, 12
// bytes, so with 10 vertices the polygons begin 120 bytes after the header.
std::size_t PolysAt(const dtMeshHeader& h) { return sizeof(dtMeshHeader) + 12 * static_cast<std::size_t>(h.vertCount); }
// The links take the room reserved for them, maxLinkCount, however many are in use.
std::size_t DetailAt(const dtMeshHeader& h) {
    return PolysAt(h) + sizeof(dtPoly) * h.polyCount + sizeof(dtLink) * h.maxLinkCount;
}
// Detail vertices are 12 bytes each like the others, and a detail triangle is 4 single bytes.
std::size_t BvAt(const dtMeshHeader& h) {
    return DetailAt(h) + sizeof(dtPolyDetail) * h.detailMeshCount + 12 * h.detailVertCount +
           4 * static_cast<std::size_t>(h.detailTriCount);
}

// The file is a function, not a string, so the bake runs inside the test and not while the cases
// are being registered. The last member is a piece of the reason expected in the log, which shows
// that the intended check caught the damage and not another one.
struct Damage {
    const char* name;
    std::function<std::string()> file;
    const char* reasonMentions;
};

class NavBakeDamaged : public ::testing::TestWithParam<Damage> {};

TEST_P(NavBakeDamaged, IsRefusedAndTheMeshBuiltAtLoad) {
    fs::path file = WriteFile(std::string("damaged_") + GetParam().name, GetParam().file());
    NavScene s;
    Yard(s);
    Log log;
    NavBuildResult r = s.world.Build(NavBakedSource{file, "scenes/yard.json"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r.baked);
    // One line only: a refusal and the build that follows it are reported together.
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.Last().find("the baked navigation mesh " + file.string() + " cannot be used ("), std::string::npos)
        << log.Last();
    EXPECT_NE(log.Last().find(GetParam().reasonMentions), std::string::npos) << log.Last();
    // After the refusal the scene must still be walkable, with a full path from corner to corner.
    EXPECT_EQ(s.world.CalculatePath({-14, 0, -14}, {14, 0, 14}).status, NavPathStatus::Complete);
}

// Keeps the first `keep` bytes; a number beyond the file's size would return the whole file and
// damage nothing.
std::string Cut(std::size_t keep) { return BakeYard().substr(0, keep); }

// The cases go from the outside in. Cutting at 20 bytes ends within the file's header, while 40
// bytes keep the header but nothing of the tile it promises. The flipped byte leaves the stored
// hash as it was, so the hash catches it. From there on RetiledFile hashes the damaged tile again,
// and each case has to be caught by a check on the tile's contents.
INSTANTIATE_TEST_SUITE_P(
    Files, NavBakeDamaged,
    ::testing::Values(
        Damage{"Empty", [] { return std::string(); }, "shorter than the header"},
        Damage{"HalfAHeader", [] { return Cut(20); }, "shorter than the header"},
        Damage{"HeaderOnly", [] { return Cut(40); }, "promises a tile of"},
        Damage{"OneByteShort", [] { std::string f = BakeYard(); return f.substr(0, f.size() - 1); }, "promises a tile of"},
        Damage{"OneByteTooMany", [] { return BakeYard() + "x"; }, "promises a tile of"},
        Damage{"NotABakedMesh", [] { std::string f = BakeYard(); f[0] = 'X'; return f; }, "not a baked navigation mesh"},
        Damage{"OtherVersion", [] { std::string f = BakeYard(); f[8] = 9; return f; }, "format version 9"},
        Damage{"FlippedTileByte", [] { std::string f = BakeYard(); f[f.size() / 2] ^= 0x10; return f; },
               "does not match its hash"},
        Damage{"MorePolygonsThanTheTileHolds",
               [] { return RetiledFile([](auto& t) { auto h = HeaderOf(t); h.polyCount += 5; PutHeader(t, h); }); },
               "polygon count"},
        Damage{"NoLinks",
               [] { return RetiledFile([](auto& t) { auto h = HeaderOf(t); h.maxLinkCount = 0; PutHeader(t, h); }); },
               "link count"},
        Damage{"VertexOutOfRange",
               [] {
                   return RetiledFile([](auto& t) {
                       auto h = HeaderOf(t);
                       std::size_t at = PolysAt(h) + offsetof(dtPoly, verts);
                       // Valid indices run from 0 to vertCount - 1, so this one, written as the
                       // first corner of polygon 0, points beyond the vertices.
                       unsigned short bad = static_cast<unsigned short>(h.vertCount + 3);
                       std::memcpy(&t[at], &bad, sizeof bad);
                   });
               },
               "names vertex"},
        Damage{"NeighbourOutOfRange",
               [] {
                   return RetiledFile([](auto& t) {
                       auto h = HeaderOf(t);
                       std::size_t at = PolysAt(h) + offsetof(dtPoly, neis);
                       // Detour stores a neighbour as its index plus one, with 0 for none, so
                       // polyCount itself would still name the last polygon. Seven more is clearly
                       // out of range.
                       unsigned short bad = static_cast<unsigned short>(h.polyCount + 7);
                       std::memcpy(&t[at], &bad, sizeof bad);
                   });
               },
               "names neighbour"},
        Damage{"DetailPastItsArrays",
               [] {
                   return RetiledFile([](auto& t) {
                       auto h = HeaderOf(t);
                       std::size_t at = DetailAt(h) + offsetof(dtPolyDetail, vertBase);
                       // A base equal to the count is harmless as long as the polygon has no
                       // detail vertices of its own, so the count is set to 1 below: with 50
                       // vertices it would then read number 50, where 49 is the last.
                       unsigned int bad = static_cast<unsigned int>(h.detailVertCount);
                       std::memcpy(&t[at], &bad, sizeof bad);
                       // The field is a single byte, so it can be assigned directly.
                       t[DetailAt(h) + offsetof(dtPolyDetail, vertCount)] = 1;
                   });
               },
               "reaches past the detail arrays"},
        Damage{"BoundingVolumeOutOfRange",
               [] {
                   return RetiledFile([](auto& t) {
                       auto h = HeaderOf(t);
                       // A value of 0 or more marks a leaf and names its polygon; polyCount is the
                       // first index past the last polygon.
                       int bad = h.polyCount;
                       std::memcpy(&t[BvAt(h) + offsetof(dtBVNode, i)], &bad, sizeof bad);
                   });
               },
               "bounding volume 0 names polygon"},
        // The least int negates to itself: Detour would jump backwards out of the tree.
        Damage{"BoundingVolumeSkipsBackwards",
               [] {
                   return RetiledFile([](auto& t) {
                       auto h = HeaderOf(t);
                       // Negating first and comparing with the node count afterwards would not
                       // catch this value, since it stays negative and so below any upper limit.
                       int bad = INT_MIN;
                       std::memcpy(&t[BvAt(h) + offsetof(dtBVNode, i)], &bad, sizeof bad);
                   });
               },
               "bounding volume 0 skips"},
        Damage{"BoundingVolumeSkipsPastTheEnd",
               [] {
                   return RetiledFile([](auto& t) {
                       auto h = HeaderOf(t);
                       // An inner node holds the negated number of nodes to skip. From node 0,
                       // skipping bvNodeCount would land exactly on the end and finish the walk;
                       // four more lands beyond it.
                       int bad = -(h.bvNodeCount + 4);
                       std::memcpy(&t[BvAt(h) + offsetof(dtBVNode, i)], &bad, sizeof bad);
                   });
               },
               "past the last of"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hl::navtest
