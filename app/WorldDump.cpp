/*
 * Lists what the main camera shows as text lines, one per drawn object. DumpWorld finds the
 * camera, then gathers plain meshes, skinned meshes and live particle systems in that order. For a
 * mesh, KindOf names its kind from the components at or above it, and BoxOf projects its bounds
 * into a ScreenBox, which also keeps a depth for the far-to-near sort. PrintWorld writes the
 * sorted list through WorldDumpLine.
 */
#include "app/WorldDump.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include "app/UiDump.h"

#include "app/ReferenceScreen.h"
#include "engine/camera/Camera.h"
#include "engine/camera/MainCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/Renderer.h"
#include "game/survivors/InjuredController.h"
#include "game/world/BeastController.h"
#include "game/world/BuildingController.h"
#include "game/world/ResourceController.h"

namespace hl::app {
namespace {

// What the nearest telling owner up the hierarchy makes of an object.
std::string KindOf(const GameObject& object) {
    // The walk starts at the object itself and the first controller met decides, so a beast
    // parented under a building is an animal. Basement is remembered on the way up, because the
    // building controller that turns it into a site sits at or above it.
    bool underBasement = false;
    for (const Transform* t = &object.transform(); t; t = t->Parent()) {
        const GameObject& at = t->gameObject();
        if (at.Name() == "Basement") underBasement = true;
        if (at.GetComponent<game::InjuredController>()) return "survivor";
        if (at.GetComponent<game::BeastController>()) return "animal";
        if (const auto* node = at.GetComponent<game::ResourceController>()) {
            if (node->IsWarehouse()) return "building";
            return node->GetResourceType() == game::ResourceType::Animal ? "animal" : "node";
        }
        if (at.GetComponent<game::BuildingController>()) return underBasement ? "site" : "building";
    }
    return "decoration";
}

struct ScreenBox {
    Vec2 min{0, 0};
    Vec2 max{0, 0};
    float depth = 0;
    bool empty = true;

    // The first point sets both corners; starting from the zero defaults would stretch the box to
    // the screen's origin. Depth keeps the largest z, so an object sorts by its farthest point.
    void Add(const Camera& camera, const Vec3& world) {
        const Vec3 s = camera.WorldToScreenPoint(world);
        const Vec2 p = ReferenceFromScreen({s.x, s.y}, camera.ScreenSize());
        if (empty) {
            min = max = p;
            depth = s.z;
            empty = false;
            return;
        }
        min = glm::min(min, p);
        max = glm::max(max, p);
        depth = std::max(depth, s.z);
    }
};

ScreenBox BoxOf(const Camera& camera, const MeshBounds& local, const glm::mat4& world) {
    ScreenBox box;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i pick max or min for each axis: i = 5 takes max x, min y, max z.
        // All eight corners are needed because a rotation can make any of them the outermost on
        // screen.
        const Vec3 corner{(i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                          (i & 4) ? local.max.z : local.min.z};
        box.Add(camera, Vec3(world * glm::vec4(corner, 1.0f)));
    }
    return box;
}

WorldDumpItem Item(const GameObject& object, std::string kind, std::string mesh, const ScreenBox& box) {
    return {object.Path(), std::move(kind), std::move(mesh), object.transform().Position(), box.min, box.max, box.depth,
            &object};
}

void AddMesh(std::vector<WorldDumpItem>& items, const Camera& camera, const MeshLibrary& meshes, const Renderer& r,
             const std::string& name) {
    const BuiltMesh* mesh = name.empty() ? nullptr : meshes.Find(name);
    if (!mesh) return;  // not drawn either
    const GameObject& object = r.gameObject();
    std::string kind = KindOf(object);
    // A see-through mesh on a building is light it casts (the hearth's glow), not its look.
    if (kind == "building")
        if (const Material* material = r.DrawMaterial(); material && material->color.a < 0.999f) kind = "effect";
    items.push_back(Item(object, kind, name, BoxOf(camera, mesh->bounds, object.transform().LocalToWorld())));
}

std::string Tenths(float v) {
    char buf[24];
    // Values that would round to zero become plain 0, so -0.04 prints as 0.0 and not as -0.0.
    std::snprintf(buf, sizeof buf, "%.1f", std::fabs(v) < 0.05f ? 0.0f : v);
    return buf;
}

}  // namespace

std::vector<WorldDumpItem> DumpWorld(const Scene& scene, const MeshLibrary& meshes) {
    std::vector<WorldDumpItem> items;
    const Camera* camera = MainCamera(scene);
    if (!camera) return items;
    for (const MeshRenderer* r : scene.FindAll<MeshRenderer>())
        if (r->IsDrawn()) AddMesh(items, *camera, meshes, *r, r->mesh);
    for (const SkinnedMesh* r : scene.FindAll<SkinnedMesh>())
        if (r->IsDrawn()) AddMesh(items, *camera, meshes, *r, r->SharedMesh());
    for (const ParticleSystem* system : scene.FindAll<ParticleSystem>()) {
        if (!system->gameObject().ActiveInHierarchy() || system->Particles().empty()) continue;
        ScreenBox box;
        for (const Particle& p : system->Particles()) {
            // A particle is measured by two opposite corners of an axis-aligned cube: size 0.4
            // reaches 0.2 each way from its position.
            box.Add(*camera, p.position - Vec3(p.size * 0.5f));
            box.Add(*camera, p.position + Vec3(p.size * 0.5f));
        }
        items.push_back(Item(system->gameObject(), "effect", "particles", box));
    }
    // Farthest first; the scene's order breaks ties, so the same camp prints the same lines.
    std::stable_sort(items.begin(), items.end(),
                     [](const WorldDumpItem& a, const WorldDumpItem& b) { return a.depth > b.depth; });
    return items;
}

std::string WorldDumpLine(const WorldDumpItem& item) {
    // The rectangle is left, top, width, height: corners (100,200) and (160,290) print as
    // rect=(100,200,60,90).
    return item.path + " " + item.kind + " mesh=" + item.mesh + " at=(" + Tenths(item.position.x) + "," +
           Tenths(item.position.y) + "," + Tenths(item.position.z) + ") rect=(" +
           WholePixels(item.min.x) + "," + WholePixels(item.min.y) + "," + WholePixels(item.max.x - item.min.x) + "," +
           WholePixels(item.max.y - item.min.y) + ")";
}

void PrintWorld(const Scene& scene, const MeshLibrary& meshes, std::ostream& out) {
    // Without a camera the list is empty, and the output is just the heading with a count of 0.
    const std::vector<WorldDumpItem> items = DumpWorld(scene, meshes);
    out << "world: " << items.size() << " drawn objects, bottom first\n";
    for (const WorldDumpItem& item : items) out << "  " << WorldDumpLine(item) << "\n";
}

}  // namespace hl::app
