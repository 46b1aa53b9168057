#pragma once
// ChimneySmoke: a warm building breathes smoke. Once the building's first level stands (level 1 or
// more), a puff of smoke is asked of the camp's effect pool (ParticleController::PlayParticleAction,
// type ChimneySmoke) every `puffInterval` seconds at the chimney of the level shown; a site still
// waiting for its first level, or a building the player has not got, stays cold and clear.
//
// `chimneyTops` holds one point per building level, in the building's own space (level 1 first;
// levels beyond the list use the last point), since every level's look puts its chimney elsewhere.
// An empty list, or no building, smokes nowhere.
//
// Time is the scene's unscaled frame time, the clock the effects themselves run on, so the smoke
// keeps its rhythm with the puffs it sends. The pool reuses idle puffs: once as many puffs are out
// as fit in one puff's lifetime, the smoke allocates nothing. Main thread only.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace hl::game {

class BuildingController;

class ChimneySmoke : public Component {
public:
    Ref<BuildingController> building;
    std::vector<Vec3> chimneyTops;  // building space, world units; one per level from level 1
    float puffInterval = 0.6f;      // seconds between two puffs of one chimney

    template <class V>
    void Fields(V& v) {
        v("building", building);
        v("chimneyTops", chimneyTops);
        v("puffInterval", puffInterval);
    }

    // Whether the building is warm now: it stands at level 1 or more and has a chimney.
    bool IsWarm() const;
    // World position of the chimney of the level shown; meaningful only while IsWarm().
    Vec3 ChimneyTop() const;

    void OnUpdate() override;

private:
    int Level() const;

    float sincePuff_ = 0.0f;
};

}  // namespace hl::game
