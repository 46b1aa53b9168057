/*
 * Turns a mesh's JSON into MeshPart and MeshDefinition values and refuses those the builder could
 * not make geometry from. The struct reads fill their members through ReadFields first and check
 * afterwards, so a member the JSON leaves out is judged by its default. A check opens a path step
 * with ctx.At and keeps it alive while it calls ctx.Fail, which places the failure at the member
 * at fault. Checks that tie parts to bones wait until the whole definition is read. BuildMesh
 * later resolves the same bone names through MeshBoneIndex.
 */
#include "engine/render/MeshData.h"

#include <cmath>

#include "engine/render/Outline.h"

namespace hl {

namespace {

// Reading a shape tries just the entries of this list, so a new MeshShape needs a place here as
// well as a name in MeshShapeName.
constexpr MeshShape kShapes[] = {MeshShape::Box, MeshShape::Cylinder, MeshShape::Cone, MeshShape::Sphere,
                                 MeshShape::Extrusion};

// The limit itself passes: 10000 and -10000 are accepted, while NaN and the infinities are not.
bool WithinExtent(float value) { return std::isfinite(value) && std::abs(value) <= kMaxMeshExtent; }

void CheckExtent(const Vec3& value, const char* member, ReadContext& ctx) {
    for (int i = 0; i < 3; ++i)
        if (!WithinExtent(value[i])) {
            auto step = ctx.At(member);
            ctx.Fail("expected values within +-" + std::to_string(static_cast<int>(kMaxMeshExtent)));
        }
}

void CheckAtLeast(int value, int least, const char* member, ReadContext& ctx) {
    if (value >= least) return;
    auto step = ctx.At(member);
    ctx.Fail("expected at least " + std::to_string(least) + ", found " + std::to_string(value));
}

void CheckPart(const MeshPart& part, const Json& v, ReadContext& ctx) {
    CheckExtent(part.position, "position", ctx);
    CheckExtent(part.rotation, "rotation", ctx);
    CheckExtent(part.scale, "scale", ctx);
    // Negative scales pass this test; AppendPart treats the part as mirrored when the product of
    // the three is below 0.
    for (int i = 0; i < 3; ++i)
        if (part.scale[i] == 0.0f) {
            auto step = ctx.At("scale");
            ctx.Fail("a scale of 0 flattens the part to nothing; remove the part instead");
        }
    // Written as a negated range so that NaN, for which both comparisons are false, fails too.
    for (float c : {part.color.r, part.color.g, part.color.b, part.color.a})
        if (!(c >= 0.0f && c <= 1.0f)) {
            auto step = ctx.At("color");
            ctx.Fail("expected colour values from 0 to 1");
        }
    const bool round = part.shape == MeshShape::Cylinder || part.shape == MeshShape::Cone ||
                       part.shape == MeshShape::Sphere;
    // These are the lower bounds; the upper ones go with the fields as CountLimit. With 2 segments
    // a disc would have two points, and Emit's fan would give it no triangle.
    if (round) CheckAtLeast(part.segments, kMinMeshSegments, "segments", ctx);
    if (part.shape == MeshShape::Sphere) CheckAtLeast(part.rings, kMinMeshRings, "rings", ctx);
    // The raw JSON is asked because the part cannot tell: its height is 1 whether the file says so
    // or leaves it out.
    if (part.shape != MeshShape::Extrusion) {
        // An outline on a box is a mistake the designer wants to hear about, not a silent no-op.
        if (v.contains("outline") || v.contains("height")) {
            auto step = ctx.At(v.contains("outline") ? "outline" : "height");
            ctx.Fail(std::string("only an extrusion has an outline and a height; this part is a ") +
                     MeshShapeName(part.shape));
        }
        return;
    }
    {
        // The block ends this step before the outline's begins. A height below 0 would put the top
        // cap under the bottom one and turn the faces inward, as Emit allows for mirroring by the
        // scales alone.
        auto step = ctx.At("height");
        if (!WithinExtent(part.height) || part.height <= 0.0f)
            ctx.Fail("expected a height above 0 and at most " + std::to_string(static_cast<int>(kMaxMeshExtent)));
    }
    auto step = ctx.At("outline");
    // Counted before OutlineProblem runs, since that compares pairs of edges: 64 points already
    // make 2016 pairs.
    if (part.outline.size() > static_cast<std::size_t>(kMaxOutlinePoints))
        ctx.Fail("expected at most " + std::to_string(kMaxOutlinePoints) + " points, found " +
                 std::to_string(part.outline.size()));
    for (std::size_t i = 0; i < part.outline.size(); ++i)
        if (!WithinExtent(part.outline[i].x) || !WithinExtent(part.outline[i].y)) {
            auto point = ctx.At(i);
            ctx.Fail("expected values within +-" + std::to_string(static_cast<int>(kMaxMeshExtent)));
        }
    if (std::string problem = OutlineProblem(part.outline); !problem.empty()) ctx.Fail("the outline " + problem);
}

// Position in `bones` of the first `before` entries, or -1.
int BoneIndex(const std::vector<MeshBone>& bones, std::string_view name, std::size_t before) {
    for (std::size_t i = 0; i < before && i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int>(i);
    return -1;
}

void CheckBones(const std::vector<MeshBone>& bones, ReadContext& ctx) {
    auto list = ctx.At("bones");
    if (bones.size() + 1 > kMaxMeshBones)
        ctx.Fail("expected at most " + std::to_string(kMaxMeshBones - 1) + " bones (the root makes " +
                 std::to_string(kMaxMeshBones) + "), found " + std::to_string(bones.size()));
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const MeshBone& bone = bones[i];
        auto at = ctx.At(i);
        if (bone.name.empty()) {
            auto member = ctx.At("name");
            ctx.Fail("a bone needs a name (the root, which has none, is there without being listed)");
        }
        // Looking just among the bones before i puts the failure on the second of two equal names.
        if (BoneIndex(bones, bone.name, i) >= 0) {
            auto member = ctx.At("name");
            ctx.Fail("bone \"" + bone.name + "\" is listed twice");
        }
        CheckExtent(bone.pivot, "pivot", ctx);
        // The parent must stand before this bone, which rules out cycles and keeps each parent
        // index in BuiltMesh below the bone's own.
        if (bone.parent.empty() || BoneIndex(bones, bone.parent, i) >= 0) continue;
        auto member = ctx.At("parent");
        // Tested before the search through the whole list, which would find the bone itself and
        // report its parent as coming later.
        if (bone.parent == bone.name) ctx.Fail("a bone cannot be its own parent");
        if (BoneIndex(bones, bone.parent, bones.size()) >= 0)
            ctx.Fail("the parent \"" + bone.parent + "\" comes later in the list; list a parent before its children");
        ctx.Fail("no bone \"" + bone.parent + "\" in this mesh's bones");
    }
}

}  // namespace

const char* MeshShapeName(MeshShape shape) {
    switch (shape) {
        case MeshShape::Box: return "box";
        case MeshShape::Cylinder: return "cylinder";
        case MeshShape::Cone: return "cone";
        case MeshShape::Sphere: return "sphere";
        case MeshShape::Extrusion: return "extrusion";
    }
    return "?";
}

void FieldCodec<MeshShape>::Read(const Json& v, MeshShape& out, ReadContext& ctx) {
    const std::string name = ReadString(v, ctx);
    for (MeshShape shape : kShapes)
        if (name == MeshShapeName(shape)) {
            out = shape;
            return;
        }
    ctx.Fail("unknown shape \"" + name + "\" (a part is a box, cylinder, cone, sphere or extrusion)");
}

void FieldCodec<MeshPart>::Read(const Json& v, MeshPart& out, ReadContext& ctx) {
    ReadFields(v, out, ctx);
    // Without this check a part that names no shape would pass as the default box.
    if (!v.contains("shape")) ctx.Fail("missing \"shape\" (box, cylinder, cone, sphere or extrusion)");
    CheckPart(out, v, ctx);
}

void FieldCodec<MeshDefinition>::Read(const Json& v, MeshDefinition& out, ReadContext& ctx) {
    ReadFields(v, out, ctx);
    if (out.name.empty()) {
        if (v.contains("name")) {
            auto step = ctx.At("name");
            ctx.Fail("a mesh's name must not be empty");
        }
        ctx.Fail("missing \"name\"");
    }
    CheckBones(out.bones, ctx);
    auto step = ctx.At("parts");
    if (out.parts.empty()) ctx.Fail("a mesh needs at least one part");
    if (out.parts.size() > kMaxMeshParts)
        ctx.Fail("expected at most " + std::to_string(kMaxMeshParts) + " parts, found " + std::to_string(out.parts.size()));
    for (std::size_t i = 0; i < out.parts.size(); ++i) {
        const std::string& bone = out.parts[i].bone;
        // Any place in the list will do here. BuildMesh raises an index of -1 to 0, so an unknown
        // name that got past this point would ride the root unnoticed.
        if (bone.empty() || BoneIndex(out.bones, bone, out.bones.size()) >= 0) continue;
        auto part = ctx.At(i);
        auto member = ctx.At("bone");
        ctx.Fail("no bone \"" + bone + "\" in this mesh's bones" + (out.bones.empty() ? " (it lists none)" : ""));
    }
}

int MeshBoneIndex(const MeshDefinition& definition, std::string_view name) {
    if (name.empty()) return 0;
    // The shift by one leaves 0 to the root: with bones "body" and "arm", "arm" is at place 1 and
    // gets index 2.
    const int i = BoneIndex(definition.bones, name, definition.bones.size());
    return i < 0 ? -1 : i + 1;
}

}  // namespace hl
