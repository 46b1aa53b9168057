#pragma once
// InjuredController: the living half of one survivor. The world controller creates the object
// from the survivor template and binds the survivor record with Init; from then on, every frame,
// the survivor runs its state machine (its graph: data/survivors/survivor_graph.json), advances
// its freezing clock and turns its overhead display to the camera. The record is kept up to date
// as the survivor works, so a save always holds the survivor as it was last seen.
//
// The code is split by concern across files of this one class:
//   InjuredController.cpp         life cycle, frame step, freezing and warming, taking in, sub-tasks
//   InjuredControllerWalking.cpp  walking through the navigation agent and obstacle
//   InjuredControllerWork.cpp     classifying the sub-task, choosing targets, starting work
//   InjuredControllerStrokes.cpp  strokes and ends of work cycles (animation callbacks)
//   InjuredControllerDisplay.cpp  overhead display, progress panel, tool and backpack views
//
// Operations whose names begin with Try or Deliver, and GoToWarm, test their own conditions on
// every call and do nothing unless all hold, so the graph may run them every frame.
//
// Units: world units, seconds. "Close" means strictly nearer than stoppingDistance to the
// current target point, or stalled within crowdedArrival of it (see WatchArrival). Main thread
// only.
#include <memory>
#include "game/survivors/SurvivorNavLink.h"

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenHandle.h"
#include "game/core/Types.h"
#include "game/survivors/InjuredControllerParts.h"
#include "game/survivors/InjuredWorkReceiver.h"

namespace hl {
class Button;
class Image;
class RectTransform;
class MeshRenderer;
class Renderer;
class Text;
class Transform;
}  // namespace hl

namespace hl::game {

class BuildingController;
class DependencyContainer;
class GameBaseParameters;
class GameStorage;
class Injured;
class InjuredStorage;
class Player;
class PlayerStorage;
class ResourceController;
class ResourceStorage;
class UnitState;
class UnitStateGraph;
class UnitTask;

class InjuredController : public InjuredWorkReceiver, public hl::TapReceiver {
public:
    // A newcomer was taken in (by its body or by a button of its panel, once either way): the
    // world position of its feet, for the camp's cheer.
    static inline hl::Event<Vec3> TakenInAction;

    // ---- set on the template ----------------------------------------------------------------
    InjuredStorage* injuredStorageSO = nullptr;  // the look of each survivor type
    DependencyContainer* dependencyContainerSO = nullptr;
    GameStorage* gameStorageSO = nullptr;
    PlayerStorage* playerStorageSO = nullptr;
    ResourceStorage* resourceStorageSO = nullptr;
    Ref<Renderer> injuredRenderer;  // the body, dressed by Init in the look of the survivor's type
    Ref<MeshRenderer> injuredHat;   // on the head; takes the look's hat (none: bare-headed)
    Ref<Transform> injuredBuild;    // scaled by the look's build; the figure and all it carries
    // Parts on the survivor object, reached through the interfaces of InjuredControllerParts.h.
    Ref<Component> animController;  // SurvivorAnimationDriver
    Ref<Component> itemSelector;    // SurvivorToolDisplay
    Ref<Component> navAgent;        // SurvivorNavAgent; enabled while walking
    Ref<Component> obstacle;        // enabled while standing
    Ref<Component> backpack;        // SurvivorBackpackDisplay
    float injuredBaseSpeed = 5.0f;  // world units per second before the move-speed bonus
    float stoppingDistance = 0.2f;  // world units
    // The state graph; its start state becomes currentState when the component is created.
    UnitStateGraph* stateGraph = nullptr;
    // The overhead display: `injuredUI` holds a canvas of its own (under the camp's interface), and
    // `displayAnchor`, the rectangle its panels hang from, is placed every frame at the screen
    // point where injuredUI's world position is seen, so the display follows the survivor.
    Ref<Transform> injuredUI;
    Ref<RectTransform> displayAnchor;
    Ref<Transform> snowflake;
    Ref<Transform> infoPanel;
    Ref<Transform> progressPanel;
    Ref<Image> progressFill;
    Ref<Text> progressText;
    Ref<Button> infoOk;
    Ref<Button> smallOk;
    float newTaskTime = 0.5f;  // least taskTimer before a new sub-task may be requested

    template <class V>
    void Fields(V& v) {
        v("injuredStorageSO", injuredStorageSO);
        v("dependencyContainerSO", dependencyContainerSO);
        v("gameStorageSO", gameStorageSO);
        v("playerStorageSO", playerStorageSO);
        v("resourceStorageSO", resourceStorageSO);
        v("injuredRenderer", injuredRenderer);
        v("injuredHat", injuredHat);
        v("injuredBuild", injuredBuild);
        v("animController", animController);
        v("itemSelector", itemSelector);
        v("navAgent", navAgent);
        v("obstacle", obstacle);
        v("backpack", backpack);
        v("injuredBaseSpeed", injuredBaseSpeed);
        v("stoppingDistance", stoppingDistance);
        v("stateGraph", stateGraph);
        v("injuredUI", injuredUI);
        v("displayAnchor", displayAnchor);
        v("snowflake", snowflake);
        v("infoPanel", infoPanel);
        v("progressPanel", progressPanel);
        v("progressFill", progressFill);
        v("progressText", progressText);
        v("infoOk", infoOk);
        v("smallOk", smallOk);
        v("newTaskTime", newTaskTime);
    }

    // ---- state machine ------------------------------------------------------------------------
    // The state run this frame, and the marker state meaning "stay" (compared by identity).
    // Both come from stateGraph when the component is created unless already set.
    const UnitState* currentState = nullptr;
    const UnitState* remainState = nullptr;
    void TransitionToState(const UnitState* nextState);

    // ---- run-time state (read by tests and the debug view) -----------------------------------
    Vec3 currentTarget{0, 0, 0};  // zero = no target
    float freezTimer = 0.0f;
    ResourceType currentResType = ResourceType::None;
    ToolType currentTool = ToolType::None;
    Ref<BuildingController> currentTargetBuilding;
    Ref<ResourceController> currentTargetRersource;
    float taskTimer = 0.0f;
    Ref<Transform> targetTransform;
    bool isLoading = false;
    Ref<Transform> hearth;
    SoundType instrumentSound = SoundType::None;
    bool canShowUI = true;
    // Work stage: 1 after hunting or smelting starts, 2 after forging starts; an iron or detail
    // sub-task classified again keeps the stage its load has reached (see StartsFromOre).
    int position = 0;
    // Units reserved at currentTargetRersource and not yet taken; given back if the survivor
    // leaves the camp holding them.
    int nodeReserved = 0;
    // A survivor that has come within crowdedArrival of its target and then made no headway for
    // blockedSeconds counts as arrived: someone standing on the spot (an obstacle) would
    // otherwise keep it short of stoppingDistance for good. World units, seconds.
    float crowdedArrival = 2.0f;
    float blockedSeconds = 1.0f;
    // A walker that has moved less than wedgedDistance for wedgedSeconds, still short of its
    // target, is wedged (standing survivors and a wall leave local avoidance no way out): it
    // walks through the others until it has come clearDistance away from where it stuck.
    float wedgedSeconds = 2.0f;
    float wedgedDistance = 0.5f;
    float clearDistance = 2.5f;
    // A target object that moves (an animal about its patch) is followed: once it has gone more
    // than followDistance (world units) from where the walk was aimed, the walk aims at it again.
    float followDistance = 0.5f;

    InjuredController();
    ~InjuredController() override;

    // Binds the survivor record (shared with the player record, which owns the list).
    void Init(std::shared_ptr<Injured> injured);
    Injured& ConcreteInjured() const { return *concreteInjured_; }

    // ---- life cycle, freezing and warming (InjuredController.cpp) ----------------------------
    void GoToWarm();
    void TrySartWarm();
    bool NeedToWarm();
    bool IsWarmed();
    bool HaveTask();
    void ActivateInjured();
    void TaskCompliteReaction(TechnologyType type);
    void SwitchOffUI();
    void SwitchOnUI();
    void RemoveInjuredReaction();
    // Backpack size in size units: BackPackStartingSize + Backpack level * BackPackAdditionalSize.
    int BackpackSize() const;

    // ---- walking (InjuredControllerWalking.cpp) -----------------------------------------------
    void Move();
    // Called every frame step: notices a walk that has stalled just short of its target.
    void WatchArrival(float dt);
    void WatchWedged(float dt, bool walking);
    // This survivor's own standing place around the target object (see spotOffset_).
    Vec3 OwnSpotOffset(float innerRadius, float outerRadius) const;
    bool CanReach() const;
    void CorrectTarget();

    // ---- work (InjuredControllerWork.cpp) -----------------------------------------------------
    bool IsConstructionTask();
    bool IsSimpleTask();
    bool IsDetailTask();
    bool IsIronTask();
    bool IsHuntingTask();
    bool CanDeliverResource() const;
    bool CanDeliverIron() const;
    bool HaveResourcesOnMap() const;
    bool CanSmeltResource() const;
    bool CanProcessingResource() const;
    bool CanStartUnloading() const;
    bool IsUnloaded() const;
    bool IsTaskCoplite() const;
    void SelectResource();
    void SelectHuntingTarget();
    void DeliverToUnload();
    void DeliverToSmelter();
    void DeliverToProcessing();
    void TryStartUnloading();
    void TryStartSmelting();
    void TryStartProcessing();
    void EnterToDeffaultState();
    void TryStartConstruction();
    void TryWait();
    void TryStartCollect();
    void TryStartHunt();

    // ---- animation callbacks (InjuredControllerStrokes.cpp) ----------------------------------
    // At the stroke of every work animation cycle.
    void Raise() override;
    // At the end of every work animation cycle.
    void FinishOperation() override;

    // A tap on the survivor's body takes it in.
    void OnTapped(const hl::RayHit& hit) override;

    void OnCreated() override;
    void OnEnabled() override;
    void OnFirstUpdate() override;
    void OnUpdate() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    // life cycle
    void TryToTakeTask();
    void Freezing();
    void PrepareButtons();
    // work
    void SelectBuilding(TechnologyType type);
    void SelectRightItem(InjuredTarget target);
    void ReserveAtNode(ResourceController& node, ResourceType type);
    void DropNodeTarget();
    // Saves the position, sets the state, faces the target and starts the work animation with
    // any pending finish cleared.
    void BeginWork(InjuredState state);
    void FaceTarget();
    bool IsClose() const;
    // Near enough the hearth for its freezing steps to warm it.
    bool WithinWarmReach() const;
    void EndSubTask();
    // Iron and details both begin as ore: true, and the survivor set to gather ore, when the
    // sub-task wants `product`.
    bool StartsFromOre(ResourceType product);
    // Smelting (stage 0 -> 1) and forging (1 -> 2) begin alike: the load becomes `product`,
    // counted again from 0 as the strokes turn it. False when the stage cannot begin.
    bool BeginStage(InjuredState state, int fromPosition, ResourceType product);
    void ReleaseSubTask();
    void ResumeInterruptedUnloading();
    // display
    void Smelting();
    void Forging();
    void RunProgress(float duration);
    void ShowBackpack();
    void SetShown(const Ref<Transform>& part, bool shown);
    bool Shown(const Ref<Transform>& part) const;
    void TurnDisplay();
    void DressInLook();
    // The newcomer's own look coming through its frost as it is taken in.
    void PopIntoLook();

    // state and helpers
    UnitTask* Task() const;
    InjuredState State() const;
    void SetState(InjuredState state);
    Player* ThePlayer() const;
    const GameBaseParameters& Parameters() const;
    int Level(TechnologyType type) const;
    SurvivorAnimationDriver* Anim() const;
    SurvivorNavAgent* Agent() const;
    void PlaySound(SoundType sound) const;
    void SubscribeRecord();
    void UnsubscribeRecord();

    std::shared_ptr<Injured> concreteInjured_;
    Injured* subscribedRecord_ = nullptr;
    // Arrival watch (WatchArrival): the target watched, the nearest distance reached so far, the
    // time since it last improved, and whether the walk has stalled within crowdedArrival.
    Vec3 watchedTarget_{0, 0, 0};
    float nearestToTarget_ = 0.0f;
    float sinceNearer_ = 0.0f;
    bool stalledNearTarget_ = false;
    // Wedge watch (WatchWedged): where the walker last was when it made headway, for how long it
    // has not, and whether it walks through the others now.
    Vec3 wedgeAnchor_{0, 0, 0};
    float sinceMoved_ = 0.0f;
    bool passingThrough_ = false;
    // Offset from the target object's position to the spot this survivor heads for: its own place
    // around the hearth or a site, so survivors standing there do not pile up on one point.
    Vec3 spotOffset_{0, 0, 0};
    // Where the target object stood when the walk was last aimed at it (CorrectTarget).
    Vec3 aimedAt_{0, 0, 0};
    Ref<Component> mainCam_;
    // What the overhead display was last placed for: unchanged, it stands where it should.
    struct DisplayPlacement {
        Vec3 uiPosition{0, 0, 0};
        Quat holderRotation = IdentityQuat();
        Vec3 cameraPosition{0, 0, 0};
        Quat cameraRotation = IdentityQuat();
        float cameraSize = 0;
        Vec2 screen{0, 0};
        bool known = false;
        bool operator==(const DisplayPlacement&) const = default;
    };
    DisplayPlacement displayPlacedFor_;
    mutable SurvivorNavLink navLink_;  // speaks for an engine navigation agent in `navAgent`
    // What Agent() last found in `navAgent`, and for which component: a walker asks several times a
    // frame, and telling the agent's kind apart is a cast through a deep class tree. The kept Ref
    // goes null with its target, so a new component at the same address is looked at afresh.
    mutable Ref<Component> agentLookedAt_;
    mutable SurvivorNavAgent* ownAgentFound_ = nullptr;  // null: the engine's agent, through navLink_
    // The same for Anim(): the animation driver in `animController`, asked every frame too.
    mutable Ref<Component> animLookedAt_;
    mutable SurvivorAnimationDriver* animFound_ = nullptr;
    hl::TweenHandle progressTween_;
    hl::TweenHandle takeInPop_;
    Vec3 popRestScale_{1, 1, 1};
    hl::TweenHandle progressCounter_;
};

}  // namespace hl::game
