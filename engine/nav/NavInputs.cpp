/*
 * Collects what a mesh is built from and condenses it into a 64-bit hash. Ground and carve
 * components each become eight world-space corners, numbered so that bit 0 picks the x side, bit 1
 * the y side and bit 2 the z side; the mesh builder relies on that numbering. The hash runs over
 * the gathered result and not the scene, so it covers the data the builder receives.
 */
#include "engine/nav/NavInputs.h"

#include <DetourNavMesh.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/core/Scene.h"
#include "engine/nav/NavMeshFile.h"
#include "engine/nav/NavSceneData.h"

namespace hl {
namespace {

// The box hangs below its transform: corners with bit 1 set lie at local height 0, the others at
// minus size.y. Corner 6 is low x, top, high z. A size.y of 0 or less puts both layers at height
// 0.
NavBox GroundBox(const NavGround& g) {
    glm::mat4 m = g.transform().LocalToWorld();
    NavBox box;
    box.plane = g.size.y <= 0;
    for (int i = 0; i < 8; ++i) {
        Vec3 local{(i & 1 ? 0.5f : -0.5f) * g.size.x, (i & 2) ? 0.0f : -std::max(g.size.y, 0.0f),
                   (i & 4 ? 0.5f : -0.5f) * g.size.z};
        box.corners[i] = Vec3(m * glm::vec4(local, 1.0f));
    }
    return box;
}

// Unlike a ground, a carve is centred on its transform and reaches half its height both ways.
NavBox CarveBox(const NavCarve& c) {
    glm::mat4 m = c.transform().LocalToWorld();
    NavBox box;
    for (int i = 0; i < 8; ++i) {
        Vec3 local = Vec3{i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f} * c.size;
        box.corners[i] = Vec3(m * glm::vec4(local, 1.0f));
    }
    return box;
}

class Hasher {
public:
    void Bytes(const void* p, std::size_t n) { hash_ = HashBytes({static_cast<const unsigned char*>(p), n}, hash_); }
    void Word(std::uint32_t w) { Bytes(&w, sizeof w); }
    void Float(float f) { Word(std::bit_cast<std::uint32_t>(f)); }
    void Box(const NavBox& box) {
        Word(box.plane ? 1 : 0);
        for (const Vec3& c : box.corners) {
            Float(c.x);
            Float(c.y);
            Float(c.z);
        }
    }
    // The surface's fields by name, so a renamed or added setting changes the hash too.
    void operator()(const char* name, float& value) {
        Bytes(name, std::strlen(name));
        Float(value);
    }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = HashBytes({});
};

}  // namespace

NavInputs GatherNavInputs(const Scene& scene) {
    NavInputs in;
    std::vector<NavSurface*> surfaces = LiveInScene<NavSurface>(scene);
    if (surfaces.size() != 1) {
        in.error = surfaces.empty() ? "the scene has no active NavSurface to take the build parameters from"
                                    : "the scene has more than one active NavSurface (" +
                                          surfaces[0]->gameObject().Path() + ", " + surfaces[1]->gameObject().Path() +
                                          ")";
        return in;
    }
    in.surface = surfaces[0];
    for (NavGround* g : LiveInScene<NavGround>(scene)) in.grounds.push_back(GroundBox(*g));
    for (NavCarve* c : LiveInScene<NavCarve>(scene)) in.carves.push_back(CarveBox(*c));
    return in;
}

std::uint64_t HashNavInputs(const NavInputs& in) {
    Hasher h;
    h.Word(kNavBuilderVersion);
    h.Word(static_cast<std::uint32_t>(DT_NAVMESH_VERSION));
    if (in.surface) in.surface->Fields(h);
    // The counts separate the lists: two grounds and a carve hash differently from one ground and
    // two carves with the same corners.
    h.Word(static_cast<std::uint32_t>(in.grounds.size()));
    for (const NavBox& g : in.grounds) h.Box(g);
    h.Word(static_cast<std::uint32_t>(in.carves.size()));
    for (const NavBox& c : in.carves) h.Box(c);
    return h.Value();
}

}  // namespace hl
