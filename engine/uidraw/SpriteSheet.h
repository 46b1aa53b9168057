#pragma once
// SpriteSheet: how every sprite name an Image gives is drawn, as designers write it in
// data/ui/sprites.json (kind "SpriteSheet"). There is no sprite art: a recipe is a few layers,
// each a rounded box (corner radius, border, flat or gently shaded fill) or an icon glyph from the
// icon font by name, laid over a part of the image's rectangle. Layer colours are multiplied by
// the Image's colour unless a layer says otherwise, so one recipe serves several tints.
//
// Sizes (radius, border, offset) are canvas units, the layout's reference pixels; a radius is
// capped at half the shorter side, so a large one makes a pill or a circle.
//
// A toggle's track may give `offLayers`, drawn instead of `layers` while its toggle is off (the
// toggle's "on" child, knob and all, is hidden then, so the off look needs its own knob).
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/Math.h"

namespace hl {

inline constexpr std::size_t kMaxSpriteLayers = 16;

struct SpriteLayer {
    std::string icon;  // icon font glyph name ("local_fire_department"); empty: a rounded box
    Vec2 min{0, 0};    // the covered part of the image rectangle, 0..1 from the top-left
    Vec2 max{1, 1};
    Vec2 offset{0, 0};  // canvas units (a shadow a little below its panel)
    float radius = 0;   // canvas units
    float border = 0;   // canvas units, inside the edge
    Color color{1, 1, 1, 1};
    Color borderColor{0, 0, 0, 0};
    float gradient = 0;  // 0 flat; up to 1: the top lighter and the bottom darker
    bool tint = true;    // multiplied by the Image's colour (untinted: by its alpha only)

    template <class V>
    void Fields(V& v) {
        v("icon", icon);
        v("min", min);
        v("max", max);
        v("offset", offset);
        v("radius", radius);
        v("border", border);
        v("color", color);
        v("borderColor", borderColor);
        v("gradient", gradient);
        v("tint", tint);
    }
};

struct SpriteRecipe {
    std::vector<std::string> names;  // every sprite name drawn this way
    std::vector<SpriteLayer> layers;
    std::vector<SpriteLayer> offLayers;

    template <class V>
    void Fields(V& v) {
        v("names", names);
        v("layers", layers);
        v("offLayers", offLayers);
    }
};

class SpriteSheet : public DataAsset {
public:
    std::vector<SpriteRecipe> sprites;

    template <class V>
    void Fields(V& v) {
        v("sprites", sprites);
    }

    // Indexes the names; a name given twice is a LoadError at its second place.
    void OnLoaded() override;

    const SpriteRecipe* Find(std::string_view name) const;
    // Every sprite name, sorted.
    std::vector<std::string> Names() const;
    // Every icon name the layers use, with the place that uses it ("/fields/sprites/3/layers/1").
    std::vector<std::pair<std::string, std::string>> IconUses() const;

private:
    std::map<std::string, std::size_t, std::less<>> byName_;
};

// Checks what the builder relies on (0..1 colours and shading, sizes not negative and finite,
// min below max), failing at the member at fault.
template <>
struct FieldCodec<SpriteLayer> {
    static void Read(const Json& v, SpriteLayer& out, ReadContext& ctx);
    static Json Write(const SpriteLayer& v, WriteContext& ctx) { return WriteFields(v, ctx); }
};

// A recipe needs at least one name and one layer, and at most kMaxSpriteLayers of each list.
template <>
struct FieldCodec<SpriteRecipe> {
    static void Read(const Json& v, SpriteRecipe& out, ReadContext& ctx);
    static Json Write(const SpriteRecipe& v, WriteContext& ctx) { return WriteFields(v, ctx); }
};

}  // namespace hl
