/*
 * Turns survivor records into scene objects and keeps references to them. Level preparation places
 * one object per stored record, waits, then raises the ready event; stage changes and the video
 * tool's event each ask the storage for one more record and place that. All these paths end in
 * AddInjured, which creates the object and hands it its record.
 */
#include "game/survivors/WorldController.h"

#include "engine/assets/Prefab.h"
#include "engine/async/Awaitables.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/core/DependencyContainer.h"
#include "game/core/GameEvents.h"
#include "game/player/Injured.h"
#include "game/player/PlayerStorage.h"
#include "game/survivors/InjuredController.h"
#include "game/tools/VideoMaker.h"

namespace hl::game {

void WorldController::OnCreated() {
    if (dependencyContainerSO) dependencyContainerSO->SetWorldController(this);
}

void WorldController::OnEnabled() {
    GameManagerEvents::GameStartAction.Subscribe<&WorldController::ClearWorld>(this);
    GameManagerEvents::LevelPrepareAction.Subscribe<&WorldController::PrepareWorld>(this);
    Player::ChangeWorlEtapAction.Subscribe<&WorldController::NewWorldEtapReaction>(this);
    VideoMaker::AddNewInjuredAction.Subscribe<&WorldController::AddNewReadyInjured>(this);
}

void WorldController::OnDisabled() {
    GameManagerEvents::GameStartAction.Unsubscribe<&WorldController::ClearWorld>(this);
    GameManagerEvents::LevelPrepareAction.Unsubscribe<&WorldController::PrepareWorld>(this);
    Player::ChangeWorlEtapAction.Unsubscribe<&WorldController::NewWorldEtapReaction>(this);
    VideoMaker::AddNewInjuredAction.Unsubscribe<&WorldController::AddNewReadyInjured>(this);
    cancellationToken_.Cancel();
}

void WorldController::OnDestroyed() { cancellationToken_.Cancel(); }

// Drops only the references; the survivor objects themselves are not destroyed here.
void WorldController::ClearWorld() { injuredControllers_.clear(); }

// The routine is kept in a member because IsPreparing reads its state.
void WorldController::PrepareWorld() { prepare_ = PrepareRoutine(); }

hl::Routine WorldController::PrepareRoutine() {
    if (playerStorageSO) {
        // Runs before any survivor is placed, so only reservations left from the saved game are
        // released, not ones made by the new objects.
        ReleaseStaleWarehouseOrders();
        const auto& records = playerStorageSO->ConcretePlayer().Injureds();
        // Record 0 gets the first spawn point and records 1 onwards share the other, so three
        // records use it twice.
        for (std::size_t i = 0; i < records.size(); ++i)
            AddInjured(records[i], PointOf(i == 0 ? firstInjuredPosition : restInjuredPosition));
    }
    co_await hl::Delay(kPrepareWaitMilliseconds, cancellationToken_.Token());
    // Cancelling can also end the wait, so the token is checked before the level is announced.
    if (cancellationToken_.IsCancelled()) co_return;
    if (GameManagerEvents::LevelReadyAction.HasSubscribers()) GameManagerEvents::LevelReadyAction.Raise();
}

void WorldController::ReleaseStaleWarehouseOrders() {
    // Stock promised at a warehouse belongs to a survivor's node target, which is not saved:
    // every survivor comes back without one, so nobody will fetch those units any more.
    for (const auto& warehouse : playerStorageSO->ConcretePlayer().PlayerWarehouses())
        if (warehouse && warehouse->ReservedResources() != 0) warehouse->OrderResources(-warehouse->ReservedResources());
}

void WorldController::NewWorldEtapReaction(int) { AddNewInjured(); }

void WorldController::AddNewInjured() {
    if (!playerStorageSO) return;
    // The storage creates the record first; the last entry of the list is then taken as the
    // newcomer.
    playerStorageSO->AddNewInjured();
    const auto& records = playerStorageSO->ConcretePlayer().Injureds();
    if (!records.empty()) AddInjured(records.back(), PointOf(restInjuredPosition));
}

void WorldController::AddNewReadyInjured() {
    if (!playerStorageSO) return;
    playerStorageSO->AddNewReadyInjured();
    const auto& records = playerStorageSO->ConcretePlayer().Injureds();
    if (!records.empty()) AddInjured(records.back(), PointOf(restInjuredPosition));
}

void WorldController::AddInjured(const std::shared_ptr<Injured>& injured, const Vec3& position) {
    GameObject* parent = injuredContainer ? &injuredContainer->gameObject() : nullptr;
    Quat rotation = QuatFromEuler(deffaultInjuredRotation);
    GameObject* object = nullptr;
    // The prefab wins when both are set; with neither, no object is made and the record stays
    // without one.
    if (injuredPrefab) object = hl::Instantiate(scene(), *injuredPrefab, parent, position, rotation);
    else if (injuredFactory) object = injuredFactory(parent, position, rotation);
    InjuredController* controller = object ? object->GetComponent<InjuredController>() : nullptr;
    if (!controller) return;
    // Listed before Init runs, so code reached from Init already finds this survivor among the
    // controllers.
    injuredControllers_.emplace_back(controller);
    controller->Init(injured);
}

// An unset or expired spawn point falls back to the world origin.
Vec3 WorldController::PointOf(const Ref<Transform>& point) const {
    Transform* t = point.Get();
    return t ? t->Position() : Vec3(0, 0, 0);
}

}  // namespace hl::game
