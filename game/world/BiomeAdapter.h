#pragma once
// Dresses the scene as the game's biome when the game starts: shows or hides the snow, puts the
// biome's textures into the shared materials (every object using them changes at once) and tells
// the Tree_1 nodes to take the biome's trunk and stump meshes; every renderer showing a mesh the
// biome lists in its MeshVariants shows the biome's variant instead (buildings, rocks, the train),
// and the biome's Scenery (ground props and weather) is made under the adapter's own object.
//
// The biome is GameSettings::WorldBiome, read when GameStartAction is raised. The materials are
// shared data assets (not owned); a material left unset is skipped. Main thread only.
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "game/world/BiomeStorage.h"

namespace hl::game {

class BiomeAdapter : public Component {
public:
    BiomeStorage* biomeStorageSO = nullptr;
    Material* snowMaterial = nullptr;
    Material* locationMaterial = nullptr;
    Material* elevation_1_Material = nullptr;
    Material* elevation_2_Material = nullptr;
    Material* elevation_3_Material = nullptr;
    Material* elevation_4_Material = nullptr;
    Material* elevation_5_Material = nullptr;
    Material* elevation_6_Material = nullptr;
    Material* elevation_7_Material = nullptr;
    Material* elevation_8_Material = nullptr;
    Material* embankmentMaterial = nullptr;
    Material* embankmentPassMaterial = nullptr;
    Material* bushMaterial = nullptr;
    Material* oreMaterial = nullptr;
    Material* stoneMaterial = nullptr;
    Material* tree_1_Material = nullptr;
    Material* tree_2_Material = nullptr;

    template <class V>
    void Fields(V& v) {
        v("biomeStorageSO", biomeStorageSO);
        v("snowMaterial", snowMaterial);
        v("locationMaterial", locationMaterial);
        v("elevation_1_Material", elevation_1_Material);
        v("elevation_2_Material", elevation_2_Material);
        v("elevation_3_Material", elevation_3_Material);
        v("elevation_4_Material", elevation_4_Material);
        v("elevation_5_Material", elevation_5_Material);
        v("elevation_6_Material", elevation_6_Material);
        v("elevation_7_Material", elevation_7_Material);
        v("elevation_8_Material", elevation_8_Material);
        v("embankmentMaterial", embankmentMaterial);
        v("embankmentPassMaterial", embankmentPassMaterial);
        v("bushMaterial", bushMaterial);
        v("oreMaterial", oreMaterial);
        v("stoneMaterial", stoneMaterial);
        v("tree_1_Material", tree_1_Material);
        v("tree_2_Material", tree_2_Material);
    }

    // The record in use since the last game start; null before it, or when the catalogue has no
    // record for the biome.
    const Biome* ConcreteBiome() const { return concreteBiome; }
    // The scenery made at the last game start; null without one. A second start (a new game in
    // the same scene) replaces it rather than piling another copy on the ground.
    GameObject* Scenery() const { return scenery.Get(); }

    void OnEnabled() override;
    void OnDisabled() override;

private:
    void StartGameReaction();
    void SetBiome();
    void SwapMeshes(const std::vector<MeshVariant>& variants);
    void MakeScenery(const Prefab* prefab);

    const Biome* concreteBiome = nullptr;
    Ref<GameObject> scenery;
};

}  // namespace hl::game
