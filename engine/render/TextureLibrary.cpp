/*
 * Turns a texture definition into RGBA pixels and finds definitions by name. For each pixel the
 * base colour, with its patches, is multiplied by a brightness made of noise and pattern, while
 * alpha comes from the shape alone and the base's own alpha. All randomness is a hash of lattice
 * position and seed, so the same definition gives the same image and generating shares no changing
 * state.
 */
#include "engine/render/TextureLibrary.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/assets/LoadError.h"

namespace hl {

namespace {

// Unsigned arithmetic wraps by definition, which keeps the result repeatable. Changing a constant
// or a shift changes the look of every texture that has noise, patches or planks.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B9u ^ x * 0x85EBCA6Bu ^ y * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// Keeps the top 24 bits, which a float holds exactly, so the result reaches 0 but stays below 1.
// For example 0x80000000 gives 0.5.
float Unit(std::uint32_t h) { return static_cast<float>(h >> 8) / static_cast<float>(1u << 24); }

// Value noise, 0..1, on a lattice of `period` cells that wraps, so the image tiles.
float ValueNoise(float x, float y, int period, std::uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    // Eases the blend so its slope is zero at the lattice points and no creases show along cell
    // borders: 0.25 becomes about 0.156.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto corner = [&](int cx, int cy) {
        // C++ remainders keep the sign, so the period is added before the second one. With a
        // period of 8, corner 8 wraps to 0 and corner -1 to 7.
        const auto wx = static_cast<std::uint32_t>(((cx % period) + period) % period);
        const auto wy = static_cast<std::uint32_t>(((cy % period) + period) % period);
        return Unit(Hash(wx, wy, seed));
    };
    const float a = corner(ix, iy), b = corner(ix + 1, iy), c = corner(ix, iy + 1), d = corner(ix + 1, iy + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// -1..1: octaves of value noise, each with twice the cells and half the weight of the last.
float Noise(const TextureDefinition& t, float u, float v) {
    float sum = 0, weight = 1, total = 0;
    int cells = t.noiseScale;
    for (int octave = 0; octave < t.noiseOctaves; ++octave) {
        // The period grows with the cells, so each octave wraps at the image's edge. The seed
        // offset gives each its own lattice values.
        sum += weight * ValueNoise(u * static_cast<float>(cells), v * static_cast<float>(cells), cells,
                                   t.seed + static_cast<std::uint32_t>(octave) * 101u);
        total += weight;
        weight *= 0.5f;
        cells *= 2;
    }
    // Dividing by the weights used keeps the range whatever the octave count: two octaves weigh
    // 1.5, so a sum of 0.9 gives 0.6 and returns 0.2.
    return 2.0f * (sum / total) - 1.0f;
}

// The pattern's brightness factor, 1 - amount at its darkest.
float Pattern(const TextureDefinition& t, float v) {
    const float bands = v * static_cast<float>(t.patternCount);
    switch (t.pattern) {
        case TexturePattern::None:
            return 1.0f;
        case TexturePattern::Planks: {
            // A dark seam at each plank's edge and a shade of its own for every plank.
            const float inPlank = bands - std::floor(bands);
            const auto plank = static_cast<std::uint32_t>(static_cast<int>(std::floor(bands)) % t.patternCount);
            // The seam is the first 8% of a plank. At size 64 with 4 planks each is 16 pixels
            // wide, and only its first row (0.03) falls below 0.08; the next is at 0.09.
            const float seam = inPlank < 0.08f ? t.patternAmount : 0.0f;
            // The shade goes either way by up to half the amount: with 0.1 a plank lies between
            // 0.95 and 1.05, and its seam 0.1 lower.
            const float shade = (Unit(Hash(plank, 7u, t.seed)) - 0.5f) * t.patternAmount;
            return 1.0f - seam + shade;
        }
        case TexturePattern::Stripes:
            // Darkest where bands is a whole number, and full brightness halfway between.
            return 1.0f - t.patternAmount * 0.5f * (1.0f + std::cos(2.0f * std::numbers::pi_v<float> * bands));
    }
    return 1.0f;
}

// 0..1: inside any ellipse, with the edge fading over `shapeSoftness` of its radius.
float ShapeAlpha(const TextureDefinition& t, float u, float v) {
    if (t.shape.empty()) return 1.0f;
    float alpha = 0.0f;
    for (const TextureEllipse& e : t.shape) {
        const float dx = (u - e.center.x) / e.radius.x, dy = (v - e.center.y) / e.radius.y;
        // The fade lies inside the ellipse. With a softness of 0.1, alpha is 0 at the rim, 0.5 at
        // 0.95 of the radius and 1 from 0.9 inwards.
        const float inside = (1.0f - std::sqrt(dx * dx + dy * dy)) / t.shapeSoftness;
        alpha = std::max(alpha, std::clamp(inside, 0.0f, 1.0f));
    }
    return alpha;
}

// The base colour with every patch laid over it. A patch's noise is two octaves of the lattice at
// its own scale; it covers where that noise rises above a threshold set by its amount.
Color PatchedColor(const TextureDefinition& t, float u, float v) {
    Color c = t.color;
    for (const TexturePatch& p : t.patches) {
        if (p.amount <= 0.0f) continue;  // a patch switched off, not its noise's highest peaks
        const float fine = static_cast<float>(p.scale * 2);
        const float n = (2.0f * ValueNoise(u * static_cast<float>(p.scale), v * static_cast<float>(p.scale), p.scale, p.seed) +
                         ValueNoise(u * fine, v * fine, p.scale * 2, p.seed + 53u)) /
                        3.0f;
        // Value noise gathers around the middle: 0.3 to 0.7 holds most of it.
        const float threshold = 0.7f - 0.4f * p.amount;
        // The edge is centred on the threshold. Amount 0.3 sets it at 0.58, so with softness 0.1
        // the cover starts at 0.48, is half at 0.58 and full at 0.68.
        const float x = std::clamp((n - threshold + p.softness) / (2.0f * p.softness), 0.0f, 1.0f);
        const float cover = x * x * (3.0f - 2.0f * x);
        c = Color{c.r + (p.color.r - c.r) * cover, c.g + (p.color.g - c.g) * cover, c.b + (p.color.b - c.b) * cover,
                  c.a + (p.color.a - c.a) * cover};
    }
    return c;
}

std::uint8_t Byte(float value) {
    // Light can exceed 1, so the clamp is needed to keep bright colours at 255 instead of
    // overflowing the byte.
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

TextureImage GenerateTexture(const TextureDefinition& t) {
    TextureImage image;
    image.size = t.size;
    image.mapping = t.mapping;
    image.worldScale = t.worldScale;
    const auto side = static_cast<std::size_t>(t.size);
    image.rgba.resize(side * side * 4);
    for (int y = 0; y < t.size; ++y)
        for (int x = 0; x < t.size; ++x) {
            // Sampling pixel centres keeps the spacing even across the wrap: a size of 4 gives
            // 0.125, 0.375, 0.625 and 0.875.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(t.size);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(t.size);
            const float light = (1.0f + t.noiseAmount * Noise(t, u, v)) * Pattern(t, v);
            const Color base = t.patches.empty() ? t.color : PatchedColor(t, u, v);
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * side + static_cast<std::size_t>(x)) * 4];
            p[0] = Byte(base.r * light);
            p[1] = Byte(base.g * light);
            p[2] = Byte(base.b * light);
            p[3] = Byte(base.a * ShapeAlpha(t, u, v));
        }
    return image;
}

TextureLibrary TextureLibrary::Load(AssetDatabase& database, const std::string& file) {
    const TextureSet& set = *database.Load<TextureSet>(file);
    TextureLibrary library;
    library.definitions_ = set.textures;
    for (std::size_t i = 0; i < set.textures.size(); ++i)
        for (std::size_t n = 0; n < set.textures[i].names.size(); ++n) {
            const std::string& name = set.textures[i].names[n];
            // try_emplace leaves an existing entry alone, so on a clash it->second is still the
            // first texture's index for the message. A name listed twice within one texture fails
            // as well.
            auto [it, fresh] = library.byName_.try_emplace(name, i);
            if (!fresh)
                throw LoadError(set.AssetPath(),
                                "/fields/textures/" + std::to_string(i) + "/names/" + std::to_string(n),
                                "texture \"" + name + "\" is already defined by texture " + std::to_string(it->second));
        }
    return library;
}

const TextureDefinition* TextureLibrary::Find(std::string_view name) const {
    auto it = byName_.find(name);
    // The pointer leads into this library's own definitions, so it must not outlive the library.
    return it == byName_.end() ? nullptr : &definitions_[it->second];
}

TextureImage TextureLibrary::Generate(std::string_view name) const {
    const TextureDefinition* definition = Find(name);
    return definition ? GenerateTexture(*definition) : TextureImage{};
}

std::vector<std::string> TextureLibrary::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, index] : byName_) names.push_back(name);
    return names;
}

}  // namespace hl
