/*
 * Keeps two pools of footprint objects and hands them out as footfall events arrive. The game
 * start event looks up the biome and then fills both pools in its colours; from then on each
 * footfall event places at most one footprint, taken from the pool of its own kind. Both kinds
 * share one filling and one picking method, and also the single record of the footprint used last.
 */
#include "game/survivors/StepController.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/core/GameEvents.h"
#include "game/core/GameSettings.h"
#include "game/survivors/Step.h"
#include "game/world/BiomeStorage.h"

namespace hl::game {

void StepController::OnEnabled() {
    GameManagerEvents::GameStartAction.Subscribe<&StepController::GameStartReaction>(this);
    ShowStepAction.Subscribe<&StepController::ShowStep>(this);
    ShowBeastStepAction.Subscribe<&StepController::ShowBeastStep>(this);
}

// The events are static and outlive this component, so each subscription made in OnEnabled has its
// matching removal here.
void StepController::OnDisabled() {
    GameManagerEvents::GameStartAction.Unsubscribe<&StepController::GameStartReaction>(this);
    ShowStepAction.Unsubscribe<&StepController::ShowStep>(this);
    ShowBeastStepAction.Unsubscribe<&StepController::ShowBeastStep>(this);
}

void StepController::GameStartReaction() {
    // This comes before the pools are filled, because FillPool reads its two colours from
    // concreteBiome.
    concreteBiome = biomeStorageSO ? biomeStorageSO->GetConcreteBiome(GameSettings::WorldBiome) : nullptr;
    FillPool(steps, stepPrefab, startingStepsCount);
    FillPool(beastSteps, beastStepPrefab, startingBeastStepsCount);
}

void StepController::FillPool(std::vector<Ref<Step>>& pool, const Prefab* prefab, int count) {
    if (!prefab || count <= 0) return;
    // A biome the catalogue lacks keeps the footprints in plain white rather than failing the start.
    const Color start = concreteBiome ? concreteBiome->StatStepColor : Color{};
    const Color end = concreteBiome ? concreteBiome->EndStepColor : Color{};
    GameObject* parent = stepsContainer ? &stepsContainer->gameObject() : nullptr;
    for (int i = 0; i < count; ++i) {
        GameObject* object = Instantiate(scene(), *prefab, parent);
        Step* step = object->GetComponentInChildren<Step>(true);
        if (!step) {
            // Each copy comes from the same template, so the first one without a Step ends the
            // filling instead of logging the error count times.
            log::Error("survivors", "footprint template \"" + prefab->AssetPath() + "\" has no Step component");
            scene().Destroy(object);
            return;
        }
        pool.emplace_back(step);
        step->Init(start, end);
    }
}

void StepController::ShowStep(Vec3 position, Quat rotation) { ShowFrom(steps, position, rotation); }

void StepController::ShowBeastStep(Vec3 position, Quat rotation) { ShowFrom(beastSteps, position, rotation); }

void StepController::ShowFrom(const std::vector<Ref<Step>>& pool, const Vec3& position, const Quat& rotation) {
    // Cleared before the search, so a footfall that finds nothing does not leave the previous
    // footprint on record.
    concreteStep = nullptr;
    for (const Ref<Step>& entry : pool) {
        Step* step = entry.Get();
        // An entry whose object is gone reads as null and is passed over like a busy one.
        if (step && step->IsFree()) {
            concreteStep = entry;
            step->ShowStep(position, rotation);
            return;
        }
    }
}

}  // namespace hl::game
