/*
 * Reads the nested records of a pose file and refuses values that could not be posed. Each Read
 * fills its struct through ReadFields first and then checks the result, stepping into the
 * offending member with ctx.At so that the failure is reported there. Compiling and sampling in
 * FigurePose.cpp rely on the order and uniqueness established here.
 */
#include "engine/render/FigurePoseData.h"

#include <cmath>

namespace hl {

namespace {

// The comparison is negated so that NaN, which fails every comparison, is refused too.
void CheckWithin(const Vec3& value, float most, const char* member, ReadContext& ctx) {
    for (int i = 0; i < 3; ++i)
        if (!(std::abs(value[i]) <= most)) {
            auto step = ctx.At(member);
            ctx.Fail("expected values within +-" + std::to_string(static_cast<int>(most)));
        }
}

// Tells a name written as empty, reported at the member itself, from one left out, reported at the
// enclosing object.
void RequireName(const std::string& name, const Json& v, const char* member, ReadContext& ctx) {
    if (!name.empty()) return;
    if (v.contains(member)) {
        auto step = ctx.At(member);
        ctx.Fail(std::string("the ") + member + " must not be empty");
    }
    ctx.Fail(std::string("missing \"") + member + "\"");
}

// Fails at list[i]/member when an earlier entry has the same name.
template <class T, class Name>
void RejectRepeats(const std::vector<T>& list, Name name, const char* listMember, const char* member,
                   ReadContext& ctx) {
    // Compares with earlier entries only, so the later one is blamed: for a, b, a the failure is
    // at index 2 and mentions 0.
    for (std::size_t i = 0; i < list.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (name(list[i]) == name(list[j])) {
                auto inList = ctx.At(listMember);
                auto at = ctx.At(i);
                auto step = ctx.At(member);
                ctx.Fail("\"" + name(list[i]) + "\" is already listed at " + std::to_string(j));
            }
}

}  // namespace

void FieldCodec<BoneKey>::Read(const Json& v, BoneKey& out, ReadContext& ctx) {
    ReadFields(v, out, ctx);
    RequireName(out.bone, v, "bone", ctx);
    CheckWithin(out.rotation, kMaxPoseDegrees, "rotation", ctx);
    CheckWithin(out.offset, kMaxPoseOffset, "offset", ctx);
}

void FieldCodec<PoseKey>::Read(const Json& v, PoseKey& out, ReadContext& ctx) {
    ReadFields(v, out, ctx);
    // Without this check a forgotten phase would pass as the default 0.
    if (!v.contains("phase")) ctx.Fail("missing \"phase\" (0 to 1 of the clip)");
    if (!(out.phase >= 0.0f && out.phase <= 1.0f)) {
        auto step = ctx.At("phase");
        ctx.Fail("expected a phase from 0 to 1");
    }
    // A bone twice in one key would put two equal phases in its track, a segment of zero length.
    RejectRepeats(
        out.bones, [](const BoneKey& b) { return b.bone; }, "bones", "bone", ctx);
}

void FieldCodec<ClipPose>::Read(const Json& v, ClipPose& out, ReadContext& ctx) {
    ReadFields(v, out, ctx);
    RequireName(out.clip, v, "clip", ctx);
    auto keys = ctx.At("keys");
    if (out.keys.empty()) ctx.Fail("a clip needs at least one key");
    for (std::size_t i = 0; i < out.keys.size(); ++i) {
        auto key = ctx.At(i);
        auto phase = ctx.At("phase");
        // Strictly rising: equal phases are refused as well, because sampling divides by the
        // distance between keys.
        if (i > 0 && !(out.keys[i].phase > out.keys[i - 1].phase))
            ctx.Fail("keys must come in rising phase; key " + std::to_string(i - 1) + " is at " +
                     std::to_string(out.keys[i - 1].phase));
        if (out.loop && out.keys[i].phase >= 1.0f)
            ctx.Fail("a looping clip's phase 1 is its phase 0: give that key phase 0 instead");
    }
}

void FieldCodec<FigureRigPoses>::Read(const Json& v, FigureRigPoses& out, ReadContext& ctx) {
    ReadFields(v, out, ctx);
    RequireName(out.mesh, v, "mesh", ctx);
    for (std::size_t i = 0; i < out.attachments.size(); ++i) {
        auto list = ctx.At("attachments");
        auto at = ctx.At(i);
        RequireName(out.attachments[i].object, v["attachments"][i], "object", ctx);
        RequireName(out.attachments[i].bone, v["attachments"][i], "bone", ctx);
    }
    // An object rides one bone at most, since the compiled rig maps each object name to a single
    // index; several objects may share a bone.
    RejectRepeats(
        out.attachments, [](const FigureAttachment& a) { return a.object; }, "attachments", "object", ctx);
    RejectRepeats(
        out.clips, [](const ClipPose& c) { return c.clip; }, "clips", "clip", ctx);
}

}  // namespace hl
