#include "game/ui/GamePanelController.h"

#include <algorithm>

#include <cstddef>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiTweens.h"
#include "game/core/DependencyContainer.h"
#include "game/core/GameEvents.h"
#include "game/player/PlayerStorage.h"
#include "game/tasks/RecipeStorage.h"
#include "game/tasks/TaskSystem.h"
#include "game/tools/VideoMaker.h"
#include "game/ui/ActiveTutorial.h"
#include "game/ui/ButtonFeedback.h"
#include "game/ui/TutorialSystem.h"
#include "game/ui/WidgetActivity.h"
#include "game/world/BuildingController.h"

namespace hl::game {
namespace {

template <class T>
std::vector<Ref<T>> CardsBelow(const Ref<RectTransform>& container) {
    std::vector<Ref<T>> cards;
    if (!container) return cards;
    for (T* card : container->gameObject().GetComponentsInChildren<T>(true)) cards.emplace_back(card);
    return cards;
}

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
    ShowConstructionProgress(0.0f, 0.0f);
    SetObjectActive(buildingProgressContainer, false);
    Init();
    buildTechViewers_ = CardsBelow<TechViewer>(buildingTechContainer);
    humanTechViewers_ = CardsBelow<SkillViewer>(humanTechContainer);
    whViewers_ = CardsBelow<WHViewer>(topPanelContainer);
}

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
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(std::move(handler));
    };
    prepare(buildingButton, [this] { OpenBuildingList(); });
    prepare(humanButton, [this] { OpenHumanList(); });
    prepare(closeBuildingPanelButton, [this] { CloseList(buildingPanelContainer); });
    prepare(closeHumanPanelButton, [this] { CloseList(humanPanelContainer); });
}

void GamePanelController::Hide() {
    canShowBuildingPanel = false;
    SetObjectActive(panelContainer, false);
}

// ---- refreshes --------------------------------------------------------------------------------

void GamePanelController::ConfigurePannel() {
    if (!canShow) return;
    if (humanButton)
        humanButton->interactable = skillBlocker.TechnologyType() == TechnologyType::None ||
                                    (playerStorageSO && ThePlayer().HaveTechnology(skillBlocker));
    canShowBuildingPanel = true;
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

void GamePanelController::ConfigureTaskUI() {
    if (!canShow) return;
    if (const auto point = ReadActiveTutorial(dependencyContainerSO))
        SetObjectActive(infoTutorialContainer, point->NeedShowWorldInfo);

    const TaskSystem* tasks = Tasks();
    const GameTask* task = tasks ? tasks->GetGlobalTask() : nullptr;
    const bool inProgress = task && task->GetTaskStatus() == TaskStatus::InProgress;
    if (!canShowBuildingPanel || !inProgress || !buildingProgressContainer ||
        !PlaceAboveBuilding(*buildingProgressContainer, task->ProductionPlace())) {
        // With no building of the task's type to hang it on, the marker stays hidden.
        SetObjectActive(buildingProgressContainer, false);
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
        ShowConstructionProgress(built, kProgressTweenSeconds);
    } else {
        SetObjectActive(progressContainer, false);
        SetObjectActive(resourcesContainer, true);
        const auto& needed = task->NecessaryResources();
        const auto& delivered = task->DeliveredResources();
        for (std::size_t i = 0; i < buildingResViewers.size(); ++i) {
            ResourceViewer* counter = buildingResViewers[i].Get();
            if (!counter) continue;
            if (i < needed.size())
                counter->ShowRersource(needed[i].ResourceType(), needed[i].ResourceCount(),
                                       i < delivered.size() ? delivered[i].ResourceCount() : 0);
            else
                counter->HideResource();
        }
    }
    // Placed again now the counters in use show, so those are what is kept on the screen.
    PlaceAboveBuilding(*buildingProgressContainer, task->ProductionPlace());
    SetObjectActive(buildingTutorial, false);
}

void GamePanelController::ShowConstructionProgress(float value, float seconds) {
    if (!progressSlider) return;
    // A bar still moving towards an older value must not overwrite this one.
    progressTween_.Kill();
    auto* tweens = seconds > 0 ? scene().GetService<TweenManager>() : nullptr;
    if (tweens) progressTween_ = SliderValueTo(*tweens, *progressSlider, value, seconds);
    else progressSlider->SetValue(value);
}

bool GamePanelController::PlaceAboveBuilding(RectTransform& rect, TechnologyType type) const {
    if (!dependencyContainerSO || !playerStorageSO) return false;
    const BuildingController* building = dependencyContainerSO->GetBuilding(type);
    const auto* camera = dynamic_cast<const Camera*>(dependencyContainerSO->GetCamera());
    if (!building || !camera) return false;
    const Vec3 anchor = building->gameObject().transform().Position() + kUp * kMarkerHeight +
                        kUp * (static_cast<float>(ThePlayer().WorldEtap()) * kMarkerRisePerStage);
    const Vec3 screen = camera->WorldToScreenPoint(anchor);
    rect.SetScreenPosition({screen.x, screen.y});
    // A building near an edge or under the top bar still shows its marker, as near it as fits. What
    // must fit is what shows (the counters in use), not the whole row laid out for every counter.
    const ScreenRect shown = ShownPart(rect);
    if (shown.Empty()) return true;
    const Vec2 delta =
        ShiftWithin(shown, MarkerBounds(), kMarkerMargin * std::min(camera->ScreenSize().x, camera->ScreenSize().y));
    if (delta.x != 0.0f || delta.y != 0.0f) rect.SetScreenPosition(rect.ScreenPosition() + delta);
    return true;
}

ScreenRect GamePanelController::ShownPart(const RectTransform& root) {
    bool any = false;
    Vec2 lo{0, 0}, hi{0, 0};
    // Laid out top down, each object in the layout of the nearest rectangle above it: what
    // RectTransform::Layout works out from its parents, once per object instead of once per
    // object and parent (it runs every frame the marker shows).
    auto walk = [&](auto& self, const Transform& t, const RectLayout& parent) -> void {
        const GameObject& o = t.gameObject();
        if (!o.ActiveInHierarchy()) return;
        RectLayout layout = parent;
        const auto* r = o.GetComponent<RectTransform>();
        if (const Canvas* canvas = o.GetComponent<Canvas>()) layout = canvas->RootLayout();
        else if (r) layout = r->LayoutIn(parent);
        if (r && (o.GetComponent<Image>() || o.GetComponent<Text>())) {
            const ScreenRect sr = layout.Rect();
            lo = any ? glm::min(lo, sr.Min()) : sr.Min();
            hi = any ? glm::max(hi, sr.Max()) : sr.Max();
            any = true;
        }
        for (const Transform* child : t.Children()) self(self, *child, layout);
    };
    // Not the root's own image: it is the row's backing, laid out for every counter.
    const RectLayout rootLayout = root.Layout();
    for (const Transform* child : root.gameObject().transform().Children()) walk(walk, *child, rootLayout);
    return any ? ScreenRect::FromCorners(lo, hi) : ScreenRect{};
}

ScreenRect GamePanelController::MarkerBounds() const {
    const auto* camera = dependencyContainerSO ? dynamic_cast<const Camera*>(dependencyContainerSO->GetCamera()) : nullptr;
    if (!camera) return {};
    const Vec2 size = camera->ScreenSize();
    float top = 0;
    if (GameObject* bar = topPanelContainer.Get(); bar && bar->ActiveInHierarchy())
        if (const auto* rect = bar->GetComponent<RectTransform>()) top = std::clamp(rect->GetScreenRect().Max().y, 0.0f, size.y);
    return {0, top, size.x, size.y - top};
}

ScreenRect GamePanelController::BuildingOnScreen(TechnologyType type) const {
    const BuildingController* building = dependencyContainerSO ? dependencyContainerSO->GetBuilding(type) : nullptr;
    const auto* camera = dependencyContainerSO ? dynamic_cast<const Camera*>(dependencyContainerSO->GetCamera()) : nullptr;
    const auto* box = building ? building->gameObject().GetComponent<BoxCollider>() : nullptr;
    if (!camera || !box) return {};
    const glm::mat4 world = building->gameObject().transform().LocalToWorld();
    Vec2 lo{0, 0}, hi{0, 0};
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner = box->center + 0.5f * box->size * Vec3((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1);
        const Vec3 s = camera->WorldToScreenPoint(Vec3(world * glm::vec4(corner, 1.0f)));
        lo = i == 0 ? Vec2(s.x, s.y) : glm::min(lo, Vec2(s.x, s.y));
        hi = i == 0 ? Vec2(s.x, s.y) : glm::max(hi, Vec2(s.x, s.y));
    }
    return ScreenRect::FromCorners(lo, hi);
}

void GamePanelController::OnUpdate() {
    if (!canShow) return;
    const TaskSystem* tasks = Tasks();
    const GameTask* task = tasks ? tasks->GetGlobalTask() : nullptr;
    RectTransform* marker = buildingProgressContainer.Get();
    if (task && marker && marker->gameObject().ActiveInHierarchy()) PlaceAboveBuilding(*marker, task->ProductionPlace());
    GameObject* bubble = infoTransform.Get();
    if (bubble && bubble->ActiveInHierarchy() && infoTutorialContainer && bubbleBuilding_ != TechnologyType::None &&
        PlaceAboveBuilding(*infoTutorialContainer, bubbleBuilding_))
        KeepBubbleOnScreen();
}

// ---- the trolley --------------------------------------------------------------------------------

void GamePanelController::ConfigureTrolleyButton() {
    if (!makeTrolleyButton || !playerStorageSO || !recipeStorageSO) return;
    const Technology trolley = ThePlayer().GetPlayerTechnology(TechnologyType::Trolley);
    const Recipe* recipe = recipeStorageSO->GetNextLevelRecipe(trolley);  // read only: the button keeps its own copy
    if (!recipe) {
        SetObjectActive(makeTrolleyButton, false);
        return;
    }
    SetObjectActive(makeTrolleyButton, !TaskInProgress() && ThePlayer().HaveTechnology(recipe->NecessaryTechnology()));
    if (!makeTrolleyButton->gameObject().ActiveInHierarchy()) return;
    const auto& needs = recipe->NecessaryResorces();
    for (std::size_t i = 0; i < trolleyResViewers.size(); ++i) {
        ResourceViewer* counter = trolleyResViewers[i].Get();
        if (!counter) continue;
        if (i < needs.size()) counter->ShowRersource(needs[i]);
        else counter->HideResource();
    }
    makeTrolleyButton->onClick.RemoveAllListeners();
    makeTrolleyButton->onClick.AddListener([this, copy = *recipe] { MakeTrolley(copy); });
}

void GamePanelController::MakeTrolley(const Recipe& recipe) {
    ButtonBuzz();
    ClickSound();
    TaskSystem* tasks = Tasks();
    if (!tasks) return;
    tasks->SetNewTask(recipe);
    GameManagerEvents::SelectNewGlobalTask.Raise();
}

// ---- the lists ----------------------------------------------------------------------------------

void GamePanelController::OpenBuildingList() {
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
    canShowBuildingPanel = false;
    if (list.scroll) list.scroll->StopMovement();
    if (list.content) list.content->anchoredPosition = {0, 0};  // a list always opens at its start
    ConfigureTaskUI();
    // The cards refresh before the window shows, so it never shows a stale card.
    refreshCards();
    SetObjectActive(infoTutorialContainer, false);
    SetObjectActive(buttonsPanelContainer, false);
    SetObjectActive(list.window, true);
    SetObjectActive(makeTrolleyButton, false);
    SetObjectActive(topPanelContainer, false);
}

void GamePanelController::CloseList(Ref<GameObject>& window) {
    ClickSound();
    ButtonBuzz();
    canShowBuildingPanel = true;
    ConfigureTaskUI();
    ConfigureTrolleyButton();
    SetObjectActive(window, false);
    SetObjectActive(buttonsPanelContainer, true);

    const auto point = ReadActiveTutorial(dependencyContainerSO);
    const bool buildingPoint = point && point->PointClass == TechnologyClass::Building && !TaskInProgress();
    SetObjectActive(buildingTutorial, buildingPoint);
    if (buildingPoint && buildingTutorialText) buildingTutorialText->text = point->PanelDescription;

    if (point && point->PointClass == TechnologyClass::Skill) {
        // The level after the point's own: the marker leads on to what the list offers next.
        const Recipe* next = recipeStorageSO ? recipeStorageSO->GetNextLevelRecipe(point->PointTechnology) : nullptr;
        SetObjectActive(skillTutorial, next && playerStorageSO && ThePlayer().CanGetSkill(*next));
        if (skillTutorialText) skillTutorialText->text = point->PanelDescription;
    } else {
        SetObjectActive(skillTutorial, false);
    }
    SetObjectActive(topPanelContainer, true);
}

// ---- helpers ------------------------------------------------------------------------------------

Player& GamePanelController::ThePlayer() const { return playerStorageSO->ConcretePlayer(); }

TaskSystem* GamePanelController::Tasks() const {
    return dependencyContainerSO ? dependencyContainerSO->GlobalTaskSystem() : nullptr;
}

bool GamePanelController::TaskInProgress() const {
    const TaskSystem* tasks = Tasks();
    return tasks && !tasks->IsTaskComplite();
}

}  // namespace hl::game
