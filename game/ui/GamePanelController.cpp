/*
 * Drives the game panel from events. A task being selected or completed rebuilds it through
 * ConfigurePannel, while task progress refreshes the marker above the building site through
 * ConfigureTaskUI. Both do nothing while canShow is false. The flag canShowBuildingPanel decides
 * whether the site marker may appear: opening a list or hiding the panel clears it, and closing a
 * list or rebuilding the panel sets it. ConfigureTaskUI reads that flag, so the methods that
 * change it and then refresh must set it first. Task state is asked of the task system each time
 * rather than kept here.
 */
#include "game/ui/GamePanelController.h"

#include <algorithm>

#include <cstddef>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "game/core/DependencyContainer.h"
#include "game/core/GameEvents.h"
#include "game/dispatch/TaskSystem.h"
#include "game/player/PlayerStorage.h"
#include "game/tasks/RecipeStorage.h"
#include "game/tools/VideoMaker.h"
#include "game/ui/ActiveTutorial.h"
#include "game/ui/ButtonFeedback.h"
#include "game/ui/TutorialSystem.h"
#include "game/ui/WidgetActivity.h"
#include "game/world/BuildingController.h"

namespace hl::game {
namespace {

// Wraps the cards found below a container in Refs, so later refreshes walk a stored list instead
// of searching the hierarchy. An unset container gives an empty list, which those loops simply
// skip.
template <class T>
std::vector<Ref<T>> CardsBelow(const Ref<RectTransform>& container) {
    std::vector<Ref<T>> cards;
    if (!container) return cards;
    for (T* card : container->gameObject().GetComponentsInChildren<T>(true)) cards.emplace_back(card);
    return cards;
}

// The same search for a container held as a GameObject rather than as its RectTransform.
template <class T>
std::vector<Ref<T>> CardsBelow(const Ref<GameObject>& container) {
    std::vector<Ref<T>> cards;
    if (!container) return cards;
    for (T* card : container->GetComponentsInChildren<T>(true)) cards.emplace_back(card);
    return cards;
}

}  // namespace

// ---- life cycle -----------------------------------------------------------------------------

void GamePanelController::OnCreated() {
    SetObjectActive(buildingTutorial, false);
    SetObjectActive(skillTutorial, false);
    SetObjectActive(infoTutorialContainer, false);
    // Zero seconds sets the bar at once, without asking the scene for a tween service.
    ShowConstructionProgress(0.0f, 0.0f);
    SetObjectActive(buildingProgressContainer, false);
    Init();
    buildTechViewers_ = CardsBelow<TechViewer>(buildingTechContainer);
    humanTechViewers_ = CardsBelow<SkillViewer>(humanTechContainer);
    whViewers_ = CardsBelow<WHViewer>(topPanelContainer);
}

// Each subscription here has its match in OnDisabled, so a new one must be added to both.
// Selecting and completing a task share one handler, because ConfigurePannel works out the whole
// panel from the current state.
void GamePanelController::OnEnabled() {
    PrepareButtons();
    TaskSystem::TaskProgressAction.Subscribe<&GamePanelController::ConfigureTaskUI>(this);
    GameManagerEvents::SelectNewGlobalTask.Subscribe<&GamePanelController::ConfigurePannel>(this);
    GameManagerEvents::CompliteGlobalTask.Subscribe<&GamePanelController::ConfigurePannel>(this);
    TutorialSystem::ShowBuildingButtonTutorial.Subscribe<&GamePanelController::ShowBuildingTutorial>(this);
    TutorialSystem::ShowSkillButtonTutorial.Subscribe<&GamePanelController::ShowSkillTutorial>(this);
    TutorialSystem::ShowPrevPointInfo.Subscribe<&GamePanelController::ShowPrevTutorInfo>(this);
    VideoMaker::SwitchOffAllUIAction.Subscribe<&GamePanelController::SwitchOffUIReaction>(this);
    VideoMaker::SwitchOnAllUIAction.Subscribe<&GamePanelController::SwitchOnUIReaction>(this);
    VideoMaker::ShowSimulatedJoyAction.Subscribe<&GamePanelController::ShowSimulatedJoyReaction>(this);
    VideoMaker::ShowJoyAction.Subscribe<&GamePanelController::ShowJoyReaction>(this);
}

void GamePanelController::OnDisabled() {
    TaskSystem::TaskProgressAction.Unsubscribe<&GamePanelController::ConfigureTaskUI>(this);
    GameManagerEvents::SelectNewGlobalTask.Unsubscribe<&GamePanelController::ConfigurePannel>(this);
    GameManagerEvents::CompliteGlobalTask.Unsubscribe<&GamePanelController::ConfigurePannel>(this);
    TutorialSystem::ShowBuildingButtonTutorial.Unsubscribe<&GamePanelController::ShowBuildingTutorial>(this);
    TutorialSystem::ShowSkillButtonTutorial.Unsubscribe<&GamePanelController::ShowSkillTutorial>(this);
    TutorialSystem::ShowPrevPointInfo.Unsubscribe<&GamePanelController::ShowPrevTutorInfo>(this);
    VideoMaker::SwitchOffAllUIAction.Unsubscribe<&GamePanelController::SwitchOffUIReaction>(this);
    VideoMaker::SwitchOnAllUIAction.Unsubscribe<&GamePanelController::SwitchOnUIReaction>(this);
    VideoMaker::ShowSimulatedJoyAction.Unsubscribe<&GamePanelController::ShowSimulatedJoyReaction>(this);
    VideoMaker::ShowJoyAction.Unsubscribe<&GamePanelController::ShowJoyReaction>(this);
}

void GamePanelController::PrepareButtons() {
    auto prepare = [](Ref<Button>& button, std::function<void()> handler) {
        if (!button) return;
        // OnEnabled can run more than once. Clearing first keeps one handler per button, where a
        // second one would open a list and play its click twice for one tap.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(std::move(handler));
    };
    prepare(buildingButton, [this] { OpenBuildingList(); });
    prepare(humanButton, [this] { OpenHumanList(); });
    prepare(closeBuildingPanelButton, [this] { CloseList(buildingPanelContainer); });
    prepare(closeHumanPanelButton, [this] { CloseList(humanPanelContainer); });
    prepare(siteArrowButton, [this] { RevealSite(); });
}

void GamePanelController::Hide() {
    // Progress events may still arrive while the panel is hidden. With the flag cleared,
    // ConfigureTaskUI answers them by hiding the site marker instead of placing it. The next
    // ConfigurePannel that gets past canShow undoes both steps.
    canShowBuildingPanel = false;
    SetObjectActive(panelContainer, false);
}

// ---- refreshes --------------------------------------------------------------------------------

void GamePanelController::ConfigurePannel() {
    if (!canShow) return;
    // A blocker of type None means the button is open from the start. With a real blocker but no
    // player storage the technology can't be checked, and the button stays grey.
    if (humanButton)
        humanButton->interactable = skillBlocker.TechnologyType() == TechnologyType::None ||
                                    (playerStorageSO && ThePlayer().HaveTechnology(skillBlocker));
    // Set before ConfigureTaskUI runs below, which would otherwise hide the site marker.
    canShowBuildingPanel = true;
    // Drops the bar to zero at once, so a new task's progress does not slide down from the value
    // the last one left.
    ShowConstructionProgress(0.0f, 0.0f);
    SetObjectActive(buttonsPanelContainer, true);
    SetObjectActive(buildingPanelContainer, false);
    SetObjectActive(humanPanelContainer, false);
    SetObjectActive(panelContainer, true);
    SetObjectActive(topPanelContainer, true);
    ConfigureTaskUI();
    if (buildingButton) buildingButton->interactable = !TaskInProgress();
    ConfigureTrolleyButton();
    for (const Ref<WHViewer>& counter : whViewers_)
        if (counter) counter->SetWH();
}

// Shows one of two things above the site: the build progress once construction can start, or the
// resource counters until then. It runs on each progress event as well as from the panel's own
// methods, so it must give the right result from whatever state the widgets were left in.
void GamePanelController::ConfigureTaskUI() {
    if (!canShow) return;
    // Without an active point the info container keeps its present state.
    if (const auto point = ReadActiveTutorial(dependencyContainerSO))
        SetObjectActive(infoTutorialContainer, point->NeedShowWorldInfo);

    const TaskSystem* tasks = Tasks();
    const GameTask* task = tasks ? tasks->GetGlobalTask() : nullptr;
    const bool inProgress = task && task->GetTaskStatus() == TaskStatus::InProgress;
    // The order of the tests matters: task is dereferenced only after inProgress has proved it
    // non-null, and the container only after its own check. Placing comes last, so a marker that
    // may not show is not moved.
    if (!canShowBuildingPanel || !inProgress || !buildingProgressContainer ||
        !PlaceAboveBuilding(*buildingProgressContainer, task->ProductionPlace())) {
        // With no building of the task's type to hang it on, the marker stays hidden.
        SetObjectActive(buildingProgressContainer, false);
        // The arrow belongs to the same site, so it goes when the marker does.
        HideSiteArrow();
        return;
    }
    SetObjectActive(buildingProgressContainer, true);
    if (task->CanStartConstruction()) {
        SetObjectActive(progressContainer, true);
        SetObjectActive(resourcesContainer, false);
        // A site that needs no blows is as good as built.
        const float built = task->NeedConstructionPoint() > 0
                                ? 1.0f - static_cast<float>(task->RestConstructionPoint()) /
                                             static_cast<float>(task->NeedConstructionPoint())
                                : 1.0f;
        // The share of construction points already spent: with 20 needed and 5 left, 1 - 5/20
        // gives 0.75.
        ShowConstructionProgress(built, kProgressTweenSeconds);
    } else {
        SetObjectActive(progressContainer, false);
        SetObjectActive(resourcesContainer, true);
        const auto& needed = task->NecessaryResources();
        const auto& delivered = task->DeliveredResources();
        // Counters and needs are paired by index. With two needs and four counters, the last two
        // counters are hidden. A need with no delivered entry yet shows 0 delivered.
        for (std::size_t i = 0; i < buildingResViewers.size(); ++i) {
            ResourceViewer* counter = buildingResViewers[i].Get();
            if (!counter) continue;
            if (i < needed.size())
                counter->ShowRersource(needed[i].ResourceType(), needed[i].ResourceCount(),
                                       i < delivered.size() ? delivered[i].ResourceCount() : 0);
            else
                counter->HideResource();
        }
        // Waits for the loop above, which settles which counters show.
        CentreShownCounters();
    }
    // Placed again now the counters in use show, so those are what is kept on the screen.
    PlaceSiteMarker(task->ProductionPlace());
    // The hint on the building button goes once a task is under way.
    SetObjectActive(buildingTutorial, false);
}

void GamePanelController::ShowConstructionProgress(float value, float seconds) {
    if (!progressSlider) return;
    // A bar still moving towards an older value must not overwrite this one.
    progressTween_.Kill();
    // With no tween service in the scene the bar jumps to the value instead of gliding there.
    auto* tweens = seconds > 0 ? scene().GetService<TweenManager>() : nullptr;
    if (tweens) progressTween_ = SliderValueTo(*tweens, *progressSlider, value, seconds);
    else progressSlider->SetValue(value);
}

// ---- the trolley --------------------------------------------------------------------------------

void GamePanelController::ConfigureTrolleyButton() {
    if (!makeTrolleyButton || !playerStorageSO || !recipeStorageSO) return;
    const Technology trolley = ThePlayer().GetPlayerTechnology(TechnologyType::Trolley);
    const Recipe* recipe = recipeStorageSO->GetNextLevelRecipe(trolley);  // read only: the button keeps its own copy
    // No recipe for a next level means nothing is left to make, so the button goes.
    if (!recipe) {
        SetObjectActive(makeTrolleyButton, false);
        return;
    }
    // Offered when no task is running and the player has the technology the recipe asks for.
    // Resources are not tested here; the counters below show what the recipe costs.
    SetObjectActive(makeTrolleyButton, !TaskInProgress() && ThePlayer().HaveTechnology(recipe->NecessaryTechnology()));
    // A hidden button keeps its old counters and handler; both are renewed when a later call finds
    // it showing.
    if (!makeTrolleyButton->gameObject().ActiveInHierarchy()) return;
    const auto& needs = recipe->NecessaryResorces();
    for (std::size_t i = 0; i < trolleyResViewers.size(); ++i) {
        ResourceViewer* counter = trolleyResViewers[i].Get();
        if (!counter) continue;
        if (i < needs.size()) counter->ShowRersource(needs[i]);
        else counter->HideResource();
    }
    // This runs on many refreshes, so old handlers must go first, or one tap would set the task
    // several times. The new handler owns a copy of the recipe and does not rely on the storage's
    // pointer staying valid.
    makeTrolleyButton->onClick.RemoveAllListeners();
    makeTrolleyButton->onClick.AddListener([this, copy = *recipe] { MakeTrolley(copy); });
}

void GamePanelController::MakeTrolley(const Recipe& recipe) {
    ButtonBuzz();
    ClickSound();
    TaskSystem* tasks = Tasks();
    if (!tasks) return;
    // The task is set before the event is raised, because ConfigurePannel listens to that event
    // and reads the task system to grey the building button and hide this one.
    tasks->SetNewTask(recipe);
    GameManagerEvents::SelectNewGlobalTask.Raise();
}

// ---- the lists ----------------------------------------------------------------------------------

void GamePanelController::OpenBuildingList() {
    // The callback captures just this and runs inside OpenList, before it returns.
    OpenList({buildingPanelContainer, buildingTechContainer, buildingScroll}, [this] {
        for (const Ref<TechViewer>& card : buildTechViewers_)
            if (card) card->ConfigureInfo();
    });
}

void GamePanelController::OpenHumanList() {
    OpenList({humanPanelContainer, humanTechContainer, humanScroll}, [this] {
        for (const Ref<SkillViewer>& card : humanTechViewers_)
            if (card) card->ConfigureInfo();
    });
}

void GamePanelController::OpenList(List list, const std::function<void()>& refreshCards) {
    ClickSound();
    ButtonBuzz();
    // Cleared before ConfigureTaskUI below, so that call takes the site marker and its arrow off
    // the screen.
    canShowBuildingPanel = false;
    // Scrolling stops before the position is reset, so leftover movement can't carry the list away
    // from its start.
    if (list.scroll) list.scroll->StopMovement();
    if (list.content) list.content->anchoredPosition = {0, 0};  // a list always opens at its start
    ConfigureTaskUI();
    // The cards refresh before the window shows, so it never shows a stale card.
    refreshCards();
    // Must follow ConfigureTaskUI, which may just have shown this container for a point that wants
    // world info.
    SetObjectActive(infoTutorialContainer, false);
    SetObjectActive(buttonsPanelContainer, false);
    SetObjectActive(list.window, true);
    SetObjectActive(makeTrolleyButton, false);
    SetObjectActive(topPanelContainer, false);
}

// Undoes OpenList, then decides which tutorial hint to show on the buttons. The window is taken by
// reference because both lists share this method.
void GamePanelController::CloseList(Ref<GameObject>& window) {
    ClickSound();
    ButtonBuzz();
    // Set before ConfigureTaskUI, so the site marker can return in that same call.
    canShowBuildingPanel = true;
    ConfigureTaskUI();
    ConfigureTrolleyButton();
    SetObjectActive(window, false);
    SetObjectActive(buttonsPanelContainer, true);

    const auto point = ReadActiveTutorial(dependencyContainerSO);
    // No building hint while a task is in progress, since the building button is greyed then.
    const bool buildingPoint = point && point->PointClass == TechnologyClass::Building && !TaskInProgress();
    // Comes after ConfigureTaskUI, which hides this same marker when it shows a running task.
    SetObjectActive(buildingTutorial, buildingPoint);
    if (buildingPoint && buildingTutorialText) buildingTutorialText->text = point->PanelDescription;

    if (point && point->PointClass == TechnologyClass::Skill) {
        // The level after the point's own: the marker leads on to what the list offers next.
        const Recipe* next = recipeStorageSO ? recipeStorageSO->GetNextLevelRecipe(point->PointTechnology) : nullptr;
        // Hidden when there is no next level, when either storage is missing, or when the player
        // can't get the skill yet.
        SetObjectActive(skillTutorial, next && playerStorageSO && ThePlayer().CanGetSkill(*next));
        if (skillTutorialText) skillTutorialText->text = point->PanelDescription;
    } else {
        // Also reached with no active point, so a hint from an earlier point does not linger.
        SetObjectActive(skillTutorial, false);
    }
    SetObjectActive(topPanelContainer, true);
}

// ---- helpers ------------------------------------------------------------------------------------

Player& GamePanelController::ThePlayer() const { return playerStorageSO->ConcretePlayer(); }

// Null without a container, so callers check the result before using it.
TaskSystem* GamePanelController::Tasks() const {
    return dependencyContainerSO ? dependencyContainerSO->GlobalTaskSystem() : nullptr;
}

// A missing task system counts as no task, which leaves the building button usable.
bool GamePanelController::TaskInProgress() const {
    const TaskSystem* tasks = Tasks();
    return tasks && !tasks->IsTaskComplite();
}

}  // namespace hl::game
