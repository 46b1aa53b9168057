// Life cycle, frame step, freezing and warming, taking a survivor in, and asking for sub-tasks.
#include "game/survivors/InjuredController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "game/audio/SoundManagerEvents.h"
#include "game/audio/VibrationController.h"
#include "game/core/DependencyContainer.h"
#include "game/core/GameStorage.h"
#include "game/dispatch/TaskSystem.h"
#include "game/player/Injured.h"
#include "game/player/PlayerStorage.h"
#include "game/survivors/InjuredControllerNodeWork.h"
#include "game/survivors/state/UnitState.h"
#include "game/survivors/state/UnitStateGraph.h"
#include "game/tasks/GameTask.h"
#include "game/tools/VideoMaker.h"
#include "game/world/BuildingController.h"
#include "game/world/ResourceController.h"

namespace hl::game {

// A blank record exists from the start and Init refuses a null one, so the helpers below can use
// `concreteInjured_` without checking it.
InjuredController::InjuredController() : concreteInjured_(std::make_shared<Injured>()) {}

InjuredController::~InjuredController() = default;

// ---- state machine ----------------------------------------------------------------------------

void InjuredController::TransitionToState(const UnitState* nextState) {
    // Identity, not equality: the remain state is one designated asset.
    if (nextState != remainState) currentState = nextState;
}

// ---- life cycle -------------------------------------------------------------------------------

void InjuredController::OnCreated() {
    // The graph only fills in what is still unset; a state assigned beforehand is kept.
    if (stateGraph) {
        if (!currentState) currentState = stateGraph->StartState();
        if (!remainState) remainState = stateGraph->RemainState();
    }
    PrepareButtons();
    if (Component* o = obstacle.Get()) o->SetEnabled(false);
    SetShown(snowflake, false);
    SetShown(progressPanel, false);
}

// Each static event subscribed here has its match in OnDisabled. Keep the two lists in step, or an
// event could call into a survivor that is gone.
void InjuredController::OnEnabled() {
    EnterToDeffaultState();
    GameTask::GameTaskComplite.Subscribe<&InjuredController::TaskCompliteReaction>(this);
    VideoMaker::SwitchOffInjuredUIAction.Subscribe<&InjuredController::SwitchOffUI>(this);
    VideoMaker::SwitchOffAllUIAction.Subscribe<&InjuredController::SwitchOffUI>(this);
    VideoMaker::SwitchOnInjuredUIAction.Subscribe<&InjuredController::SwitchOnUI>(this);
    VideoMaker::SwitchOnAllUIAction.Subscribe<&InjuredController::SwitchOnUI>(this);
}

void InjuredController::OnFirstUpdate() {
    if (dependencyContainerSO) mainCam_ = Ref<Component>(dependencyContainerSO->GetCamera());
}

void InjuredController::OnUpdate() {
    // Despite its name, this flag turns true at the end of Init, so no state, freezing or timer
    // step runs before the survivor has been given its record.
    if (!isLoading) return;
    if (currentState) currentState->UpdateState(*this);
    WatchArrival(scene().time().deltaTime);
    Freezing();
    taskTimer += scene().time().deltaTime;
    TurnDisplay();
}

void InjuredController::OnDisabled() {
    UnsubscribeRecord();
    GameTask::GameTaskComplite.Unsubscribe<&InjuredController::TaskCompliteReaction>(this);
    VideoMaker::SwitchOffInjuredUIAction.Unsubscribe<&InjuredController::SwitchOffUI>(this);
    VideoMaker::SwitchOffAllUIAction.Unsubscribe<&InjuredController::SwitchOffUI>(this);
    VideoMaker::SwitchOnInjuredUIAction.Unsubscribe<&InjuredController::SwitchOnUI>(this);
    VideoMaker::SwitchOnAllUIAction.Unsubscribe<&InjuredController::SwitchOnUI>(this);
    // The record outlives this component, and Init reads the position back from it to put the
    // survivor where it stood.
    concreteInjured_->SavePosition(transform().Position());
}

void InjuredController::OnDestroyed() { concreteInjured_->SavePosition(transform().Position()); }

void InjuredController::Init(std::shared_ptr<Injured> injured) {
    if (!injured) return;
    // Must come before the record is replaced: the subscription is tracked through a raw pointer,
    // and the assignment below may free the record it points to.
    UnsubscribeRecord();
    concreteInjured_ = std::move(injured);
    SubscribeRecord();
    ResumeInterruptedUnloading();
    ShowBackpack();
    // A position of exactly (0, 0, 0) counts as "never saved", and the survivor then stays where
    // it was placed.
    if (concreteInjured_->InjuredPosition() != Vec3(0, 0, 0)) transform().SetPosition(concreteInjured_->InjuredPosition());
    DressInLook();
    // A survivor restored while still waiting to be taken in may skip the walk to the hearth that
    // shows the panel, so the record decides it here.
    SetShown(infoPanel, canShowUI && !concreteInjured_->IsActive());
    taskTimer = 0;
    // Switched on after the position is set, so that navigation begins from the restored place.
    if (Component* agent = navAgent.Get()) agent->SetEnabled(true);
    isLoading = true;
}

namespace {

// Only a task still building the same site holds a sub-task's reservations and busy slot.
bool HoldsWorkOf(const GameTask* global, const UnitTask& task) {
    return global && global->GetTaskStatus() == TaskStatus::InProgress && global->ProductionPlace() == task.GetTaskTarget();
}

void GiveBackBusySlot(GameTask& global, const UnitTask& task) {
    // Only a sub-task of the Global class gives back a slot, and a count already at 0 stays there
    // instead of going negative.
    if (task.GetTaskClass() == UnitTaskClass::Global && global.BusySurvivors() > 0)
        global.SetBusySurvivors(global.BusySurvivors() - 1);
}

}  // namespace

void InjuredController::ResumeInterruptedUnloading() {
    UnitTask* task = Task();
    if (!task || task->GetTaskStatus() != TaskStatus::InProgress || State() != InjuredState::Unloading) return;
    // Saved part-way through unloading: what was put down is counted where it went, and a resumed
    // survivor starts its work over. Owing the whole sub-task again would send it to collect and
    // deliver those units a second time, beyond what the site or the warehouse was promised.
    int load = std::max(0, task->GetCollectedCount());
    // The need shrinks to what is still carried. For a sub-task of 10 with 6 already put down, 4
    // are left in the load, so the need becomes 4 and the sub-task stays in progress.
    task->SetNeedCount(load);
    if (load > 0) return;
    // Nothing is left to deliver, so the sub-task ends here and its busy slot, if the site still
    // counts it, is returned below.
    task->SetTaskStatus(TaskStatus::Complite);
    // The saved task, not the dispatcher's: survivors are placed while the player is still being
    // loaded, before the dispatcher has taken the saved task back.
    Player* player = ThePlayer();
    GameTask* global = player ? player->CurrentTask().get() : nullptr;
    if (HoldsWorkOf(global, *task)) GiveBackBusySlot(*global, *task);
}

void InjuredController::SubscribeRecord() {
    concreteInjured_->RemoveInjuredAction.Subscribe<&InjuredController::RemoveInjuredReaction>(this);
    // Remembers which record holds the subscription, so that UnsubscribeRecord reaches that one
    // whatever `concreteInjured_` points to by then.
    subscribedRecord_ = concreteInjured_.get();
}

void InjuredController::UnsubscribeRecord() {
    // Makes a repeated call harmless; both Init and OnDisabled come through here.
    if (!subscribedRecord_) return;
    subscribedRecord_->RemoveInjuredAction.Unsubscribe<&InjuredController::RemoveInjuredReaction>(this);
    subscribedRecord_ = nullptr;
}

void InjuredController::RemoveInjuredReaction() {
    // The record leaves the camp with whatever it was promised; hand that back first, or the
    // promised units would never be delivered nor offered to anyone else.
    ReleaseSubTask();
    scene().Destroy(&gameObject());
}

// Takes back the survivor's promises in turn: units reserved at a resource node, then units
// promised to the building site or space promised in the warehouse. A second call changes nothing,
// because the node count is then 0 and the sub-task is no longer in progress.
void InjuredController::ReleaseSubTask() {
    // The node may already have been destroyed; the count is cleared below in either case, so it
    // cannot be applied to a later node.
    if (ResourceController* node = currentTargetRersource.Get(); node && nodeReserved > 0)
        nodework::Release(*node, nodeReserved, ThePlayer());
    nodeReserved = 0;

    UnitTask* task = Task();
    if (!task || task->GetTaskStatus() != TaskStatus::InProgress) return;
    ResourceType type = task->NeedResources().ResourceType();
    // Units leave the load only while unloading, one per delivered unit.
    int undelivered = State() == InjuredState::Unloading ? task->GetCollectedCount() : task->NeedResources().ResourceCount();
    // For a sub-task of 5 units with 2 already unloaded, the load holds 3, so 3 are undelivered.
    // In any state other than unloading, all 5 are.
    undelivered = std::max(0, undelivered);

    if (task->GetTaskType() == UnitTaskType::DeliveryToConstruction) {
        TaskSystem* tasks = dependencyContainerSO ? dependencyContainerSO->GlobalTaskSystem() : nullptr;
        GameTask* global = tasks ? tasks->GetGlobalTask() : nullptr;
        if (HoldsWorkOf(global, *task)) {
            int reserved = 0;
            for (const ResourceUnit& unit : global->ReservedResources())
                if (unit.ResourceType() == type) reserved = unit.ResourceCount();
            // Never takes back more than the site has reserved for this resource: with 5
            // undelivered and 3 reserved, 3 are released. If the resource is not in the list,
            // `reserved` stays 0 and nothing is released.
            int give = std::min(undelivered, reserved);
            if (give > 0) global->ReservResource(type, -give);
            GiveBackBusySlot(*global, *task);
        }
    } else if (task->GetTaskType() == UnitTaskType::DeliveryToWarehouse) {
        if (Player* player = ThePlayer())
            if (PlayerWarehouse* wh = player->GetConcreteWareHouse(type); wh && undelivered > 0)
                wh->ReserveSpace(-undelivered);  // the promised space is free again
    }
    // None, not Complite: the work was abandoned. It also leaves the survivor free to ask again,
    // since TryToTakeTask only holds back while a sub-task is in progress.
    task->SetTaskStatus(TaskStatus::None);
}

// ---- freezing and warming ---------------------------------------------------------------------

void InjuredController::Freezing() {
    // Looks for the hearth on each frame until one is found, so a hearth that appears later is
    // picked up. Heat and cold, however, are applied only once per freezing interval.
    freezTimer += scene().time().deltaTime;
    if (!hearth && dependencyContainerSO)
        if (BuildingController* b = dependencyContainerSO->GetBuilding(TechnologyType::Hearth))
            hearth = Ref<Transform>(&b->ContactPoint());
    const GameBaseParameters& p = Parameters();
    if (freezTimer < p.FreezingTime()) return;
    // Reset to 0 rather than reduced by the interval, so even a very long frame gives a single
    // step of cold or warmth.
    freezTimer = 0;
    Transform* hearthPoint = hearth.Get();
    // Without a hearth nobody warms: the survivor freezes as if far away.
    float d = hearthPoint ? glm::distance(transform().Position(), hearthPoint->Position()) : p.WarmDistance() + 1.0f;
    if (hearthPoint && d <= p.WarmDistance()) {
        // Each hearth level adds one point per step: a base of 2 at level 3 takes off 5. The
        // snowflake goes only when no frost is left, not at the first step of warmth.
        concreteInjured_->Heat(p.BaseWarmPoints() + Level(TechnologyType::Hearth));
        if (Shown(snowflake) && concreteInjured_->FrozenPoint() <= 0) SetShown(snowflake, false);
    } else {
        concreteInjured_->Freezing();
    }
}

bool InjuredController::WithinWarmReach() const {
    const Transform* hearthPoint = hearth.Get();
    if (!hearthPoint && dependencyContainerSO)
        if (BuildingController* b = dependencyContainerSO->GetBuilding(TechnologyType::Hearth)) hearthPoint = &b->ContactPoint();
    return hearthPoint && glm::distance(transform().Position(), hearthPoint->Position()) <= Parameters().WarmDistance();
}

bool InjuredController::NeedToWarm() {
    const GameBaseParameters& p = Parameters();
    int limit = p.FullFreezing() + Level(TechnologyType::Clothing) * p.ClothingFreezBonus();
    // A sub-task given back (status None) is no sub-task: that is also how a save brings back a
    // survivor that held none, so an idle survivor still goes to the hearth after a restart.
    const UnitTask* task = Task();
    return concreteInjured_->FrozenPoint() >= limit || !task || task->GetTaskStatus() == TaskStatus::None;
}

void InjuredController::GoToWarm() {
    if (State() == InjuredState::Froze || State() == InjuredState::Warm) return;
    if (concreteInjured_->IsActive()) {
        SetShown(snowflake, canShowUI);
        SetShown(infoPanel, false);
    } else {
        SetShown(snowflake, false);
        SetShown(infoPanel, canShowUI);
    }
    SetState(InjuredState::Froze);
    SelectBuilding(TechnologyType::Hearth);
    // Each survivor warms at its own spot within reach of the fire, so those standing there leave
    // ways through for the walkers.
    const float reach = Parameters().WarmDistance();
    spotOffset_ = OwnSpotOffset(std::min(1.2f, reach * 0.4f), std::min(2.3f, reach * 0.8f));
    CorrectTarget();
    SelectRightItem(InjuredTarget::None);
}

void InjuredController::TrySartWarm() {
    // Close to its own spot is not enough: one held up by the crowd short of a spot near the edge
    // of the fire's reach would stand there freezing for good. It walks on (through the others once
    // it is wedged) until the fire reaches it.
    if (State() == InjuredState::Warm || !IsClose() || !WithinWarmReach()) return;
    concreteInjured_->SavePosition(transform().Position());
    SetState(InjuredState::Warm);
    currentTool = ToolType::Warm;
    FaceTarget();
    if (auto* anim = Anim()) anim->StartOperation(currentTool);
}

// More than a query: it also asks for new work while the survivor has none. Warming ends only when
// the frost is gone and a sub-task is at hand, so an idle survivor stays by the hearth even when
// fully warm.
bool InjuredController::IsWarmed() {
    UnitTask* task = Task();
    if (!task || task->GetTaskStatus() == TaskStatus::None) TryToTakeTask();
    // Read again because TryToTakeTask may have replaced the sub-task, and the old pointer may
    // then be dangling.
    task = Task();
    bool warmed = concreteInjured_->FrozenPoint() <= 0 && task && task->GetTaskStatus() != TaskStatus::None;
    if (warmed)
        if (auto* anim = Anim()) anim->StopOperation();
    return warmed;
}

// ---- sub-tasks --------------------------------------------------------------------------------

void InjuredController::TryToTakeTask() {
    // A survivor not yet taken in gets no work. The timer restarts in Init and after a finished
    // construction, so the first request after either waits until more than `newTaskTime` has
    // passed.
    if (!concreteInjured_->IsActive() || taskTimer <= newTaskTime) return;
    UnitTask* task = Task();
    // Replacing a sub-task in progress would lose track of the units and space it has promised.
    if (task && task->GetTaskStatus() == TaskStatus::InProgress) return;
    TaskSystem* tasks = dependencyContainerSO ? dependencyContainerSO->GlobalTaskSystem() : nullptr;
    if (!tasks) return;
    concreteInjured_->SetNewTask(tasks->GetSubTask(BackpackSize()));
}

// Asks for work first, so a call can change the survivor's sub-task. A finished one does not count
// as having a task.
bool InjuredController::HaveTask() {
    TryToTakeTask();
    UnitTask* task = Task();
    return task && task->GetTaskStatus() == TaskStatus::InProgress;
}

void InjuredController::TaskCompliteReaction(TechnologyType type) {
    UnitTask* task = Task();
    // The event reaches every enabled survivor; only those constructing this very building react,
    // while deliveries and work elsewhere go on.
    if (!task || task->GetTaskType() != UnitTaskType::Construction || task->GetTaskTarget() != type) return;
    task->SetTaskStatus(TaskStatus::Complite);
    if (auto* anim = Anim()) anim->StopOperation();
    // Starts the wait for the next sub-task from the moment the building is finished.
    taskTimer = 0;
}

// Grows linearly with the skill: a starting size of 5 plus 2 levels of 3 units each gives 11.
int InjuredController::BackpackSize() const {
    const GameBaseParameters& p = Parameters();
    return p.BackPackStartingSize() + Level(TechnologyType::Backpack) * p.BackPackAdditionalSize();
}

// ---- taking a survivor in ---------------------------------------------------------------------

void InjuredController::OnTapped(const hl::RayHit&) { ActivateInjured(); }

void InjuredController::ActivateInjured() {
    if (!concreteInjured_ || concreteInjured_->IsActive()) return;
    PlaySound(SoundType::ButtonClick);
    concreteInjured_->Activate();
    SetShown(snowflake, canShowUI);
    SetShown(infoPanel, false);
    PopIntoLook();
    if (TakenInAction.HasSubscribers()) TakenInAction.Raise(transform().Position());
}

void InjuredController::PrepareButtons() {
    for (Button* button : {infoOk.Get(), smallOk.Get()}) {
        if (!button) continue;
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] {
            // The click is ActivateInjured's, so a tap on the button sounds once, as one on the body.
            VibrationController::Vibrate(30);
            ActivateInjured();
        });
    }
}

// ---- helpers ----------------------------------------------------------------------------------

UnitTask* InjuredController::Task() const { return concreteInjured_->InjuredTask().get(); }

InjuredState InjuredController::State() const { return concreteInjured_->GetInjuredState(); }

void InjuredController::SetState(InjuredState state) { concreteInjured_->SetInjuredState(state); }

Player* InjuredController::ThePlayer() const { return playerStorageSO ? &playerStorageSO->ConcretePlayer() : nullptr; }

const GameBaseParameters& InjuredController::Parameters() const {
    // Static because a reference to it is returned and must stay valid after the call.
    static const GameBaseParameters defaults;
    return gameStorageSO ? gameStorageSO->GameBaseParameters() : defaults;
}

// Level 0 without a player storage, so each skill bonus computed from it drops out.
int InjuredController::Level(TechnologyType type) const {
    Player* player = ThePlayer();
    return player ? player->GetPlayerTechnology(type).TechnologyLevel() : 0;
}

SurvivorAnimationDriver* InjuredController::Anim() const {
    Component* part = animController.Get();
    if (part && animLookedAt_.Get() == part) return animFound_;
    animLookedAt_ = animController;
    animFound_ = dynamic_cast<SurvivorAnimationDriver*>(part);
    return animFound_;
}

SurvivorNavAgent* InjuredController::Agent() const {
    Component* part = navAgent.Get();
    if (part && agentLookedAt_.Get() == part) return ownAgentFound_ ? ownAgentFound_ : &navLink_;
    if (auto* own = dynamic_cast<SurvivorNavAgent*>(part)) {
        agentLookedAt_ = navAgent;
        ownAgentFound_ = own;
        return own;
    }
    if (auto* engineAgent = dynamic_cast<hl::NavAgent*>(part)) {
        agentLookedAt_ = navAgent;
        ownAgentFound_ = nullptr;
        navLink_.agent = engineAgent;
        return &navLink_;
    }
    return nullptr;
}

void InjuredController::PlaySound(SoundType sound) const {
    if (SoundManagerEvents::PlaySomeSoundOnce.HasSubscribers()) SoundManagerEvents::PlaySomeSoundOnce.Raise(sound);
}

}  // namespace hl::game
