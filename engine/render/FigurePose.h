#pragma once
// FigurePose: a rigged mesh's bone matrices for the clip its animator plays.
//
// FigurePoses compiles the pose file (FigurePoseData.h) against the mesh library once: bone names
// become indices, keys become one track per bone. PoseBones then evaluates it for an AnimatorPose.
//
// A bone matrix takes a vertex of the mesh at rest to its posed place, both in mesh space:
//     bone[i] = bone[parent] * translate(pivot + offset) * rotate(euler) * translate(-pivot)
// so a bone turns its parts about its own pivot and carries whatever its parent did. bone[0], the
// root, is the identity. The renderer draws vertex v at world * bone[v.bone] * v.position (and
// turns its normal by the same matrix's rotation; bones never scale).
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorPose.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/render/FigurePoseData.h"
#include "engine/render/MeshLibrary.h"

namespace hl {

// One bone's course through a clip: its keys' phases and values, in rising phase.
struct BoneTrack {
    int bone = 0;
    std::vector<float> phases;
    std::vector<Vec3> rotations;  // Euler degrees
    std::vector<Vec3> offsets;
};

struct CompiledClipPose {
    bool loop = true;
    std::vector<BoneTrack> tracks;
};

struct FigureRig {
    std::map<std::string, CompiledClipPose, std::less<>> clips;
    std::map<std::string, int, std::less<>> attachments;  // object name -> bone index
};

class FigurePoses {
public:
    // Loads `file` (relative to the data folder) and compiles it. Throws LoadError naming the file
    // and the place for a mesh the library lacks or that has no bones, a bone the mesh lacks (or
    // its root, which never moves), and a mesh listed twice.
    static FigurePoses Load(AssetDatabase& database, const MeshLibrary& meshes,
                            const std::string& file = "animation/poses.json");
    static FigurePoses Build(const FigurePoseSet& set, const MeshLibrary& meshes);

    // The rig of a mesh by name, or null when the file gives it no poses.
    const FigureRig* Find(std::string_view mesh) const;
    std::vector<std::string> Meshes() const;

private:
    std::map<std::string, FigureRig, std::less<>> rigs_;
};

// One matrix per bone of `mesh` (index 0 = the root, the identity), posed for `pose`. A mesh the
// poses do not know, or a clip they do not list for it, gives every bone at rest (identities).
std::vector<glm::mat4> PoseBones(const BuiltMesh& mesh, const FigurePoses& poses, std::string_view meshName,
                                 const AnimatorPose& pose);
// The same into `out` (resized to the mesh's bone count), to reuse its storage frame after frame.
void PoseBonesInto(const BuiltMesh& mesh, const FigureRig* rig, const AnimatorPose& pose, std::vector<glm::mat4>& out);

// A track's value at `phase` (0..1): a smooth curve through the keys (cubic Hermite with tangents
// from the neighbouring keys), wrapping round for a looping clip, holding the end keys otherwise.
Vec3 SampleTrack(const std::vector<float>& phases, const std::vector<Vec3>& values, float phase, bool loop);

}  // namespace hl
