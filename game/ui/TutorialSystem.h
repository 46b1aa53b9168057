#pragma once
// TutorialSystem: picks the tutorial point the player should work on (the first whose technology
// the player does not have yet) when the level starts and after every technology change, and says
// when a marker is due. The game panel and the cards read GetActiveTutorial and show the markers.
//
//   Building point: ShowBuildingButtonTutorial, unless a global task is in progress (the change
//                   that completes it selects again).
//   Skill point:    a routine, one test per frame, until the player can afford the skill; then
//                   ShowSkillButtonTutorial. When the point has a bubble text and its building
//                   stands, ShowPrevPointInfo(position of the building) is raised first and the
//                   point's NeedShowWorldInfo is set until the skill is affordable.
//
// A skill routine belongs to one point: a later Skill selection stops it before starting its own,
// and it ends by itself (clearing its point's bubble flag) once another point, or none, is active.
// Life cycle: created -> registers as the registry's tutorial and installs the process-wide
// reader of the registry's active point (game/ui/ActiveTutorial.h); enabled -> listens for the level
// start and technology changes; disabled -> stops listening. Needs the scene's RoutineScheduler
// for a skill that is not affordable at once. Main thread only.
#include "engine/async/Routine.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/core/Types.h"
#include "game/ui/TutorialPoint.h"

namespace hl::game {

class PlayerStorage;
class TutorialStorage;
class DependencyContainer;
class RecipeStorage;

class TutorialSystem : public Component {
public:
    static inline Event<> ShowBuildingButtonTutorial;
    static inline Event<> ShowSkillButtonTutorial;
    static inline Event<Vec3> ShowPrevPointInfo;

    PlayerStorage* playerStorageSO = nullptr;
    TutorialStorage* tutorialStorageSO = nullptr;
    DependencyContainer* dependencyContainerSO = nullptr;
    RecipeStorage* recipeStorageSO = nullptr;

    template <class V>
    void Fields(V& v) {
        v("playerStorageSO", playerStorageSO);
        v("tutorialStorageSO", tutorialStorageSO);
        v("dependencyContainerSO", dependencyContainerSO);
        v("recipeStorageSO", recipeStorageSO);
    }

    // The point being worked on, or null (before the level starts, and once the tutorial is over).
    // Points live in the tutorial asset.
    TutorialPoint* GetActiveTutorial() const { return activeTutorial_; }
    bool SkillRoutineRunning() const { return skillRoutine_.State() == RoutineState::Running; }

    void SelectTutorialPoint();
    void ReactToLevelStart();
    void ReactToTechChange(TechnologyType type);

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    Routine SkillRoutine(TutorialPoint* point);
    bool GlobalTaskInProgress() const;

    TutorialPoint* activeTutorial_ = nullptr;
    Routine skillRoutine_;
};

}  // namespace hl::game
