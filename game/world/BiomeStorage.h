#pragma once
// The biome catalogue: one record per landscape look. Textures and meshes are named by their asset
// names; the renderer resolves them.
#include <string>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Math.h"
#include "game/core/Types.h"

namespace hl::game {

// A mesh the camp is authored with (the winter one) and the one this biome shows instead.
struct MeshVariant {
    std::string mesh;
    std::string variant;

    template <class V>
    void Fields(V& v) {
        v("mesh", mesh);
        v("variant", variant);
    }
};

struct Biome {
    BiomeType GetBiomeType = BiomeType::None;
    std::string LocationTexture;
    std::string Elevation_1, Elevation_2, Elevation_3, Elevation_4, Elevation_5, Elevation_6, Elevation_7, Elevation_8;
    std::string Embankment, EmbankmentPass;
    std::string Bush, Ore, Stone;
    std::string Tree_1, Tree_2;
    Color PromoScreenColor;
    Color StatStepColor;
    Color EndStepColor;
    std::string TreeBody, TreeStump;
    std::vector<MeshVariant> MeshVariants;  // applied to every renderer when the game starts
    // What lies about on this biome's ground (drifts, scrub, flowers) and its weather (snowfall,
    // dust, pollen), made once when the game starts; none: bare ground and still air.
    const Prefab* Scenery = nullptr;

    template <class V>
    void Fields(V& v) {
        v("GetBiomeType", GetBiomeType);
        v("LocationTexture", LocationTexture);
        v("Elevation_1", Elevation_1);
        v("Elevation_2", Elevation_2);
        v("Elevation_3", Elevation_3);
        v("Elevation_4", Elevation_4);
        v("Elevation_5", Elevation_5);
        v("Elevation_6", Elevation_6);
        v("Elevation_7", Elevation_7);
        v("Elevation_8", Elevation_8);
        v("Embankment", Embankment);
        v("EmbankmentPass", EmbankmentPass);
        v("Bush", Bush);
        v("Ore", Ore);
        v("Stone", Stone);
        v("Tree_1", Tree_1);
        v("Tree_2", Tree_2);
        v("PromoScreenColor", PromoScreenColor);
        v("StatStepColor", StatStepColor);
        v("EndStepColor", EndStepColor);
        v("TreeBody", TreeBody);
        v("TreeStump", TreeStump);
        v("MeshVariants", MeshVariants);
        v("Scenery", Scenery);
    }
};

class BiomeStorage : public DataAsset {
public:
    // The first record of the type, or none.
    const Biome* GetConcreteBiome(BiomeType type) const {
        // With records Winter, Grase, Winter, asking for Winter returns the one at index 0, and
        // the last is never returned.
        for (const Biome& b : biomes)
            if (b.GetBiomeType == type) return &b;
        return nullptr;
    }

    template <class V>
    void Fields(V& v) {
        v("biomes", biomes);
    }

    // Adding or removing records can move the elements and leave pointers from GetConcreteBiome
    // dangling, including the one BiomeAdapter keeps.
    std::vector<Biome> biomes;
};

}  // namespace hl::game
