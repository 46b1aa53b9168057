/*
 * Applies one biome record to the scene each time the game start is raised. The snow comes first,
 * as it depends only on the biome setting; then the record is looked up and its textures, tree
 * skin, mesh variants and scenery are applied in that order. Without a record the work stops after
 * the lookup, with an error in the log.
 */
#include "game/world/BiomeAdapter.h"

#include <string>
#include <utility>

#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "game/core/GameEvents.h"
#include "game/core/GameSettings.h"
#include "game/world/ResourceController.h"

namespace hl::game {
namespace {

void SetTexture(Material* material, const std::string& texture) {
    if (material) material->SetMainTexture(texture);
}

}  // namespace

void BiomeAdapter::OnEnabled() { GameManagerEvents::GameStartAction.Subscribe<&BiomeAdapter::StartGameReaction>(this); }

void BiomeAdapter::OnDisabled() {
    GameManagerEvents::GameStartAction.Unsubscribe<&BiomeAdapter::StartGameReaction>(this);
}

void BiomeAdapter::StartGameReaction() {
    if (snowMaterial) {
        // Only the alpha says whether snow lies; its tint stays the artist's.
        switch (GameSettings::WorldBiome) {
            // The material is a shared asset that keeps its last alpha, so the snowless biomes
            // must write 0 rather than rely on a default. Other biome values leave the alpha
            // alone.
            case BiomeType::Winter: snowMaterial->color.a = 1; break;
            case BiomeType::Western:
            case BiomeType::Grase: snowMaterial->color.a = 0; break;
            default: break;
        }
    }
    SetBiome();
}

void BiomeAdapter::SetBiome() {
    // This points into the catalogue's own vector, so it stays valid only while the catalogue
    // lives and its list of records is not changed.
    concreteBiome = biomeStorageSO ? biomeStorageSO->GetConcreteBiome(GameSettings::WorldBiome) : nullptr;
    if (!concreteBiome) {
        log::Error("world", "\"" + gameObject().Path() + "\": the biome catalogue " +
                                (biomeStorageSO ? "\"" + biomeStorageSO->AssetPath() + "\"" : std::string("(none)")) +
                                " has no biome " + std::to_string(static_cast<int>(GameSettings::WorldBiome)) +
                                "; the scene keeps its look");
        return;
    }
    const Biome& b = *concreteBiome;
    // The pairs hold pointers to the record's strings, not copies; the record outlives this local
    // table.
    const std::pair<Material*, const std::string*> textures[] = {
        {locationMaterial, &b.LocationTexture},
        {elevation_1_Material, &b.Elevation_1},
        {elevation_2_Material, &b.Elevation_2},
        {elevation_3_Material, &b.Elevation_3},
        {elevation_4_Material, &b.Elevation_4},
        {elevation_5_Material, &b.Elevation_5},
        {elevation_6_Material, &b.Elevation_6},
        {elevation_7_Material, &b.Elevation_7},
        {elevation_8_Material, &b.Elevation_8},
        {embankmentMaterial, &b.Embankment},
        {embankmentPassMaterial, &b.EmbankmentPass},
        {bushMaterial, &b.Bush},
        {oreMaterial, &b.Ore},
        {stoneMaterial, &b.Stone},
        {tree_1_Material, &b.Tree_1},
        {tree_2_Material, &b.Tree_2},
    };
    for (const auto& [material, texture] : textures) SetTexture(material, *texture);
    ResourceController::ChangeTreeSkinAction.Raise(b.TreeBody, b.TreeStump);
    SwapMeshes(b.MeshVariants);
    // Made after the mesh swap, so the new scenery keeps the meshes its prefab names.
    MakeScenery(b.Scenery);
}

void BiomeAdapter::MakeScenery(const Prefab* prefab) {
    if (GameObject* old = scenery.Get()) scene().Destroy(old);
    // Cleared even when the biome has no prefab, so Scenery() does not go on referring to the
    // object just given up for destruction.
    scenery = nullptr;
    if (prefab) scenery = Instantiate(scene(), *prefab, &gameObject());
}

// Hidden renderers too (the levels a building has not reached yet), so what appears later is
// already the biome's.
void BiomeAdapter::SwapMeshes(const std::vector<MeshVariant>& variants) {
    if (variants.empty()) return;
    // The first entry for a mesh wins. The result points into the variants list, which does not
    // change during the loops below.
    auto variantOf = [&](const std::string& mesh) -> const std::string* {
        for (const MeshVariant& v : variants)
            if (v.mesh == mesh) return &v.variant;
        return nullptr;
    };
    // Each renderer is looked up once per call, so entries do not chain: with A to B and B to C
    // listed, a renderer showing A ends with B.
    for (MeshRenderer* r : scene().FindAll<MeshRenderer>())
        if (const std::string* v = variantOf(r->mesh)) r->mesh = *v;
    for (SkinnedMesh* r : scene().FindAll<SkinnedMesh>())
        if (const std::string* v = variantOf(r->SharedMesh())) r->SetSharedMesh(*v);
}

}  // namespace hl::game
