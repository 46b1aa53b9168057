// The game panel's answers to the tutorial's and the developer keys' events.
#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenRect.h"
#include "game/core/DependencyContainer.h"
#include "game/ui/ActiveTutorial.h"
#include "game/ui/GamePanelController.h"
#include "game/ui/WidgetActivity.h"

namespace hl::game {

void GamePanelController::ShowBuildingTutorial() {
    if (!canShow) return;
    const auto point = ReadActiveTutorial(dependencyContainerSO);
    if (!point) return;
    SetObjectActive(buildingTutorial, true);
    if (buildingTutorialText) buildingTutorialText->text = point->ButtonDescription;
}

void GamePanelController::ShowSkillTutorial() {
    if (!canShow) return;
    const auto point = ReadActiveTutorial(dependencyContainerSO);
    if (!point) return;
    SetObjectActive(infoTransform, false);
    SetObjectActive(skillTutorial, true);
    if (skillTutorialText) skillTutorialText->text = point->ButtonDescription;
}

// The payload is not used: the bubble hangs over the point's building like the progress marker,
// at the height the camp has grown to.
void GamePanelController::ShowPrevTutorInfo(Vec3) {
    const auto point = ReadActiveTutorial(dependencyContainerSO);
    if (!point || !infoTutorialContainer) return;
    if (!PlaceAboveBuilding(*infoTutorialContainer, point->WorldDescriptionPlace)) return;
    bubbleBuilding_ = point->WorldDescriptionPlace;
    if (infoTutorText) infoTutorText->text = point->WorldDescription;
    SetObjectActive(infoTransform, true);
    KeepBubbleOnScreen();
}

// The bubble names a building, so it must never hide it: it sits just above the building's
// rectangle on the screen, or just below where there is no room above (under the top bar), and
// then moves the least it takes to show whole, a little clear of the edges.
void GamePanelController::KeepBubbleOnScreen() {
    GameObject* bubble = infoTransform.Get();
    RectTransform* container = infoTutorialContainer.Get();
    const auto* camera = dependencyContainerSO ? dynamic_cast<const Camera*>(dependencyContainerSO->GetCamera()) : nullptr;
    if (!bubble || !container || !camera) return;
    const auto* rect = bubble->GetComponent<RectTransform>();
    if (!rect) return;
    const Vec2 size = camera->ScreenSize();
    const float margin = kMarkerMargin * std::min(size.x, size.y);
    const ScreenRect bounds = MarkerBounds();
    const ScreenRect target = BuildingOnScreen(bubbleBuilding_);
    ScreenRect shown = rect->GetScreenRect();
    Vec2 delta{0, 0};
    if (!target.Empty() && !Intersect(shown, target).Empty()) {
        const float above = target.y - margin - shown.Max().y;
        const float below = target.Max().y + margin - shown.y;
        delta.y = shown.y + above >= bounds.y + margin ? above : below;
    }
    shown.x += delta.x;
    shown.y += delta.y;
    // Sideways only along the screen, so a bubble kept beside its building stays off it.
    const Vec2 within = ShiftWithin(shown, bounds, margin);
    delta.x += within.x;
    if (target.Empty() || Intersect({shown.x, shown.y + within.y, shown.width, shown.height}, target).Empty())
        delta.y += within.y;
    if (delta.x != 0.0f || delta.y != 0.0f) container->SetScreenPosition(container->ScreenPosition() + delta);
}

void GamePanelController::SwitchOffUIReaction() {
    canShow = false;
    SetObjectActive(panelContainer, false);
}

void GamePanelController::SwitchOnUIReaction() {
    canShow = true;
    SetObjectActive(panelContainer, true);
}

// Leaves the panel root on, so whatever else it holds (an on-screen joystick) stays visible.
void GamePanelController::ShowSimulatedJoyReaction() {
    canShow = false;
    SetObjectActive(topPanelContainer, false);
    SetObjectActive(buttonsPanelContainer, false);
    SetObjectActive(buildingPanelContainer, false);
    SetObjectActive(humanPanelContainer, false);
    SetObjectActive(buildingProgressContainer, false);
    SetObjectActive(makeTrolleyButton, false);
    SetObjectActive(infoTutorialContainer, false);
    SetObjectActive(panelContainer, true);
}

void GamePanelController::ShowJoyReaction() { ShowSimulatedJoyReaction(); }

}  // namespace hl::game
