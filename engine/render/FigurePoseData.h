#pragma once
// Figure poses as designers write them in data/animation/poses.json (kind "FigurePoses"): for each
// rigged mesh (a mesh with bones, see MeshData.h), the key poses of every clip its animator plays,
// and which scene objects ride which bone (the tool in the hand, the load on the back).
//
// A clip is a list of keys at phases 0..1 of the clip. A key turns some bones (Euler degrees, the
// same order as a part's rotation) and may move them (`offset`, world units in the mesh's space).
// Each bone runs through the keys that mention it, smoothly; a bone no key mentions stays at rest.
// A looping clip's phase 1 is its phase 0 again, so its keys lie in 0 <= phase < 1 and the last key
// runs on into the first; a clip that does not loop holds its first key before it and its last
// after it.
//
// Reading checks the file on its own (phases in order and in range, names given, nothing listed
// twice). The bones' and meshes' names are checked against the mesh library when the poses are
// compiled (FigurePoses::Build), with the same kind of error.
#include <string>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/Math.h"

namespace hl {

// No angle or offset beyond this: a typo, not a pose.
inline constexpr float kMaxPoseDegrees = 3600.0f;
inline constexpr float kMaxPoseOffset = 100.0f;

struct BoneKey {
    std::string bone;
    Vec3 rotation{0, 0, 0};  // Euler degrees about the bone's pivot, relative to rest
    Vec3 offset{0, 0, 0};    // world units, in the parent's posed space

    template <class V>
    void Fields(V& v) {
        v("bone", bone);
        v("rotation", rotation);
        v("offset", offset);
    }
};

struct PoseKey {
    float phase = 0.0f;  // 0..1 of the clip
    std::vector<BoneKey> bones;

    template <class V>
    void Fields(V& v) {
        v("phase", phase);
        v("bones", bones);
    }
};

struct ClipPose {
    std::string clip;  // the AnimationClip's name, as AnimatorPose gives it
    bool loop = true;
    std::vector<PoseKey> keys;

    template <class V>
    void Fields(V& v) {
        v("clip", clip);
        v("loop", loop);
        v("keys", keys);
    }
};

// An object of the figure's prefab that rides a bone: any object of that name under the figure's
// parent (the figure's siblings, and the figure's own children) and everything below it.
struct FigureAttachment {
    std::string object;
    std::string bone;

    template <class V>
    void Fields(V& v) {
        v("object", object);
        v("bone", bone);
    }
};

struct FigureRigPoses {
    std::string mesh;
    std::vector<FigureAttachment> attachments;
    std::vector<ClipPose> clips;

    template <class V>
    void Fields(V& v) {
        v("mesh", mesh);
        v("attachments", attachments);
        v("clips", clips);
    }
};

class FigurePoseSet : public DataAsset {
public:
    std::vector<FigureRigPoses> figures;

    template <class V>
    void Fields(V& v) {
        v("figures", figures);
    }
};

template <>
struct FieldCodec<BoneKey> {
    static void Read(const Json& v, BoneKey& out, ReadContext& ctx);
    static Json Write(const BoneKey& v, WriteContext& ctx) { return WriteFields(v, ctx); }
};

template <>
struct FieldCodec<PoseKey> {
    static void Read(const Json& v, PoseKey& out, ReadContext& ctx);
    static Json Write(const PoseKey& v, WriteContext& ctx) { return WriteFields(v, ctx); }
};

template <>
struct FieldCodec<ClipPose> {
    static void Read(const Json& v, ClipPose& out, ReadContext& ctx);
    static Json Write(const ClipPose& v, WriteContext& ctx) { return WriteFields(v, ctx); }
};

template <>
struct FieldCodec<FigureRigPoses> {
    static void Read(const Json& v, FigureRigPoses& out, ReadContext& ctx);
    static Json Write(const FigureRigPoses& v, WriteContext& ctx) { return WriteFields(v, ctx); }
};

}  // namespace hl
