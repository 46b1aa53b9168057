#pragma once
// Procedural textures as designers write them in data/textures/textures.json (kind "TextureSet"):
// every texture a material names is a small generated image, so nothing is painted or shipped as
// pixels. A texture is a base colour, patches of other colours laid over it (a biome's ground:
// wind-swept snow, darker sand, lush and dry grass), value noise on top, an optional pattern
// (planks, stripes) and an optional alpha shape made of ellipses (a footprint's sole).
//
// The renderer multiplies its sample with the vertex colour (tinted by the material, see
// MeshData.h), so most textures are white with light noise: the meshes' colours stay the look and
// the texture only breaks up flat faces. A biome's textures carry its ground colour.
//
// Coordinates: u runs along x and v along z (on a wall, along y), both 0..1 across the image.
// "world" mapping repeats the image every `worldScale` world units (the renderer picks the plane
// from the face's normal); "mesh" mapping stretches it once over the mesh's x-z bounds at rest,
// for a shape that must line up with its mesh (a footprint).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/Math.h"

namespace hl {

inline constexpr int kMinTextureSize = 4;
inline constexpr int kMaxTextureSize = 256;
inline constexpr int kMaxTextureNoiseScale = 64;
inline constexpr int kMaxTextureOctaves = 4;
inline constexpr int kMaxTexturePatternCount = 64;
inline constexpr std::size_t kMaxTextureEllipses = 16;
inline constexpr std::size_t kMaxTexturePatches = 8;

enum class TextureMapping : std::int32_t {
    World,
    Mesh
};
enum class TexturePattern : std::int32_t {
    None,
    Planks,
    Stripes
};

// An ellipse of the alpha shape, in u-v units (0..1 across the image).
struct TextureEllipse {
    Vec2 center{0.5f, 0.5f};
    Vec2 radius{0.5f, 0.5f};

    template <class V>
    void Fields(V& v) {
        v("center", center);
        v("radius", radius);
    }
};

// Blobs of another colour where a coarse noise runs high: `amount` is roughly the share of the
// image they cover, `scale` the noise cells across the image (a few: large, soft patches).
struct TexturePatch {
    Color color{1, 1, 1, 1};
    int scale = 3;
    float amount = 0.3f;    // 0..1; 0: none at all
    float softness = 0.1f;  // the width of a patch's edge, in noise units (above 0, at most 0.5)
    std::uint32_t seed = 1;

    template <class V>
    void Fields(V& v) {
        v("color", color);
        v("scale", scale, CountLimit{kMaxTextureNoiseScale});
        v("amount", amount);
        v("softness", softness);
        v("seed", seed);
    }
};

struct TextureDefinition {
    std::vector<std::string> names;     // every name it answers to (a biome may share a look)
    int size = 64;                      // pixels on a side; a power of two from 4 to 256
    Color color{1, 1, 1, 1};            // the base
    std::vector<TexturePatch> patches;  // laid over the base in order, before the noise
    int noiseScale = 8;                 // noise cells across the image (the coarsest octave)
    int noiseOctaves = 2;               // each finer octave has twice the cells and half the weight
    float noiseAmount = 0.08f;          // how far the noise darkens or lightens, 0..1
    TexturePattern pattern = TexturePattern::None;
    int patternCount = 4;               // planks or stripes across v
    float patternAmount = 0.1f;         // how much darker a seam or a stripe is, 0..1
    std::vector<TextureEllipse> shape;  // alpha 1 inside any ellipse, 0 outside; empty: opaque
    float shapeSoftness = 0.1f;         // the shape's edge fades over this fraction of each radius
    TextureMapping mapping = TextureMapping::World;
    float worldScale = 4.0f;  // "world" mapping: world units one copy of the image covers
    std::uint32_t seed = 1;

    template <class V>
    void Fields(V& v) {
        v("names", names);
        v("size", size, CountLimit{kMaxTextureSize});
        v("color", color);
        v("patches", patches);
        v("noiseScale", noiseScale, CountLimit{kMaxTextureNoiseScale});
        v("noiseOctaves", noiseOctaves, CountLimit{kMaxTextureOctaves});
        v("noiseAmount", noiseAmount);
        v("pattern", pattern);
        v("patternCount", patternCount, CountLimit{kMaxTexturePatternCount});
        v("patternAmount", patternAmount);
        v("shape", shape);
        v("shapeSoftness", shapeSoftness);
        v("mapping", mapping);
        v("worldScale", worldScale);
        v("seed", seed);
    }
};

class TextureSet : public DataAsset {
public:
    std::vector<TextureDefinition> textures;

    template <class V>
    void Fields(V& v) {
        v("textures", textures);
    }
};

// "world", "mesh"; "none", "planks", "stripes".
const char* TextureMappingName(TextureMapping mapping);
const char* TexturePatternName(TexturePattern pattern);

template <>
struct FieldCodec<TextureMapping> {
    static void Read(const Json& v, TextureMapping& out, ReadContext& ctx);
    static Json Write(TextureMapping v, WriteContext&) { return TextureMappingName(v); }
};

template <>
struct FieldCodec<TexturePattern> {
    static void Read(const Json& v, TexturePattern& out, ReadContext& ctx);
    static Json Write(TexturePattern v, WriteContext&) { return TexturePatternName(v); }
};

// Reads the fields, then checks ranges (failing at the member at fault).
template <>
struct FieldCodec<TextureDefinition> {
    static void Read(const Json& v, TextureDefinition& out, ReadContext& ctx);
    static Json Write(const TextureDefinition& v, WriteContext& ctx) { return WriteFields(v, ctx); }
};

}  // namespace hl
