/*
 * Answers bone-matrix and attachment queries from three tables whose entries carry the number of
 * the frame that filled them. An entry stamped with the current frame is returned as is; an older
 * one is refilled in place. Attachment lookups climb the parents, finding at each level the figure
 * whose rig names the object, and take its bones from the same cached pose that drawing uses.
 * Begin must run between frames, since advancing the frame number is what makes kept entries
 * stale.
 */
#include "engine/render/FigurePoser.h"

#include <cstddef>
#include <iterator>

#include "engine/anim/Animator.h"

namespace hl {

namespace {

const Animator* NearestAnimator(const GameObject& object) {
    for (const Transform* at = &object.transform(); at; at = at->Parent())
        if (const auto* animator = at->gameObject().GetComponent<Animator>()) return animator;
    return nullptr;
}

}  // namespace

// Returns a reference, so the fallback is a static empty string that outlives the call.
const std::string& RendererMeshName(const Renderer& renderer) {
    static const std::string none;
    if (const auto* skinned = dynamic_cast<const SkinnedMesh*>(&renderer)) return skinned->SharedMesh();
    if (const auto* plain = dynamic_cast<const MeshRenderer*>(&renderer)) return plain->mesh;
    return none;
}

template <class Key, class Entry>
Entry& FigurePoser::Entries<Key, Entry>::operator[](Key key) {
    if (auto it = map_.find(key); it != map_.end()) return it->second;
    if (spare_.empty()) return map_[key];
    typename Map::node_type node = std::move(spare_.back());
    spare_.pop_back();
    node.key() = key;
    node.mapped().frame = 0;  // not filled yet: whatever else it holds (a pose's room) is reused
    return map_.insert(std::move(node)).position->second;
}

template <class Key, class Entry>
void FigurePoser::Entries<Key, Entry>::Prune(std::uint64_t frame) {
    for (auto it = map_.begin(); it != map_.end();) {
        // Extracting a node invalidates its own iterator only, so the successor is taken first.
        auto next = std::next(it);
        if (it->second.frame != frame) spare_.push_back(map_.extract(it));
        it = next;
    }
}

template <class Key, class Entry>
template <class Prepare>
void FigurePoser::Entries<Key, Entry>::MakeRoom(std::size_t count, Prepare prepare) {
    map_.reserve(count);
    spare_.reserve(count);
    // Made with stand-in keys and taken out at once: nothing ever reads a key as an object.
    for (std::size_t i = 1; i <= count; ++i) {
        // The keys are distinct non-null multiples of the alignment, so each pass makes a separate
        // node; with an alignment of 16 they are 16, 32, 48.
        auto made = map_.try_emplace(reinterpret_cast<Key>(i * alignof(std::max_align_t))).first;
        prepare(made->second);
        spare_.push_back(map_.extract(made));
    }
}

FigurePoser::FigurePoser(const MeshLibrary& meshes, const FigurePoses& poses) : meshes_(meshes), poses_(poses) {
    posed_.MakeRoom(kRoomAhead, [](Posed& p) { p.bones.reserve(kMostBones); });
    figures_.MakeRoom(kRoomAhead, [](Figure&) {});
    attachments_.MakeRoom(kRoomAhead, [](Attachment&) {});
}

// Pruning must come before the increment. With frame_ at 7, entries stamped 7 stay and one stamped
// 6 is dropped; frame_ then becomes 8, so the survivors count as stale and are refilled on their
// next use.
void FigurePoser::Begin() {
    posed_.Prune(frame_);
    figures_.Prune(frame_);
    attachments_.Prune(frame_);
    ++frame_;
}

FigurePoser::Posed& FigurePoser::Pose(const Renderer& renderer) {
    Posed& posed = posed_[&renderer];
    if (posed.frame == frame_) return posed;
    // Stamped before the early return below, so a renderer that cannot be posed is also looked up
    // just once a frame. Its bones may still hold old matrices then, which is why callers test
    // mesh and not bones.
    posed.frame = frame_;
    posed.placed = false;
    posed.mesh = nullptr;
    posed.rig = nullptr;
    // A shared mesh may be swapped at run time, so the name is read again every frame.
    const std::string& name = RendererMeshName(renderer);
    const BuiltMesh* mesh = name.empty() ? nullptr : meshes_.Find(name);
    // Bone 0 is the root and stays the identity, so a mesh with fewer than two bones has nothing
    // to pose.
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
    // Clears last frame's find and stamps the entry, so finding no figure is remembered too.
    figure = {frame_, nullptr, nullptr};
    auto consider = [&](const GameObject& object) {
        if (figure.renderer) return;
        for (const auto& component : object.Components()) {
            const auto* renderer = dynamic_cast<const Renderer*>(component.get());
            if (!renderer) continue;
            const FigureRig* rig = poses_.Find(RendererMeshName(*renderer));
            if (rig && !rig->attachments.empty()) {
                figure = {frame_, renderer, rig};
                return;
            }
        }
    };
    // The first match wins: the parent itself, then its children in order.
    consider(parent);
    for (const Transform* child : parent.transform().Children()) consider(child->gameObject());
    return figure;
}

std::optional<glm::mat4> FigurePoser::AttachmentOf(const GameObject& object) {
    if (const Attachment* kept = attachments_.Find(&object); kept && kept->frame == frame_) return kept->matrix;
    std::optional<glm::mat4> result = ComputeAttachment(object);
    attachments_[&object] = {frame_, result};
    return result;
}

std::optional<glm::mat4> FigurePoser::ComputeAttachment(const GameObject& object) {
    const Transform* parent = object.transform().Parent();
    if (!parent) return std::nullopt;
    const Figure& figure = FigureUnder(parent->gameObject());
    // A figure never rides its own bone, even if the rig lists its name.
    if (figure.renderer && &figure.renderer->gameObject() != &object) {
        auto bone = figure.rig->attachments.find(object.Name());
        if (bone != figure.rig->attachments.end()) {
            Posed& posed = Pose(*figure.renderer);
            const auto index = static_cast<std::size_t>(bone->second);
            if (!posed.mesh || index >= posed.bones.size()) return std::nullopt;
            // The world matrix and its inverse are worked out on the first attachment that needs
            // them, then shared by the figure's other attachments this frame.
            if (!posed.placed) {
                posed.world = figure.renderer->gameObject().transform().LocalToWorld();
                posed.inverseWorld = glm::inverse(posed.world);
                posed.placed = true;
            }
            // Goes from world to mesh space, applies the bone, and returns. For an unrotated,
            // unscaled figure at (5,0,0) whose bone moves up by 1, a point at (6,0,0) becomes
            // (1,0,0), then (1,1,0), then (6,1,0).
            return posed.world * posed.bones[index] * posed.inverseWorld;
        }
    }
    // Not listed here, so the object takes its parent's answer. Going through AttachmentOf caches
    // each ancestor on the way, so siblings share the climb.
    return AttachmentOf(parent->gameObject());
}

}  // namespace hl
