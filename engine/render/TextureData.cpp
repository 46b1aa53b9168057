/*
 * Reads texture definitions from JSON, converting enum values by name and refusing numbers the
 * generator could not work with. A definition's fields are all read first, then CheckTexture goes
 * through them in order, and the first bad value ends the read. Each check opens path steps on the
 * ReadContext, so the failure points at the list, index and member concerned.
 */
#include "engine/render/TextureData.h"

#include <cmath>

namespace hl {

namespace {

// The step has to stay in scope until Fail leaves the function, since it is what adds the member
// to the reported place.
[[noreturn]] void FailAt(const char* member, const std::string& problem, ReadContext& ctx) {
    auto step = ctx.At(member);
    ctx.Fail(problem);
}

void CheckFraction(float value, const char* member, ReadContext& ctx) {
    // Written as a negated range so that NaN, which fails every comparison, is refused too. The
    // float checks below do the same.
    if (!(value >= 0.0f && value <= 1.0f)) FailAt(member, "expected a value from 0 to 1", ctx);
}

// Zero would break the generator: noiseScale and patternCount serve as divisors of a remainder,
// and zero octaves would divide a sum by zero. The upper limits are passed along in Fields as
// CountLimit.
void CheckAtLeastOne(int value, const char* member, ReadContext& ctx) {
    if (value < 1) FailAt(member, "expected at least 1, found " + std::to_string(value), ctx);
}

void CheckTexture(const TextureDefinition& t, ReadContext& ctx) {
    {
        // The block closes this step before the next checks, or a bad size would be reported under
        // names.
        auto list = ctx.At("names");
        if (t.names.empty()) ctx.Fail("a texture needs at least one name");
        for (std::size_t i = 0; i < t.names.size(); ++i)
            if (t.names[i].empty()) {
                auto at = ctx.At(i);
                ctx.Fail("a texture's name must not be empty");
            }
    }
    // A power of two shares no bit with the number below it: 64 & 63 is 0, while 48 & 47 is 32.
    // Zero would pass that test, hence the separate check for a positive size.
    const bool powerOfTwo = t.size > 0 && (t.size & (t.size - 1)) == 0;
    if (!powerOfTwo || t.size < kMinTextureSize)
        FailAt("size",
               "expected a power of two from " + std::to_string(kMinTextureSize) + " to " +
                   std::to_string(kMaxTextureSize) + ", found " + std::to_string(t.size),
               ctx);
    for (float c : {t.color.r, t.color.g, t.color.b, t.color.a})
        if (!(c >= 0.0f && c <= 1.0f)) FailAt("color", "expected colour values from 0 to 1", ctx);
    CheckAtLeastOne(t.noiseScale, "noiseScale", ctx);
    CheckAtLeastOne(t.noiseOctaves, "noiseOctaves", ctx);
    CheckAtLeastOne(t.patternCount, "patternCount", ctx);
    CheckFraction(t.noiseAmount, "noiseAmount", ctx);
    CheckFraction(t.patternAmount, "patternAmount", ctx);
    // ShapeAlpha divides by this, so unlike the plain fractions it may not be 0.
    if (!(t.shapeSoftness > 0.0f && t.shapeSoftness <= 1.0f))
        FailAt("shapeSoftness", "expected a value above 0 and at most 1", ctx);
    if (!(t.worldScale > 0.0f && t.worldScale <= 10000.0f))
        FailAt("worldScale", "expected world units above 0 and at most 10000", ctx);
    {
        auto list = ctx.At("patches");
        if (t.patches.size() > kMaxTexturePatches)
            ctx.Fail("expected at most " + std::to_string(kMaxTexturePatches) + " patches, found " +
                     std::to_string(t.patches.size()));
        for (std::size_t i = 0; i < t.patches.size(); ++i) {
            auto at = ctx.At(i);
            const TexturePatch& p = t.patches[i];
            for (float c : {p.color.r, p.color.g, p.color.b, p.color.a})
                if (!(c >= 0.0f && c <= 1.0f)) FailAt("color", "expected colour values from 0 to 1", ctx);
            CheckAtLeastOne(p.scale, "scale", ctx);
            CheckFraction(p.amount, "amount", ctx);
            // PatchedColor divides by twice the softness. At the limit of 0.5 the patch's edge
            // spans a whole noise unit.
            if (!(p.softness > 0.0f && p.softness <= 0.5f))
                FailAt("softness", "expected a value above 0 and at most 0.5", ctx);
        }
    }
    auto list = ctx.At("shape");
    if (t.shape.size() > kMaxTextureEllipses)
        ctx.Fail("expected at most " + std::to_string(kMaxTextureEllipses) + " ellipses, found " +
                 std::to_string(t.shape.size()));
    for (std::size_t i = 0; i < t.shape.size(); ++i) {
        auto at = ctx.At(i);
        const TextureEllipse& e = t.shape[i];
        // A centre may lie outside the image, so that its edge cuts the ellipse: a centre at -0.5
        // with radius 1 still reaches 0.5.
        if (!(std::abs(e.center.x) <= 2.0f && std::abs(e.center.y) <= 2.0f))
            FailAt("center", "expected a centre within -2..2 (the image is 0..1)", ctx);
        if (!(e.radius.x > 0.0f && e.radius.x <= 2.0f && e.radius.y > 0.0f && e.radius.y <= 2.0f))
            FailAt("radius", "expected radii above 0 and at most 2 (the image is 1 across)", ctx);
    }
}

}  // namespace

// Read and Write both go through these strings, so changing one changes what data files must say.
const char* TextureMappingName(TextureMapping mapping) {
    switch (mapping) {
        case TextureMapping::World:
            return "world";
        case TextureMapping::Mesh:
            return "mesh";
    }
    return "?";
}

const char* TexturePatternName(TexturePattern pattern) {
    switch (pattern) {
        case TexturePattern::None:
            return "none";
        case TexturePattern::Planks:
            return "planks";
        case TexturePattern::Stripes:
            return "stripes";
    }
    return "?";
}

void FieldCodec<TextureMapping>::Read(const Json& v, TextureMapping& out, ReadContext& ctx) {
    const std::string name = ReadString(v, ctx);
    // A new mapping must be added to this list as well as to the switch, or it could be written
    // but not read back. The match is exact, including case.
    for (TextureMapping m : {TextureMapping::World, TextureMapping::Mesh})
        if (name == TextureMappingName(m)) {
            out = m;
            return;
        }
    ctx.Fail("unknown mapping \"" + name + "\" (world or mesh)");
}

void FieldCodec<TexturePattern>::Read(const Json& v, TexturePattern& out, ReadContext& ctx) {
    const std::string name = ReadString(v, ctx);
    for (TexturePattern p : {TexturePattern::None, TexturePattern::Planks, TexturePattern::Stripes})
        if (name == TexturePatternName(p)) {
            out = p;
            return;
        }
    ctx.Fail("unknown pattern \"" + name + "\" (none, planks or stripes)");
}

void FieldCodec<TextureDefinition>::Read(const Json& v, TextureDefinition& out, ReadContext& ctx) {
    ReadFields(v, out, ctx);
    // The check runs on the filled definition, so when it fails, out already holds the rejected
    // values.
    CheckTexture(out, ctx);
}

}  // namespace hl
