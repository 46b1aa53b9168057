#include "engine/render/FigurePoser.h"

#include "engine/anim/Animator.h"

namespace hl {

namespace {

const Animator* NearestAnimator(const GameObject& object) {
    for (const Transform* at = &object.transform(); at; at = at->Parent())
        if (const auto* animator = at->gameObject().GetComponent<Animator>()) return animator;
    return nullptr;
}

}  // namespace

const std::string& RendererMeshName(const Renderer& renderer) {
    static const std::string none;
    if (const auto* skinned = dynamic_cast<const SkinnedMesh*>(&renderer)) return skinned->SharedMesh();
    if (const auto* plain = dynamic_cast<const MeshRenderer*>(&renderer)) return plain->mesh;
    return none;
}

void FigurePoser::Begin() {
    // clear() keeps the buckets, so a steady camp allocates nothing frame after frame but the
    // bone vectors themselves.
    posed_.clear();
    figures_.clear();
    attachments_.clear();
}

const FigurePoser::Posed& FigurePoser::Pose(const Renderer& renderer) {
    auto [it, fresh] = posed_.try_emplace(&renderer);
    Posed& posed = it->second;
    if (!fresh) return posed;
    const std::string& name = RendererMeshName(renderer);
    const BuiltMesh* mesh = name.empty() ? nullptr : meshes_.Find(name);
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
    auto [it, fresh] = figures_.try_emplace(&parent);
    Figure& figure = it->second;
    if (!fresh) return figure;
    auto consider = [&](const GameObject& object) {
        if (figure.renderer) return;
        for (const auto& component : object.Components()) {
            const auto* renderer = dynamic_cast<const Renderer*>(component.get());
            if (!renderer) continue;
            const FigureRig* rig = poses_.Find(RendererMeshName(*renderer));
            if (rig && !rig->attachments.empty()) {
                figure = {renderer, rig};
                return;
            }
        }
    };
    consider(parent);
    for (const Transform* child : parent.transform().Children()) consider(child->gameObject());
    return figure;
}

std::optional<glm::mat4> FigurePoser::AttachmentOf(const GameObject& object) {
    if (auto it = attachments_.find(&object); it != attachments_.end()) return it->second;
    std::optional<glm::mat4> result = ComputeAttachment(object);
    attachments_.emplace(&object, result);
    return result;
}

std::optional<glm::mat4> FigurePoser::ComputeAttachment(const GameObject& object) {
    const Transform* parent = object.transform().Parent();
    if (!parent) return std::nullopt;
    const Figure& figure = FigureUnder(parent->gameObject());
    if (figure.renderer && &figure.renderer->gameObject() != &object) {
        auto bone = figure.rig->attachments.find(object.Name());
        if (bone != figure.rig->attachments.end()) {
            const Posed& posed = Pose(*figure.renderer);
            const auto index = static_cast<std::size_t>(bone->second);
            if (!posed.mesh || index >= posed.bones.size()) return std::nullopt;
            const glm::mat4 world = figure.renderer->gameObject().transform().LocalToWorld();
            return world * posed.bones[index] * glm::inverse(world);
        }
    }
    return AttachmentOf(parent->gameObject());
}

}  // namespace hl
