/*
 * Flattens a scene into one frame's worth of draws: camera matrices, meshes and particles. Collect
 * empties the lists, then hands the drawn renderers to Add, which resolves mesh, pose and material
 * and files each draw as opaque or transparent. Transparent draws wait in a list of their own and
 * join the frame after the opaque ones, in the order they were found, not by depth. The frame is a
 * member reused by every Collect, so the returned reference shows the latest call's contents.
 */
#include "engine/render/SceneDrawList.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/camera/MainCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/FigurePoser.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/Renderer.h"

namespace hl {
namespace {

// The bits of i pick a corner: i = 5 takes max x, min y, max z. All eight are moved because a
// rotation can make any of them the new extreme.
void Grow(MeshBounds& box, bool& empty, const MeshBounds& local, const glm::mat4& world) {
    for (int i = 0; i < 8; ++i) {
        Vec3 corner{(i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                    (i & 4) ? local.max.z : local.min.z};
        Vec3 p = Vec3(world * glm::vec4(corner, 1.0f));
        if (empty) {
            box.min = box.max = p;
            empty = false;
        } else {
            box.min = glm::min(box.min, p);
            box.max = glm::max(box.max, p);
        }
    }
}

}  // namespace

void SceneDrawList::Add(const Renderer& renderer, std::string_view meshName) {
    if (meshName.empty()) return;
    const BuiltMesh* mesh = meshes_.Find(meshName);
    if (!mesh) {
        // insert reports true only for a new name, so a missing mesh is logged once, naming the
        // first renderer that asked for it, and not every frame.
        if (missing_.insert(std::string(meshName)).second) {
            missingOrder_.emplace_back(meshName);
            log::Error("render", "no mesh named \"" + std::string(meshName) + "\" (on " +
                                     renderer.gameObject().Name() + "); it is not drawn");
        }
        return;
    }
    MeshDraw draw;
    draw.mesh = mesh;
    draw.meshName = meshName;
    const GameObject& object = renderer.gameObject();
    draw.world = object.transform().LocalToWorld();
    if (poser_) {
        if (const std::vector<glm::mat4>* bones = poser_->PoseOf(renderer)) draw.bones = *bones;
        // Multiplied on the left, so the attachment moves the object after its own world
        // transform.
        if (std::optional<glm::mat4> hang = poser_->AttachmentOf(object)) draw.world = *hang * draw.world;
    }
    if (const Material* material = renderer.DrawMaterial()) {
        draw.color = material->color;
        draw.texture = material->mainTexture;
    }
    // Nothing of a fully clear draw shows, yet it would be shaded over all it covers: the snow
    // layer outside winter covers the whole ground.
    if (draw.color.a <= 0.0f) return;
    draw.transparent = draw.color.a < 0.999f;
    if (draw.transparent) transparent_.push_back(draw);
    else frame_.meshes.push_back(draw);
}

const SceneFrame& SceneDrawList::Collect(const Scene& scene) {
    frame_.meshes.clear();
    frame_.particles.clear();
    transparent_.clear();
    // Without a camera the view, projection and clear colour keep their earlier values; check
    // camera before using them.
    frame_.camera = MainCamera(scene);
    if (frame_.camera) {
        frame_.view = frame_.camera->ViewMatrix();
        frame_.projection = frame_.camera->ProjectionMatrix();
        frame_.clearColor = frame_.camera->clearColor;
    }
    if (poser_) poser_->Begin();
    for (const MeshRenderer* r : scene.FindAllKept<MeshRenderer>())
        if (r->IsDrawn()) Add(*r, r->mesh);
    for (const SkinnedMesh* r : scene.FindAllKept<SkinnedMesh>())
        if (r->IsDrawn()) Add(*r, r->SharedMesh());

    bool empty = true;
    frame_.opaqueBounds = {};
    // Runs before the transparent draws are appended, so they never widen these bounds. With no
    // opaque mesh the box stays as reset.
    for (const MeshDraw& d : frame_.meshes) Grow(frame_.opaqueBounds, empty, d.mesh->bounds, d.world);
    frame_.meshes.insert(frame_.meshes.end(), transparent_.begin(), transparent_.end());

    for (const ParticleSystem* system : scene.FindAllKept<ParticleSystem>()) {
        if (!system->gameObject().ActiveInHierarchy()) continue;
        const ParticleLook look = system->Look();
        for (const Particle& p : system->Particles()) {
            Quat rotation =
                p.spinAngle != 0.0f ? glm::angleAxis(glm::radians(p.spinAngle), p.spinAxis) : Quat{1, 0, 0, 0};
            frame_.particles.push_back({p.position, system->SizeOf(p), system->ColorOf(p), look, rotation});
        }
    }
    return frame_;
}

}  // namespace hl
