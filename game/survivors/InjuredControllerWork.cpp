// The work cycle: classifying the sub-task, choosing nodes and buildings, heading for them and
// starting each kind of work once the survivor stands at its target.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "game/core/DependencyContainer.h"
#include "game/dispatch/TaskSystem.h"
#include "game/player/Injured.h"
#include "game/survivors/InjuredController.h"
#include "game/survivors/InjuredControllerNodeWork.h"
#include "game/tasks/Resource.h"
#include "game/tasks/ResourceStorage.h"
#include "game/world/BuildingController.h"
#include "game/world/ResourceController.h"

namespace hl::game {
namespace {

// A missing task reads as None here, and as 0 in the two helpers below, so callers can ask before
// they test the pointer.
ResourceType Wanted(const UnitTask* task) { return task ? task->NeedResources().ResourceType() : ResourceType::None; }
int WantedCount(const UnitTask* task) { return task ? task->NeedResources().ResourceCount() : 0; }
int Load(const UnitTask* task) { return task ? task->GetCollectedCount() : 0; }

// Distances of the builders' two rows from a site's contact point, world units.
constexpr float kBuilderInnerRow = 1.0f;
constexpr float kBuilderOuterRow = 1.8f;

}  // namespace

// ---- classifying the sub-task -----------------------------------------------------------------

bool InjuredController::IsConstructionTask() {
    UnitTask* task = Task();
    if (!task || Wanted(task) != ResourceType::None || task->GetTaskType() != UnitTaskType::Construction) return false;
    currentResType = ResourceType::None;
    SelectBuilding(task->GetTaskTarget());
    // Builders wait and hammer in a fan before the site, leaving its contact point to the carriers.
    spotOffset_ = OwnSpotOffset(kBuilderInnerRow, kBuilderOuterRow);
    CorrectTarget();
    SetState(InjuredState::Move);
    return true;
}

bool InjuredController::IsSimpleTask() {
    UnitTask* task = Task();
    ResourceType wanted = Wanted(task);
    // Food, Skin and even None pass this test, so a caller that wants the hunting or construction
    // path has to ask for those first.
    if (!task || wanted == ResourceType::Iron || wanted == ResourceType::Detail || wanted == ResourceType::Animal)
        return false;
    DropNodeTarget();
    currentResType = wanted;
    SetState(InjuredState::Move);
    return true;
}

bool InjuredController::IsDetailTask() { return StartsFromOre(ResourceType::Detail); }

bool InjuredController::IsIronTask() { return StartsFromOre(ResourceType::Iron); }

bool InjuredController::StartsFromOre(ResourceType product) {
    UnitTask* task = Task();
    // The product is Iron or Detail and a missing task reads as None, so past this line the task
    // exists.
    if (Wanted(task) != product) return false;
    // Work already done is kept: a survivor sent to warm up on its way, or restarted, must not
    // smelt or forge its load again. The carried resource tells the stage reached: iron once
    // smelted (1), details once forged (2). A load part-way through a stage (some units turned,
    // the rest still in the furnace or on the anvil) goes back whole to the start of that stage.
    const int wanted = WantedCount(task), load = Load(task);
    const ResourceType carried = task->CurrentResource();
    // Stage 0 also covers a load of ore: 3 ore out of 5 keeps its count, and collecting goes on
    // from there.
    int stage = 0;
    if (load > 0 && (carried == ResourceType::Iron || carried == ResourceType::Detail)) {
        const int turned = carried == ResourceType::Iron ? 1 : 2;
        // With 5 wanted: 5 iron gives stage 1 and stays as it is; 3 iron gives stage 0 and becomes
        // 5 ore; 2 details gives stage 1 and becomes 5 iron.
        stage = load >= wanted ? turned : turned - 1;
        if (load < wanted) {
            // Clearing first makes the following change set the count to exactly the wanted number
            // instead of adding to the partial load.
            task->ClearCollectedCount();
            task->ChangeCollectedCount(wanted);
            ShowBackpack();
        }
    }
    const ResourceType stages[] = {ResourceType::Ore, ResourceType::Iron, ResourceType::Detail};
    task->SetCurrentResource(stages[stage]);
    // The position counts finished stages: 0 for ore, 1 for iron, 2 for details. BeginStage()
    // compares it with the stage a building starts from.
    position = stage;
    DropNodeTarget();
    // Nodes are searched by this type, so it is ore even though the sub-task asks for iron or
    // details.
    currentResType = ResourceType::Ore;
    SetState(InjuredState::Move);
    return true;
}

// The resource type is not set here; SelectHuntingTarget() sets it from the target it finds, which
// may be an animal or another kind of node.
bool InjuredController::IsHuntingTask() {
    ResourceType wanted = Wanted(Task());
    if (wanted != ResourceType::Food && wanted != ResourceType::Skin) return false;
    DropNodeTarget();
    SetState(InjuredState::Move);
    return true;
}

// ---- load tests -------------------------------------------------------------------------------

bool InjuredController::CanDeliverResource() const {
    const UnitTask* task = Task();
    // The load must be complete and the survivor between jobs: while a stage is still running the
    // state is not Move, so a full count alone does not send it off.
    return task && Load(task) >= WantedCount(task) && State() == InjuredState::Move;
}

bool InjuredController::CanSmeltResource() const { return CanDeliverResource(); }

// Looks at the product the sub-task asks for, not at what is carried; the stage reached is kept in
// the position.
bool InjuredController::CanDeliverIron() const { return Wanted(Task()) == ResourceType::Iron && CanDeliverResource(); }

bool InjuredController::CanProcessingResource() const {
    return Wanted(Task()) == ResourceType::Detail && CanDeliverResource();
}

bool InjuredController::CanStartUnloading() const { return IsClose(); }

bool InjuredController::HaveResourcesOnMap() const {
    const UnitTask* task = Task();
    return task && dependencyContainerSO &&
           dependencyContainerSO->HaveResourcesOnMap(Wanted(task), task->GetTaskType());
}

bool InjuredController::IsUnloaded() const {
    const UnitTask* task = Task();
    // The last stroke empties the load before the cycle ends, and the status follows only in
    // EndSubTask(), so both are checked.
    return task && Load(task) <= 0 && task->GetTaskStatus() == TaskStatus::Complite;
}

bool InjuredController::IsTaskCoplite() const {
    const UnitTask* task = Task();
    return task && task->GetTaskStatus() == TaskStatus::Complite;
}

// ---- choosing targets -------------------------------------------------------------------------

void InjuredController::DropNodeTarget() {
    // Units promised to us and never taken go back to the node: nobody else holds them, so the
    // node could otherwise never be emptied and never respawn.
    if (ResourceController* node = currentTargetRersource.Get(); node && nodeReserved > 0)
        nodework::Release(*node, nodeReserved, ThePlayer());
    // Clearing both fields makes a second call harmless: the same units cannot be given back
    // twice.
    currentTargetRersource = nullptr;
    nodeReserved = 0;
}

void InjuredController::ReserveAtNode(ResourceController& node, ResourceType type) {
    UnitTask* task = Task();
    int size = 0;
    if (resourceStorageSO)
        if (const Resource* r = resourceStorageSO->GetConcreteResource(type)) size = r->ResourceSize();
    // Whole units that fit: a backpack of 10 and a unit size of 3 give 3. A missing catalogue
    // entry or a size of 0 gives no capacity, which also avoids dividing by zero.
    int capacity = size > 0 ? BackpackSize() / size : 0;
    int load = Load(task);
    // The smaller of free room and units still missing: capacity 5, load 2 and 4 wanted give
    // min(3, 2) = 2. A negative result is clamped to 0 by Select().
    int want = std::min(capacity - load, WantedCount(task) - load);
    // The node may grant fewer units than asked, so its answer is what counts. It is added to the
    // field, which is why callers reset the field to 0 first.
    nodeReserved += nodework::Select(node, want, ThePlayer());
}

void InjuredController::SelectResource() {
    if (currentTargetRersource || CanDeliverResource()) return;
    UnitTask* task = Task();
    ResourceController* node =
        dependencyContainerSO && task
            ? dependencyContainerSO->GetResource(currentResType, transform().Position(), task->GetTaskType())
            : nullptr;
    currentTargetRersource = node;
    nodeReserved = 0;
    if (!node) {
        currentTarget = Vec3(0, 0, 0);
        return;
    }
    ReserveAtNode(*node, currentResType);
    targetTransform = Ref<Transform>(&node->transform());
    spotOffset_ = Vec3(0, 0, 0);
    SelectRightItem(InjuredTarget::Resource);
    CorrectTarget();
}

void InjuredController::SelectHuntingTarget() {
    ResourceController* held = currentTargetRersource.Get();
    bool chooseFresh = !held && !CanDeliverResource();
    bool animalDead = currentResType == ResourceType::Animal && held && !held->CanContinueHunt();
    if (!chooseFresh && !animalDead) return;
    UnitTask* task = Task();
    ResourceController* node =
        dependencyContainerSO && task
            ? dependencyContainerSO->GetHuntingTarget(Wanted(task), transform().Position(), task->GetTaskType())
            : nullptr;
    currentTargetRersource = node;
    nodeReserved = 0;
    if (!node) {
        currentTarget = Vec3(0, 0, 0);
        return;
    }
    targetTransform = Ref<Transform>(&node->transform());
    spotOffset_ = Vec3(0, 0, 0);
    if (node->GetResourceType() == ResourceType::Animal) {
        currentResType = ResourceType::Animal;
        SetState(InjuredState::Move);
        if (auto* anim = Anim()) anim->StopOperation();
        position = 0;
        SelectRightItem(InjuredTarget::Hunt);
    } else {
        currentResType = node->GetResourceType();
        ReserveAtNode(*node, currentResType);
        SelectRightItem(InjuredTarget::Resource);
    }
    CorrectTarget();
}

void InjuredController::SelectBuilding(TechnologyType type) {
    BuildingController* building = dependencyContainerSO ? dependencyContainerSO->GetBuilding(type) : nullptr;
    currentTargetBuilding = building;
    targetTransform = building ? Ref<Transform>(&building->ContactPoint()) : Ref<Transform>();
    spotOffset_ = Vec3(0, 0, 0);
    CorrectTarget();
}

void InjuredController::SelectRightItem(InjuredTarget target) {
    concreteInjured_->SavePosition(transform().Position());
    // Reset first because None, Warm and Working set no sound of their own; otherwise the strokes
    // would keep the previous tool's sound.
    instrumentSound = SoundType::None;
    switch (target) {
        case InjuredTarget::None: currentTool = ToolType::None; break;
        case InjuredTarget::Resource: {
            ResourceController* node = currentTargetRersource.Get();
            currentTool = node ? node->NeededTool() : ToolType::None;
            switch (currentTool) {
                case ToolType::Axe: instrumentSound = SoundType::Axe; break;
                case ToolType::Pick: instrumentSound = SoundType::Pick; break;
                case ToolType::Knife: instrumentSound = SoundType::Knife; break;
                case ToolType::Unload: instrumentSound = SoundType::Unload; break;
                default: break;
            }
            break;
        }
        case InjuredTarget::Construction:
            currentTool = ToolType::Hammer;
            instrumentSound = SoundType::Hammer;
            break;
        case InjuredTarget::Warm: currentTool = ToolType::Warm; break;
        case InjuredTarget::Working: {
            BuildingController* b = currentTargetBuilding.Get();
            currentTool = b ? b->NeededTool() : ToolType::None;
            break;
        }
        case InjuredTarget::Hunt:
            currentTool = ToolType::Spear;
            instrumentSound = SoundType::Spear;
            break;
    }
    if (auto* tools = dynamic_cast<SurvivorToolDisplay*>(itemSelector.Get())) tools->ItemShow(currentTool);
}

// ---- heading for buildings --------------------------------------------------------------------

void InjuredController::DeliverToUnload() {
    // Once the survivor is delivering, further calls change nothing, so the building is chosen
    // once per trip. The two methods below keep the same rule.
    if (State() == InjuredState::Deliver) return;
    UnitTask* task = Task();
    SetState(InjuredState::Deliver);
    SelectRightItem(InjuredTarget::None);
    SelectBuilding(task ? task->GetTaskTarget() : TechnologyType::None);
}

void InjuredController::DeliverToSmelter() {
    if (State() == InjuredState::Deliver) return;
    SetState(InjuredState::Deliver);
    SelectRightItem(InjuredTarget::None);
    SelectBuilding(TechnologyType::Smelter);
}

void InjuredController::DeliverToProcessing() {
    if (State() == InjuredState::Deliver) return;
    SetState(InjuredState::Deliver);
    SelectRightItem(InjuredTarget::None);
    SelectBuilding(TechnologyType::Forge);
}

// ---- starting work ----------------------------------------------------------------------------

bool InjuredController::IsClose() const {
    float d = glm::distance(transform().Position(), currentTarget);
    if (d < stoppingDistance) return true;
    // In a crowd the exact spot may be taken. With a stopping distance of 1 and a crowded limit of
    // 3, a survivor held at 2 counts as arrived once WatchArrival() has marked it stalled. The
    // mark applies only to the target it was measured against.
    return stalledNearTarget_ && currentTarget == watchedTarget_ && d < crowdedArrival;
}

void InjuredController::FaceTarget() {
    Transform* target = targetTransform.Get();
    if (!target) return;
    Vec3 to = target->Position() - transform().Position();
    // Standing exactly on the target leaves no direction to look in, so the turn is skipped.
    if (glm::length(to) > 1e-6f) transform().LookAt(target->Position());
}

// Uses the tool already chosen, so currentTool must be set before this is called.
void InjuredController::BeginWork(InjuredState state) {
    concreteInjured_->SavePosition(transform().Position());
    SetState(state);
    FaceTarget();
    if (auto* anim = Anim()) {
        // A finish asked for while no work ran (a warmed survivor taking a task on its way, a
        // hunter turning to an animal) stays pending in the animator; left there it would end
        // this work before its first stroke and leave the survivor standing for good.
        anim->ClearResert();
        anim->StartOperation(currentTool);
    }
}

void InjuredController::TryStartCollect() {
    // Animals are left to TryStartHunt(), and the state test keeps a repeated call from restarting
    // the animation.
    if (!currentTargetRersource || currentResType == ResourceType::Animal || State() == InjuredState::Collect ||
        !IsClose())
        return;
    BeginWork(InjuredState::Collect);
}

void InjuredController::TryStartHunt() {
    if (!currentTargetRersource || currentResType != ResourceType::Animal || State() == InjuredState::Hunting ||
        !IsClose() || position != 0)
        return;
    // Marks this hunt as begun; it cannot start again until something sets the position back to 0.
    position = 1;
    BeginWork(InjuredState::Hunting);
}

void InjuredController::TryWait() {
    // Only a survivor that has walked up to the site begins to wait. TryStartConstruction() relies
    // on this and does not test the distance again.
    if (!IsClose() || State() != InjuredState::Move) return;
    concreteInjured_->SavePosition(transform().Position());
    SetState(InjuredState::Wait);
    FaceTarget();
    currentTool = ToolType::Hammer;
    SelectRightItem(InjuredTarget::Construction);
}

void InjuredController::TryStartConstruction() {
    TaskSystem* tasks = dependencyContainerSO ? dependencyContainerSO->GlobalTaskSystem() : nullptr;
    if (!tasks || !tasks->CanStartConstruction() || State() != InjuredState::Wait) return;
    SetState(InjuredState::Construction);
    FaceTarget();
    currentTool = ToolType::Hammer;
    SelectRightItem(InjuredTarget::Construction);
    if (auto* anim = Anim()) {
        // A finish still pending would cut the hammering short, for the reason given in
        // BeginWork().
        anim->ClearResert();
        anim->StartOperation(ToolType::Hammer);
    }
}

void InjuredController::TryStartUnloading() {
    // An empty load must not start unloading, since every stroke takes one unit off the count.
    if (Load(Task()) <= 0 || State() == InjuredState::Unloading) return;
    currentTool = ToolType::Unload;
    instrumentSound = SoundType::Unload;
    BeginWork(InjuredState::Unloading);
}

void InjuredController::TryStartSmelting() {
    // BeginStage() answers true only when the stage has just begun, so repeated calls do not start
    // the smelting again.
    if (BeginStage(InjuredState::Smelting, 0, ResourceType::Iron)) Smelting();
}

void InjuredController::TryStartProcessing() {
    if (BeginStage(InjuredState::Processing, 1, ResourceType::Detail)) Forging();
}

bool InjuredController::BeginStage(InjuredState state, int fromPosition, ResourceType product) {
    UnitTask* task = Task();
    // A load already through this stage (kept when the sub-task was classified again) passes the
    // furnace or the anvil by: walking on lets the graph send it to its next stop.
    if (Load(task) > 0 && position > fromPosition && State() == InjuredState::Deliver) {
        SetState(InjuredState::Move);
        return false;
    }
    if (Load(task) <= 0 || State() == state || position != fromPosition) return false;
    position = fromPosition + 1;
    concreteInjured_->SavePosition(transform().Position());
    task->SetCurrentResource(product);
    // The whole load goes in and comes back unit by unit through Raise(). The product is already
    // named, so an interrupted load of 2 iron out of 5 can be recognised by StartsFromOre().
    // Clearing has to follow the load tests above, which need the old count.
    task->ClearCollectedCount();
    ShowBackpack();
    SetState(state);
    FaceTarget();
    return true;
}

void InjuredController::EnterToDeffaultState() {
    if (State() == InjuredState::Move) return;
    position = 0;
    // A newcomer not yet taken in keeps its take-in panel: hidden, nothing would let the player
    // take it in, and a restored newcomer that is not cold enough to walk to the hearth (where the
    // panel shows again) would wait unseen for ever. Before Init the record is a placeholder.
    SetShown(infoPanel, isLoading && canShowUI && !concreteInjured_->IsActive());
    currentTarget = Vec3(0, 0, 0);
    SetState(InjuredState::Move);
    currentTool = ToolType::None;
    SelectRightItem(InjuredTarget::None);
    if (auto* anim = Anim()) anim->StartOperation(ToolType::None);
}

}  // namespace hl::game
