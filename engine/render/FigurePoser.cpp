/*
 * Works out bone matrices for renderers, and for other objects the matrix that makes them follow a
 * bone, once per frame each. Three caches keyed by address hold the answers; an entry counts only
 * while its frame equals frame_, so Begin outdates them all by raising that number. AttachmentOf
 * climbs the hierarchy, finds a figure at each level through FigureUnder and takes its bones from
 * the same Pose that serves PoseOf.
 */
#include "engine/render/FigurePoser.h"

#include "engine/anim/Animator.h"

namespace hl {

namespace {

const Animator* NearestAnimator(const GameObject& object) {
    for (const Transform* at = &object.transform(); at; at = at->Parent())
        if (const auto* animator = at->gameObject().GetComponent<Animator>()) return animator;
    return nullptr;
}

// Drops the entries not filled in `frame` once they outnumber the live ones.
template <class Map>
void Prune(Map& map, std::uint64_t frame) {
    // With 100 live entries a map may grow to 264 before the stale ones go; the 64 spares small
    // maps constant clearing.
    std::size_t live = 0;
    for (const auto& [key, entry] : map) live += entry.frame == frame;
    if (map.size() <= 2 * live + 64) return;
    std::erase_if(map, [frame](const auto& item) { return item.second.frame != frame; });
}

}  // namespace

const std::string& RendererMeshName(const Renderer& renderer) {
    static const std::string none;
    if (const auto* skinned = dynamic_cast<const SkinnedMesh*>(&renderer)) return skinned->SharedMesh();
    if (const auto* plain = dynamic_cast<const MeshRenderer*>(&renderer)) return plain->mesh;
    return none;
}

// Pruning comes before the increment: frame_ still names the frame just drawn, whose entries are
// the live ones.
void FigurePoser::Begin() {
    Prune(posed_, frame_);
    Prune(figures_, frame_);
    Prune(attachments_, frame_);
    ++frame_;
}

FigurePoser::Posed& FigurePoser::Pose(const Renderer& renderer) {
    // A new entry has frame 0 and frame_ starts at 1, so it is always filled. References into an
    // unordered_map survive later insertions.
    Posed& posed = posed_[&renderer];
    if (posed.frame == frame_) return posed;
    posed.frame = frame_;
    posed.placed = false;
    posed.mesh = nullptr;
    posed.rig = nullptr;
    // A shared mesh may be swapped at run time, so the name is read again every frame.
    const std::string& name = RendererMeshName(renderer);
    const BuiltMesh* mesh = name.empty() ? nullptr : meshes_.Find(name);
    // Leaves posed.mesh null while bones may still hold older matrices, so callers must test mesh
    // first.
    if (!mesh || mesh->bones.size() < 2) return posed;
    posed.mesh = mesh;
    posed.rig = poses_.Find(name);
    const Animator* animator = NearestAnimator(renderer.gameObject());
    PoseBonesInto(*mesh, posed.rig, animator ? animator->Pose() : AnimatorPose{}, posed.bones);
    return posed;
}

const std::vector<glm::mat4>* FigurePoser::PoseOf(const Renderer& renderer) {
    const Posed& posed = Pose(renderer);
    return posed.mesh ? &posed.bones : nullptr;
}

const FigurePoser::Figure& FigurePoser::FigureUnder(const GameObject& parent) {
    Figure& figure = figures_[&parent];
    if (figure.frame == frame_) return figure;
    figure = {frame_, nullptr, nullptr};
    auto consider = [&](const GameObject& object) {
        if (figure.renderer) return;
        for (const auto& component : object.Components()) {
            const auto* renderer = dynamic_cast<const Renderer*>(component.get());
            if (!renderer) continue;
            const FigureRig* rig = poses_.Find(RendererMeshName(*renderer));
            // A figure without attachments is passed over, so it cannot hide a sibling that has
            // some.
            if (rig && !rig->attachments.empty()) {
                figure = {frame_, renderer, rig};
                return;
            }
        }
    };
    consider(parent);
    for (const Transform* child : parent.transform().Children()) consider(child->gameObject());
    return figure;
}

std::optional<glm::mat4> FigurePoser::AttachmentOf(const GameObject& object) {
    if (auto it = attachments_.find(&object); it != attachments_.end() && it->second.frame == frame_)
        return it->second.matrix;
    std::optional<glm::mat4> result = ComputeAttachment(object);
    // Looked up again, not kept from above: the recursion adds ancestors to this map, which can
    // invalidate iterators. Empty answers are stored too.
    attachments_[&object] = {frame_, result};
    return result;
}

std::optional<glm::mat4> FigurePoser::ComputeAttachment(const GameObject& object) {
    const Transform* parent = object.transform().Parent();
    if (!parent) return std::nullopt;
    const Figure& figure = FigureUnder(parent->gameObject());
    // The figure's own object is excluded, or it could ride one of its own bones.
    if (figure.renderer && &figure.renderer->gameObject() != &object) {
        auto bone = figure.rig->attachments.find(object.Name());
        if (bone != figure.rig->attachments.end()) {
            Posed& posed = Pose(*figure.renderer);
            const auto index = static_cast<std::size_t>(bone->second);
            if (!posed.mesh || index >= posed.bones.size()) return std::nullopt;
            if (!posed.placed) {
                posed.world = figure.renderer->gameObject().transform().LocalToWorld();
                posed.inverseWorld = glm::inverse(posed.world);
                posed.placed = true;
            }
            // Read from the right: world to figure space, the bone's motion, back to world. With
            // the figure at (5, 0, 0) and a bone moved by (0, 1, 0), a tool at (6, 0, 0) goes
            // through (1, 0, 0) and (1, 1, 0) to (6, 1, 0).
            return posed.world * posed.bones[index] * posed.inverseWorld;
        }
    }
    // Not named at this level, so the parent's answer holds for the object too; the climb ends at
    // an object without a parent.
    return AttachmentOf(parent->gameObject());
}

}  // namespace hl
