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
    if (!MarkerAnchor(point->WorldDescriptionPlace)) return;
    bubbleBuilding_ = point->WorldDescriptionPlace;
    if (infoTutorText) infoTutorText->text = point->WorldDescription;
    SetObjectActive(infoTransform, true);
    PlaceBubble(bubbleBuilding_);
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
    HideSiteArrow();
    SetObjectActive(makeTrolleyButton, false);
    SetObjectActive(infoTutorialContainer, false);
    SetObjectActive(panelContainer, true);
}

void GamePanelController::ShowJoyReaction() { ShowSimulatedJoyReaction(); }

}  // namespace hl::game
