// The game panel's markers in the world: the progress marker over the task's site, the arrow at
// the screen's edge while that site is out of view, and the tutorial's bubble beside the building
// it names. All of them keep between the top bar and the bottom buttons, a little clear of the
// edges, and follow the player's camera every frame.
#include <algorithm>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenRect.h"
#include "engine/ui/Text.h"
#include "game/camera/PlayerCamera.h"
#include "game/core/DependencyContainer.h"
#include "game/dispatch/TaskSystem.h"
#include "game/player/PlayerStorage.h"
#include "game/ui/EdgeArrow.h"
#include "game/ui/GamePanelController.h"
#include "game/ui/WidgetActivity.h"
#include "game/world/BuildingController.h"

namespace hl::game {
namespace {

const Camera* MainCameraOf(const DependencyContainer* registry) {
    return registry ? dynamic_cast<const Camera*>(registry->GetCamera()) : nullptr;
}

float TopOf(const GameObject* widget, float fallback) {
    if (!widget || !widget->ActiveInHierarchy()) return fallback;
    const auto* rect = widget->GetComponent<RectTransform>();
    return rect ? std::min(fallback, rect->GetScreenRect().y) : fallback;
}

}  // namespace

std::optional<Vec2> GamePanelController::MarkerAnchor(TechnologyType type) const {
    if (!dependencyContainerSO || !playerStorageSO) return std::nullopt;
    const BuildingController* building = dependencyContainerSO->GetBuilding(type);
    const Camera* camera = MainCameraOf(dependencyContainerSO);
    if (!building || !camera) return std::nullopt;
    const Vec3 anchor = building->gameObject().transform().Position() + kUp * kMarkerHeight +
                        kUp * (static_cast<float>(ThePlayer().WorldEtap()) * kMarkerRisePerStage);
    const Vec3 screen = camera->WorldToScreenPoint(anchor);
    return Vec2(screen.x, screen.y);
}

bool GamePanelController::PlaceAboveBuilding(RectTransform& rect, TechnologyType type) const {
    const std::optional<Vec2> anchor = MarkerAnchor(type);
    if (!anchor) return false;
    PlaceAbove(rect, *anchor, MarkerBounds());
    return true;
}

void GamePanelController::PlaceAbove(RectTransform& rect, Vec2 anchor, const ScreenRect& bounds) const {
    // Moving the rectangle leaves the layout it sits in alone: worked out once, not per move.
    const RectLayout parent = rect.ParentLayout();
    rect.SetScreenPosition(anchor, parent);
    // A building near an edge or under the top bar still shows its marker, as near it as fits. What
    // must fit is what shows (the counters in use), not the whole row laid out for every counter.
    const ScreenRect shown = ShownPart(rect, rect.Layout(parent));
    if (shown.Empty()) return;
    const Vec2 delta = ShiftWithin(shown, bounds, MarkerMargin());
    if (delta.x != 0.0f || delta.y != 0.0f) rect.SetScreenPosition(rect.ScreenPosition(parent) + delta, parent);
}

void GamePanelController::PlaceSiteMarker(TechnologyType type) {
    RectTransform* marker = buildingProgressContainer.Get();
    const std::optional<Vec2> anchor = marker ? MarkerAnchor(type) : std::nullopt;
    if (!anchor) return HideSiteArrow();
    // The bars the bounds come from are neither the marker nor the arrow: placing those leaves them.
    const ScreenRect bounds = MarkerBounds();
    PlaceAbove(*marker, *anchor, bounds);
    RectTransform* arrow = siteArrow.Get();
    if (!arrow) return;
    // Off the screen is where the player cannot see the site: the middle of what it covers (or,
    // without a collider, the marker's point) lies outside the room between the bars.
    const ScreenRect site = BuildingOnScreen(type);
    const Vec2 target = site.Empty() ? *anchor : site.Center();
    if (bounds.Empty() || bounds.Contains(target)) return HideSiteArrow();

    arrowBuilding_ = type;
    SetObjectActive(siteArrow, true);
    const float margin = MarkerMargin();
    const RectLayout arrowParent = arrow->ParentLayout();
    const Vec2 size = arrow->Layout(arrowParent).Rect().Size();
    const EdgeArrow placed = PlaceEdgeArrow(bounds, target, size, margin);
    arrow->SetScreenPosition(placed.centre - size * (Vec2(0.5f, 0.5f) - arrow->pivot), arrowParent);
    if (Image* image = siteArrowImage.Get()) image->sprite = EdgeArrowSprite(placed.heading);

    // The marker's counters or bar right beside the arrow, on the screen's side of it, so the two
    // read as one sign: the way to the site and how far its work has come. The arrow is the
    // marker's sibling, so the marker's layout is still the one it was placed in.
    const RectLayout markerParent = marker->ParentLayout();
    const ScreenRect shown = ShownPart(*marker, marker->Layout(markerParent));
    if (shown.Empty()) return;
    const ScreenRect onArrow{placed.centre.x - shown.width * 0.5f, placed.centre.y - shown.height * 0.5f, shown.width,
                             shown.height};
    ScreenRect beside = BesideArrow(onArrow, placed, size, margin);
    const Vec2 within = ShiftWithin(beside, bounds, margin);
    beside.x += within.x;
    beside.y += within.y;
    const Vec2 delta = beside.Min() - shown.Min();
    if (delta.x != 0.0f || delta.y != 0.0f)
        marker->SetScreenPosition(marker->ScreenPosition(markerParent) + delta, markerParent);
}

void GamePanelController::HideSiteArrow() {
    SetObjectActive(siteArrow, false);
    arrowBuilding_ = TechnologyType::None;
}

// The arrow's tap: the camera rig that holds the main camera glides there, if the player may move
// it at all (not while it follows the train).
void GamePanelController::RevealSite() {
    const Camera* camera = MainCameraOf(dependencyContainerSO);
    const BuildingController* building =
        dependencyContainerSO && arrowBuilding_ != TechnologyType::None ? dependencyContainerSO->GetBuilding(arrowBuilding_)
                                                                        : nullptr;
    if (!camera || !building) return;
    for (const Transform* t = &camera->gameObject().transform(); t; t = t->Parent())
        if (auto* view = t->gameObject().GetComponent<PlayerCamera>()) {
            view->Reveal(building->gameObject().transform().Position());
            return;
        }
}

void GamePanelController::CentreShownCounters() {
    std::vector<RectTransform*> shown;
    for (const Ref<ResourceViewer>& counter : buildingResViewers)
        if (counter && counter->gameObject().ActiveSelf())
            if (auto* rect = counter->gameObject().GetComponent<RectTransform>()) shown.push_back(rect);
    if (shown.empty()) return;
    const Transform* parent = shown.front()->gameObject().transform().Parent();
    const RectTransform* row = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
    if (!row) return;
    // The gap the layout left between neighbours.
    float gap = 10.0f;
    if (buildingResViewers.size() >= 2 && buildingResViewers[0] && buildingResViewers[1]) {
        const auto* a = buildingResViewers[0]->gameObject().GetComponent<RectTransform>();
        const auto* b = buildingResViewers[1]->gameObject().GetComponent<RectTransform>();
        if (a && b) gap = std::max(0.0f, b->anchoredPosition.x - a->anchoredPosition.x - a->sizeDelta.x);
    }
    float total = -gap;
    for (const RectTransform* rect : shown) total += rect->sizeDelta.x + gap;
    float x = (row->RectSize().x - total) * 0.5f;
    for (RectTransform* rect : shown) {
        rect->anchoredPosition.x = x;
        x += rect->sizeDelta.x + gap;
    }
}

ScreenRect GamePanelController::ShownPart(const RectTransform& root) { return ShownPart(root, root.Layout()); }

ScreenRect GamePanelController::ShownPart(const RectTransform& root, const RectLayout& rootLayout) {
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
    for (const Transform* child : root.gameObject().transform().Children()) walk(walk, *child, rootLayout);
    return any ? ScreenRect::FromCorners(lo, hi) : ScreenRect{};
}

ScreenRect GamePanelController::MarkerBounds() const {
    const Camera* camera = MainCameraOf(dependencyContainerSO);
    if (!camera) return {};
    const Vec2 size = camera->ScreenSize();
    float top = 0;
    if (GameObject* bar = topPanelContainer.Get(); bar && bar->ActiveInHierarchy())
        if (const auto* rect = bar->GetComponent<RectTransform>()) top = std::clamp(rect->GetScreenRect().Max().y, 0.0f, size.y);
    // The list buttons' row spans the screen's width; the trolley button stands on the same line.
    float bottom = TopOf(buttonsPanelContainer.Get(), size.y);
    bottom = TopOf(makeTrolleyButton ? &makeTrolleyButton->gameObject() : nullptr, bottom);
    bottom = std::clamp(bottom, top, size.y);
    return {0, top, size.x, bottom - top};
}

float GamePanelController::MarkerMargin() const {
    const Camera* camera = MainCameraOf(dependencyContainerSO);
    return camera ? kMarkerMargin * std::min(camera->ScreenSize().x, camera->ScreenSize().y) : 0.0f;
}

ScreenRect GamePanelController::BuildingOnScreen(TechnologyType type) const {
    const BuildingController* building = dependencyContainerSO ? dependencyContainerSO->GetBuilding(type) : nullptr;
    const Camera* camera = MainCameraOf(dependencyContainerSO);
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
    if (task && marker && marker->gameObject().ActiveInHierarchy()) PlaceSiteMarker(task->ProductionPlace());
    else if (siteArrow && siteArrow->gameObject().ActiveSelf()) HideSiteArrow();
    GameObject* bubble = infoTransform.Get();
    if (bubble && bubble->ActiveInHierarchy() && bubbleBuilding_ != TechnologyType::None) PlaceBubble(bubbleBuilding_);
}

bool GamePanelController::PlaceBubble(TechnologyType type) {
    if (!infoTutorialContainer) return false;
    // The pointer is laid out from the bubble's final place; until then it must not count as
    // part of what has to fit on the screen.
    SetObjectActive(infoTail, false);
    if (!PlaceAboveBuilding(*infoTutorialContainer, type)) return false;
    KeepBubbleOnScreen();
    PointBubbleTail();
    return true;
}

// A bubble kept off its building may stand some way from it; the stem spans the gap from the
// bubble's edge nearest the building to just short of the building, over its middle as far as the
// bubble's width allows, so it is plain which building the words are about.
void GamePanelController::PointBubbleTail() {
    RectTransform* tail = infoTail.Get();
    const GameObject* content = infoTransform.Get();
    const auto* bubble = content ? content->GetComponent<RectTransform>() : nullptr;
    if (!tail || !bubble) return;
    const ScreenRect b = bubble->GetScreenRect();
    const ScreenRect target = BuildingOnScreen(bubbleBuilding_);
    if (target.Empty() || b.Empty()) return;
    const float margin = MarkerMargin();
    const bool above = b.Center().y < target.Center().y;
    const float from = above ? b.Max().y : b.y;
    const float to = above ? target.y - margin : target.Max().y + margin;
    const float gap = above ? to - from : from - to;
    const Vec2 scale = tail->Layout().scale;
    if (gap < 2.0f * margin || !(scale.y > 0)) return;
    // The stem stops short of the bubble's rounded corners.
    const float inset = std::min(b.width * 0.5f, 4.0f * margin);
    const float x = std::clamp(target.Center().x, b.x + inset, b.Max().x - inset);
    SetObjectActive(infoTail, true);
    tail->pivot = {0.5f, above ? 0.0f : 1.0f};
    tail->sizeDelta.y = gap / scale.y;
    tail->SetScreenPosition({x, from});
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

}  // namespace hl::game
