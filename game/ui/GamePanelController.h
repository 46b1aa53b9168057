#pragma once
// The in-game panel: the warehouse counters of the top bar, the two buttons that open the
// building list and the skill list (each a scrolled list of cards with a close button), the
// progress marker above the building of the current global task, the trolley button and the
// tutorial's markers.
//
// It changes game state only through the trolley button; the cards start every other task. Its
// visible state is the activity of its containers, with two flags: canShowBuildingPanel (the
// marker may show: false while a list is open and after Hide) and canShow (false while the
// developer keys hide the interface; refreshes and the button markers then do nothing).
//
// Life cycle: created -> hides the markers, empties the bar, registers as the Game panel and
// collects its cards once (cards added later are not refreshed); enabled -> installs its button
// handlers and listens to the task, flow, tutorial and developer events; disabled -> stops
// listening.
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/tasks/Recipe.h"
#include "game/tasks/Technology.h"
#include "game/ui/DisabledReason.h"
#include "game/ui/ResourceViewer.h"
#include "game/ui/SimplePanel.h"
#include "game/ui/SkillViewer.h"
#include "game/ui/TechViewer.h"
#include "game/ui/WHViewer.h"

namespace hl::game {

class DependencyContainer;
class Player;
class PlayerStorage;
class RecipeStorage;
class TaskSystem;
struct ActiveTutorialPoint;

class GamePanelController : public SimplePanel, public ExplainsDisabledWidgets {
public:
    // The marker floats this high above a building, and rises this much more per world stage as
    // the buildings grow: just over the site, so it reads as the site's.
    static constexpr float kMarkerHeight = 2.5f;
    static constexpr float kMarkerRisePerStage = 0.3f;
    // Markers and the bubble keep this far inside the screen's edges, of its shorter side.
    static constexpr float kMarkerMargin = 0.02f;
    // The screen rectangle of what shows below `root` (its active descendants' images and texts),
    // or empty.
    static ScreenRect ShownPart(const RectTransform& root);
    // The same, given the root's own layout.
    static ScreenRect ShownPart(const RectTransform& root, const RectLayout& rootLayout);
    static constexpr float kProgressTweenSeconds = 0.2f;

    GamePanelController() : SimplePanel(game::UIPanelType::Game) {}

    template <class V>
    void Fields(V& v) {
        SimplePanel::Fields(v);
        v("dependencyContainerSO", dependencyContainerSO);
        v("playerStorageSO", playerStorageSO);
        v("recipeStorageSO", recipeStorageSO);
        v("topPanelContainer", topPanelContainer);
        v("buttonsPanelContainer", buttonsPanelContainer);
        v("buildingButton", buildingButton);
        v("humanButton", humanButton);
        v("buildingPanelContainer", buildingPanelContainer);
        v("buildingTechContainer", buildingTechContainer);
        v("closeBuildingPanelButton", closeBuildingPanelButton);
        v("buildingScroll", buildingScroll);
        v("humanPanelContainer", humanPanelContainer);
        v("humanTechContainer", humanTechContainer);
        v("closeHumanPanelButton", closeHumanPanelButton);
        v("humanScroll", humanScroll);
        v("buildingProgressContainer", buildingProgressContainer);
        v("progressContainer", progressContainer);
        v("progressSlider", progressSlider);
        v("resourcesContainer", resourcesContainer);
        v("buildingResViewers", buildingResViewers);
        v("makeTrolleyButton", makeTrolleyButton);
        v("trolleyResViewers", trolleyResViewers);
        v("buildingTutorial", buildingTutorial);
        v("buildingTutorialText", buildingTutorialText);
        v("skillTutorial", skillTutorial);
        v("skillTutorialText", skillTutorialText);
        v("skillBlocker", skillBlocker);
        v("infoTutorialContainer", infoTutorialContainer);
        v("infoTransform", infoTransform);
        v("infoTutorText", infoTutorText);
        v("siteArrow", siteArrow);
        v("siteArrowImage", siteArrowImage);
        v("siteArrowButton", siteArrowButton);
        v("infoTail", infoTail);
    }

    // IInterfacePanel
    void Show() override { ConfigurePannel(); }
    // The building-list button waits for the building under way; the skill-list button for
    // `skillBlocker`.
    DisabledReason WhyDisabled(const GameObject& widget) const override;
    void Hide() override;

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    // Markers and the bubble follow their buildings while the player moves the view.
    void OnUpdate() override;

    // Refreshes the progress marker and the visibility of the tutorial's bubble.
    void ConfigureTaskUI();

    DependencyContainer* dependencyContainerSO = nullptr;
    PlayerStorage* playerStorageSO = nullptr;
    RecipeStorage* recipeStorageSO = nullptr;
    Ref<GameObject> topPanelContainer;
    Ref<GameObject> buttonsPanelContainer;
    Ref<Button> buildingButton;
    Ref<Button> humanButton;
    Ref<GameObject> buildingPanelContainer;
    Ref<RectTransform> buildingTechContainer;
    Ref<Button> closeBuildingPanelButton;
    Ref<ScrollView> buildingScroll;
    Ref<GameObject> humanPanelContainer;
    Ref<RectTransform> humanTechContainer;
    Ref<Button> closeHumanPanelButton;
    Ref<ScrollView> humanScroll;
    Ref<RectTransform> buildingProgressContainer;
    Ref<GameObject> progressContainer;
    Ref<Slider> progressSlider;
    Ref<GameObject> resourcesContainer;
    std::vector<Ref<ResourceViewer>> buildingResViewers;
    Ref<Button> makeTrolleyButton;
    std::vector<Ref<ResourceViewer>> trolleyResViewers;
    Ref<RectTransform> buildingTutorial;
    Ref<Text> buildingTutorialText;
    Ref<RectTransform> skillTutorial;
    Ref<Text> skillTutorialText;
    // The skill list opens once the player has this; a blocker of type None blocks nothing.
    Technology skillBlocker;
    Ref<RectTransform> infoTutorialContainer;
    Ref<GameObject> infoTransform;
    Ref<Text> infoTutorText;
    // While the task's site lies off the screen, an arrow at the edge points at it (and a tap on it
    // glides the view there); the progress marker then sits beside the arrow.
    Ref<RectTransform> siteArrow;
    Ref<Image> siteArrowImage;
    Ref<Button> siteArrowButton;
    // The bubble's pointer: a stem from the bubble's edge towards the building it names, laid out
    // with its pivot on the bubble's edge and its height the gap it spans.
    Ref<RectTransform> infoTail;

    bool canShowBuildingPanel = false;
    bool canShow = true;

    // Collected when the panel is created, in hierarchy order.
    const std::vector<Ref<TechViewer>>& BuildTechViewers() const { return buildTechViewers_; }
    const std::vector<Ref<SkillViewer>>& HumanTechViewers() const { return humanTechViewers_; }
    const std::vector<Ref<WHViewer>>& WhViewers() const { return whViewers_; }

private:
    struct List {
        Ref<GameObject>& window;
        Ref<RectTransform>& content;
        Ref<ScrollView>& scroll;
    };

    void PrepareButtons();
    void ConfigurePannel();
    void ConfigureTrolleyButton();
    void OpenBuildingList();
    void OpenHumanList();
    void OpenList(List list, const std::function<void()>& refreshCards);
    void CloseList(Ref<GameObject>& window);
    void MakeTrolley(const Recipe& recipe);
    void ShowConstructionProgress(float value, float seconds);

    void ShowBuildingTutorial();
    void ShowSkillTutorial();
    void ShowPrevTutorInfo(Vec3 position);
    void SwitchOffUIReaction();
    void SwitchOnUIReaction();
    void ShowSimulatedJoyReaction();
    void ShowJoyReaction();

    Player& ThePlayer() const;
    TaskSystem* Tasks() const;
    bool TaskInProgress() const;
    // ---- placing the markers (GamePanelMarkers.cpp) ----
    // The screen point over the registered building of `type` at the markers' height; none
    // without such a building or a camera.
    std::optional<Vec2> MarkerAnchor(TechnologyType type) const;
    // Places `rect` over the registered building of `type`, as the main camera sees it now, then
    // moves it the least it takes for what shows of it to lie within the marker bounds; false when
    // there is no such building or no camera (the caller keeps it hidden).
    bool PlaceAboveBuilding(RectTransform& rect, TechnologyType type) const;
    // The same, from the building's screen point `anchor` and the marker bounds already worked out.
    void PlaceAbove(RectTransform& rect, Vec2 anchor, const ScreenRect& bounds) const;
    // The progress marker over the task's site, or, while the site is off the screen, the arrow
    // at the edge towards it with the marker beside it.
    void PlaceSiteMarker(TechnologyType type);
    void HideSiteArrow();
    void RevealSite();
    // The shown counters of the progress marker, side by side in the middle of its row, so the
    // row's middle (the point over the site) is theirs.
    void CentreShownCounters();
    // The bubble over the building it names, moved off it and into the screen, its pointer
    // reaching across the gap; false when there is no such building (it keeps its last place).
    bool PlaceBubble(TechnologyType type);
    void KeepBubbleOnScreen();
    void PointBubbleTail();
    // The screen between the top bar and the bottom buttons, pixels: where markers, the arrow and
    // the bubble may lie.
    ScreenRect MarkerBounds() const;
    float MarkerMargin() const;
    // The screen rectangle a building covers (its collider's box), or empty without one.
    ScreenRect BuildingOnScreen(TechnologyType type) const;
    TechnologyType bubbleBuilding_ = TechnologyType::None;
    TechnologyType arrowBuilding_ = TechnologyType::None;

    std::vector<Ref<TechViewer>> buildTechViewers_;
    std::vector<Ref<SkillViewer>> humanTechViewers_;
    std::vector<Ref<WHViewer>> whViewers_;
    TweenHandle progressTween_;
};

}  // namespace hl::game
