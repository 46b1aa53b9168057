/*
 * Turns key poses into bone matrices in two stages. Build resolves mesh and bone names, throwing
 * LoadError at the first entry that does not fit, and regroups each clip's keys into one track per
 * bone. PoseBonesInto then looks up the animator's clip, has WeightsAt turn the phase into key
 * weights for each track, builds a local matrix from the weighted sums and finally multiplies
 * parents into children.
 */
#include "engine/render/FigurePose.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/assets/LoadError.h"

namespace hl {

namespace {

// Starts at 1, so the root is never found by name and a pose that names it fails like any unknown
// bone. Gives -1 for no match.
int BoneOf(const BuiltMesh& mesh, const std::string& name) {
    for (std::size_t i = 1; i < mesh.bones.size(); ++i)
        if (mesh.bones[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string BoneList(const BuiltMesh& mesh) {
    std::string list;
    for (std::size_t i = 1; i < mesh.bones.size(); ++i) list += (i > 1 ? ", " : "") + mesh.bones[i].name;
    return list;
}

// Resolves a bone name for the file's error at `where`.
int RequireBone(const BuiltMesh& mesh, const std::string& meshName, const std::string& name, const std::string& file,
                const std::string& where) {
    const int bone = BoneOf(mesh, name);
    if (bone < 0)
        throw LoadError(file, where,
                        "mesh \"" + meshName + "\" has no bone \"" + name + "\" (it has " + BoneList(mesh) + ")");
    return bone;
}

// Regroups keys by bone: with keys at 0 and 0.5, an arm in both gets phases {0, 0.5} and a leg
// only in the second gets {0.5}. Nothing is sorted here; the phases rise because reading the file
// refused keys out of order and a bone named twice in one key.
CompiledClipPose CompileClip(const ClipPose& clip, const BuiltMesh& mesh, const std::string& meshName,
                             const std::string& file, const std::string& at) {
    CompiledClipPose compiled;
    compiled.loop = clip.loop;
    for (std::size_t k = 0; k < clip.keys.size(); ++k) {
        const PoseKey& key = clip.keys[k];
        for (std::size_t b = 0; b < key.bones.size(); ++b) {
            const BoneKey& bk = key.bones[b];
            const int bone = RequireBone(mesh, meshName, bk.bone, file,
                                         at + "/keys/" + std::to_string(k) + "/bones/" + std::to_string(b) + "/bone");
            // Looked up afresh for each entry, since adding a track may move the others in memory.
            auto track = std::find_if(compiled.tracks.begin(), compiled.tracks.end(),
                                      [&](const BoneTrack& t) { return t.bone == bone; });
            if (track == compiled.tracks.end())
                track = compiled.tracks.insert(compiled.tracks.end(), BoneTrack{bone, {}, {}, {}});
            // The three lists grow together: one index must mean the same key in all of them,
            // because WeightsAt finds it in phases and Apply uses it on the values.
            track->phases.push_back(key.phase);
            track->rotations.push_back(bk.rotation);
            track->offsets.push_back(bk.offset);
        }
    }
    return compiled;
}

// Looping, 1.25 becomes 0.25 and -0.25 becomes 0.75; otherwise they are held at 1 and 0. NaN and
// infinities give 0.
float WrappedPhase(float phase, bool loop) {
    if (!std::isfinite(phase)) return 0.0f;
    if (!loop) return std::clamp(phase, 0.0f, 1.0f);
    phase -= std::floor(phase);
    // A tiny negative phase plus 1 can round to exactly 1, which a loop counts as 0.
    return phase >= 1.0f ? 0.0f : phase;
}

}  // namespace

// The rigs copy the names and values they need, so the result holds no pointer into the loaded
// set.
FigurePoses FigurePoses::Load(AssetDatabase& database, const MeshLibrary& meshes, const std::string& file) {
    return Build(*database.Load<FigurePoseSet>(file), meshes);
}

FigurePoses FigurePoses::Build(const FigurePoseSet& set, const MeshLibrary& meshes) {
    FigurePoses poses;
    const std::string& file = set.AssetPath();
    for (std::size_t f = 0; f < set.figures.size(); ++f) {
        const FigureRigPoses& figure = set.figures[f];
        const std::string at = "/fields/figures/" + std::to_string(f);
        const BuiltMesh* mesh = meshes.Find(figure.mesh);
        if (!mesh) throw LoadError(file, at + "/mesh", "no mesh \"" + figure.mesh + "\" in the meshes folder");
        // Bone 0 is the root, so fewer than two bones leaves nothing to turn.
        if (mesh->bones.size() < 2)
            throw LoadError(file, at + "/mesh",
                            "mesh \"" + figure.mesh + "\" (" + meshes.FileOf(figure.mesh) + ") has no bones to pose");
        // try_emplace leaves an existing rig as it is and reports it through `fresh`, so a second
        // entry for a mesh is refused, not merged.
        auto [it, fresh] = poses.rigs_.try_emplace(figure.mesh);
        if (!fresh) throw LoadError(file, at + "/mesh", "mesh \"" + figure.mesh + "\" already has poses in this file");
        FigureRig& rig = it->second;
        for (std::size_t a = 0; a < figure.attachments.size(); ++a) {
            const FigureAttachment& attachment = figure.attachments[a];
            rig.attachments[attachment.object] = RequireBone(*mesh, figure.mesh, attachment.bone, file,
                                                             at + "/attachments/" + std::to_string(a) + "/bone");
        }
        for (std::size_t c = 0; c < figure.clips.size(); ++c)
            rig.clips[figure.clips[c].clip] =
                CompileClip(figure.clips[c], *mesh, figure.mesh, file, at + "/clips/" + std::to_string(c));
    }
    return poses;
}

// The pointer leads into this object's own map, so it must not outlive it.
const FigureRig* FigurePoses::Find(std::string_view mesh) const {
    auto it = rigs_.find(mesh);
    return it == rigs_.end() ? nullptr : &it->second;
}

std::vector<std::string> FigurePoses::Meshes() const {
    std::vector<std::string> names;
    for (const auto& [name, rig] : rigs_) names.push_back(name);
    return names;
}

namespace {

// A point of a track as a weighted sum of its keys' values: the same weights serve the rotations
// and the offsets, so the keys are searched once per bone.
struct KeyWeights {
    // Six slots are enough: one for each end of the segment, and two neighbours for the slope at
    // each end. A key may take several slots; Apply simply adds them up.
    std::array<std::size_t, 6> key{};
    std::array<float, 6> weight{};
    int count = 0;
    void Add(std::size_t k, float w) {
        key[static_cast<std::size_t>(count)] = k;
        weight[static_cast<std::size_t>(count++)] = w;
    }
    // With no weights the sum is zero: no turn and no offset, the bone at rest.
    Vec3 Apply(const std::vector<Vec3>& values) const {
        Vec3 sum(0);
        for (int i = 0; i < count; ++i)
            sum += weight[static_cast<std::size_t>(i)] * values[key[static_cast<std::size_t>(i)]];
        return sum;
    }
};

// Needs strictly rising phases, for the binary search and for the divisions by key distances.
// Looping keys {0, 0.5} at phase 0.75 give a = 1, b = 0, tb = 1 and s = 0.5, so each key weighs
// one half; both slopes cancel, as either key has the other on both sides.
KeyWeights WeightsAt(const std::vector<float>& phases, float phase, bool loop) {
    KeyWeights w;
    const std::size_t n = phases.size();
    if (n == 0) return w;
    if (n == 1) {
        w.Add(0, 1.0f);
        return w;
    }
    phase = WrappedPhase(phase, loop);
    // These two returns leave a clip that does not loop strictly between its end keys, so the
    // wrapping below happens for loops only.
    if (!loop && phase <= phases.front()) {
        w.Add(0, 1.0f);
        return w;
    }
    if (!loop && phase >= phases.back()) {
        w.Add(n - 1, 1.0f);
        return w;
    }
    // The segment from key a to key b holding the phase; for a loop it may run from the last key
    // across phase 1 into the first. Times are unrolled so that they rise along it.
    const auto after = static_cast<std::size_t>(std::upper_bound(phases.begin(), phases.end(), phase) - phases.begin());
    // Keys {0.2, 0.8} at phase 0.1: after is 0, so the segment runs from the last key, moved to
    // -0.2, to the first at 0.2, and s is 0.75. At 0.9 it runs from 0.8 to 1.2 and s is 0.25.
    std::size_t a = after == 0 ? n - 1 : after - 1;
    std::size_t b = after == n ? 0 : after;
    float ta = phases[a], tb = phases[b];
    if (after == 0) ta -= 1.0f;
    if (after == n) tb += 1.0f;
    // A held end is flat; elsewhere the curve runs along its neighbours' slope (Catmull-Rom, with
    // the keys' uneven spacing taken into account): slope = (v[next] - v[prev]) / (t[next] - t[prev]).
    auto slope = [&](std::size_t k, float scale) {
        if (!loop && (k == 0 || k == n - 1)) return;
        const std::size_t prev = k == 0 ? n - 1 : k - 1, next = k == n - 1 ? 0 : k + 1;
        // A neighbour across the seam is shifted by a whole cycle to keep the span positive: for
        // keys {0, 0.25, 0.75}, key 0 spans 0.25 - (0.75 - 1) = 0.5.
        const float span = (phases[next] + (k == n - 1 ? 1.0f : 0.0f)) - (phases[prev] - (k == 0 ? 1.0f : 0.0f));
        w.Add(next, scale / span);
        w.Add(prev, -scale / span);
    };
    const float h = tb - ta;
    const float s = std::clamp((phase - ta) / h, 0.0f, 1.0f);
    const float s2 = s * s, s3 = s2 * s;
    // Cubic Hermite basis. The weights of a and b add up to 1 and each slope's pair to 0, so keys
    // of equal value give that value all the way along.
    w.Add(a, 2 * s3 - 3 * s2 + 1);
    w.Add(b, -2 * s3 + 3 * s2);
    // Slopes are per unit of phase while s runs 0 to 1 over the segment, hence the factor h.
    slope(a, (s3 - 2 * s2 + s) * h);
    slope(b, (s3 - s2) * h);
    return w;
}

}  // namespace

Vec3 SampleTrack(const std::vector<float>& phases, const std::vector<Vec3>& values, float phase, bool loop) {
    return WeightsAt(phases, phase, loop).Apply(values);
}

void PoseBonesInto(const BuiltMesh& mesh, const FigureRig* rig, const AnimatorPose& pose, std::vector<glm::mat4>& out) {
    // Resets every bone to rest, so those without a track, and the early returns below, show
    // nothing of the previous contents of `out`.
    out.assign(mesh.bones.size(), glm::mat4(1.0f));
    if (!rig) return;
    auto clip = rig->clips.find(pose.clip);
    if (clip == rig->clips.end()) return;
    // Local matrices first, then down the hierarchy: a parent always comes before its children.
    for (const BoneTrack& track : clip->second.tracks) {
        if (track.bone <= 0 || static_cast<std::size_t>(track.bone) >= mesh.bones.size()) continue;
        const Vec3 pivot = mesh.bones[static_cast<std::size_t>(track.bone)].pivot;
        const KeyWeights weights = WeightsAt(track.phases, pose.phase, clip->second.loop);
        const Vec3 euler = weights.Apply(track.rotations);
        const Vec3 offset = weights.Apply(track.offsets);
        // translate(pivot + offset) * rotate * translate(-pivot), written out: the turn, then
        // whatever puts the pivot back where it belongs.
        glm::mat4 local = glm::mat4_cast(QuatFromEuler(euler));
        // The 0 in Vec4(pivot, 0) applies the turn alone. With pivot (0, 1, 0), no offset and a
        // half turn about z, the pivot lands on (0, -1, 0), so the translation is (0, 2, 0) and
        // brings it back.
        local[3] = Vec4(pivot + offset - Vec3(local * Vec4(pivot, 0.0f)), 1.0f);
        out[static_cast<std::size_t>(track.bone)] = local;
    }
    // In rising order out[parent] already includes its own ancestors; in another order a child
    // could miss its grandparent's motion. Children of the root need no product, as the root is
    // the identity.
    for (std::size_t i = 1; i < mesh.bones.size(); ++i) {
        const int parent = mesh.bones[i].parent;
        if (parent > 0) out[i] = out[static_cast<std::size_t>(parent)] * out[i];
    }
}

std::vector<glm::mat4> PoseBones(const BuiltMesh& mesh, const FigurePoses& poses, std::string_view meshName,
                                 const AnimatorPose& pose) {
    std::vector<glm::mat4> bones;
    PoseBonesInto(mesh, poses.Find(meshName), pose, bones);
    return bones;
}

}  // namespace hl
