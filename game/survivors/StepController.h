#pragma once
// StepController: pooled footprints of the survivors and the beast. Both pools are filled at game
// start in the biome's step colours; each footfall takes the first free footprint of its pool,
// and a footfall that finds none leaves no footprint. Footprints are never created or destroyed
// during play.
#include <cstdint>
#include <vector>

#include "engine/assets/CountLimit.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/survivors/StepControllerEvents.h"

namespace hl::game {

class BiomeStorage;
struct Biome;
class Step;

// Footprints of either kind a scene may pool at start; the game's scenes pool 40 and 16.
inline constexpr std::int64_t kMaxStartingSteps = 10'000;

class StepController : public Component, public StepControllerEvents {
public:
    BiomeStorage* biomeStorageSO = nullptr;
    int startingStepsCount = 100;
    const Prefab* stepPrefab = nullptr;
    const Prefab* beastStepPrefab = nullptr;
    Ref<Transform> stepsContainer;
    // The beast walks alone and its prints are large and few; a small pool is plenty.
    int startingBeastStepsCount = 16;

    template <class V>
    void Fields(V& v) {
        v("biomeStorageSO", biomeStorageSO);
        v("startingStepsCount", startingStepsCount, CountLimit{kMaxStartingSteps});
        v("stepPrefab", stepPrefab);
        v("beastStepPrefab", beastStepPrefab);
        v("stepsContainer", stepsContainer);
        v("startingBeastStepsCount", startingBeastStepsCount, CountLimit{kMaxStartingSteps});
    }

    void OnEnabled() override;
    void OnDisabled() override;

    // Handlers.
    void GameStartReaction();
    void ShowStep(Vec3 position, Quat rotation);
    void ShowBeastStep(Vec3 position, Quat rotation);

    const std::vector<Ref<Step>>& Steps() const { return steps; }
    const std::vector<Ref<Step>>& BeastSteps() const { return beastSteps; }
    // The footprint the last footfall took; null when it found none free.
    Step* ConcreteStep() const { return concreteStep.Get(); }
    const Biome* ConcreteBiome() const { return concreteBiome; }

private:
    void FillPool(std::vector<Ref<Step>>& pool, const Prefab* prefab, int count);
    void ShowFrom(const std::vector<Ref<Step>>& pool, const Vec3& position, const Quat& rotation);

    std::vector<Ref<Step>> steps;
    std::vector<Ref<Step>> beastSteps;
    Ref<Step> concreteStep;
    const Biome* concreteBiome = nullptr;
};

}  // namespace hl::game
