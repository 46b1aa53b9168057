/*
 * Checks sprite recipes as they are read from JSON and answers lookups by sprite name. Both Read
 * functions fill the value through ReadFields first and then test it, so a failure can be reported
 * at the member at fault. OnLoaded builds the name index that Find and Names depend on; the index
 * holds positions in sprites, so it must be rebuilt whenever that list changes.
 */
#include "engine/uidraw/SpriteSheet.h"

#include <cmath>

#include "engine/assets/LoadError.h"

namespace hl {

namespace {

// Far beyond any interface; low enough that a typo cannot ask for a screen-sized corner.
constexpr float kMaxSpriteSize = 4096.0f;

// The step is kept in a local while Fail runs, so the problem is reported at the member and not at
// the whole value.
void Require(bool good, const char* member, const std::string& problem, ReadContext& ctx) {
    if (good) return;
    auto step = ctx.At(member);
    ctx.Fail(problem);
}

// Written as a negated range test so that NaN, for which both comparisons are false, is refused
// too.
bool UnitColour(const Color& c) {
    for (float x : {c.r, c.g, c.b, c.a})
        if (!(x >= 0.0f && x <= 1.0f)) return false;
    return true;
}

bool Size(float v) { return std::isfinite(v) && v >= 0.0f && v <= kMaxSpriteSize; }

}  // namespace

void FieldCodec<SpriteLayer>::Read(const Json& v, SpriteLayer& out, ReadContext& ctx) {
    ReadFields(v, out, ctx);
    Require(UnitColour(out.color), "color", "expected colour values from 0 to 1", ctx);
    Require(UnitColour(out.borderColor), "borderColor", "expected colour values from 0 to 1", ctx);
    Require(out.gradient >= 0.0f && out.gradient <= 1.0f, "gradient", "expected a value from 0 to 1", ctx);
    Require(Size(out.radius), "radius", "expected a size from 0 to 4096", ctx);
    Require(Size(out.border), "border", "expected a size from 0 to 4096", ctx);
    Require(std::isfinite(out.offset.x) && std::isfinite(out.offset.y) && std::abs(out.offset.x) <= kMaxSpriteSize &&
                std::abs(out.offset.y) <= kMaxSpriteSize,
            "offset", "expected values within +-4096", ctx);
    // A layer may reach past its image by up to the image's own size on each side: min -0.5 with
    // max 1.5 covers twice the image, centred on it.
    for (const char* member : {"min", "max"}) {
        const Vec2 p = std::string_view(member) == "min" ? out.min : out.max;
        Require(p.x >= -1.0f && p.x <= 2.0f && p.y >= -1.0f && p.y <= 2.0f, member,
                "expected fractions of the image from -1 to 2", ctx);
    }
    Require(out.min.x < out.max.x && out.min.y < out.max.y, "max", "expected max to the right of and below min", ctx);
}

void FieldCodec<SpriteRecipe>::Read(const Json& v, SpriteRecipe& out, ReadContext& ctx) {
    ReadFields(v, out, ctx);
    Require(!out.names.empty(), "names", "a recipe needs at least one sprite name", ctx);
    for (std::size_t i = 0; i < out.names.size(); ++i)
        if (out.names[i].empty()) {
            // Two steps, the list and then the index, point the failure at the one empty name.
            auto names = ctx.At("names");
            auto at = ctx.At(i);
            ctx.Fail("a sprite name cannot be empty");
        }
    Require(!out.layers.empty(), "layers", "a recipe needs at least one layer", ctx);
    Require(out.layers.size() <= kMaxSpriteLayers, "layers", "expected at most 16 layers", ctx);
    Require(out.offLayers.size() <= kMaxSpriteLayers, "offLayers", "expected at most 16 layers", ctx);
}

void SpriteSheet::OnLoaded() {
    // Cleared first, so loading the same sheet again does not clash with its own earlier names.
    byName_.clear();
    for (std::size_t i = 0; i < sprites.size(); ++i)
        for (std::size_t n = 0; n < sprites[i].names.size(); ++n) {
            const std::string& name = sprites[i].names[n];
            // emplace leaves an existing entry alone, so on a duplicate `it` still gives the first
            // recipe, which the message cites. A name repeated within one recipe fails as well.
            if (auto [it, added] = byName_.emplace(name, i); !added)
                throw LoadError(AssetPath(), "/fields/sprites/" + std::to_string(i) + "/names/" + std::to_string(n),
                                "\"" + name + "\" already has a recipe at /fields/sprites/" + std::to_string(it->second));
        }
}

const SpriteRecipe* SpriteSheet::Find(std::string_view name) const {
    auto it = byName_.find(name);
    // The pointer leads into sprites, so it holds only until that vector changes.
    return it == byName_.end() ? nullptr : &sprites[it->second];
}

std::vector<std::string> SpriteSheet::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, index] : byName_) names.push_back(name);
    return names;
}

std::vector<std::pair<std::string, std::string>> SpriteSheet::IconUses() const {
    std::vector<std::pair<std::string, std::string>> uses;
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        // Uses are not merged: an icon in both lists, or in several layers, gives one entry for
        // each place.
        const auto add = [&](const std::vector<SpriteLayer>& layers, const char* list) {
            for (std::size_t l = 0; l < layers.size(); ++l)
                if (!layers[l].icon.empty())
                    uses.emplace_back(layers[l].icon,
                                      "/fields/sprites/" + std::to_string(i) + "/" + list + "/" + std::to_string(l));
        };
        add(sprites[i].layers, "layers");
        add(sprites[i].offLayers, "offLayers");
    }
    return uses;
}

}  // namespace hl
