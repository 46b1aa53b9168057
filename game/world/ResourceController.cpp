#include "game/world/ResourceController.h"

#include <algorithm>
#include <cstdint>

#include "engine/anim/AnimatorParameterId.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/audio/SoundManagerEvents.h"
#include "game/core/DependencyContainer.h"
#include "game/core/GameEvents.h"
#include "game/core/GameSettings.h"
#include "game/player/PlayerStorage.h"
#include "game/world/BuildingController.h"
#include "game/world/ParticleController.h"
#include "game/world/WHCell.h"

namespace hl::game {
namespace {

std::int64_t WholeSecondsMs(float seconds) {
    // Truncated toward zero, so 1.9 s waits one second and anything below one second not at all.
    // Negative or not-a-number times from bad data wait nothing; absurd ones a day at most.
    if (!(seconds >= 1.0f)) return 0;
    return static_cast<std::int64_t>(std::min(seconds, 86400.0f)) * 1000;
}

}  // namespace

// ---- life cycle ---------------------------------------------------------------------------------

void ResourceController::OnCreated() {
    GameManagerEvents::PlayerLoadedAction.Subscribe<&ResourceController::PlayerLoadingReaction>(this);
    raiseKey = AnimatorParameterId("Raise");
    emptyKey = AnimatorParameterId("Empty");
    restoreKey = AnimatorParameterId("Restore");
    nestedResources.clear();
    for (ResourceController* node : gameObject().GetComponentsInChildren<ResourceController>())
        if (node != this) nestedResources.emplace_back(node);
    if (isWarehouse && resUnitPrefab) PrepareCells();
}

void ResourceController::OnEnabled() {
    if (isNested) return;
    ChangeTreeSkinAction.Subscribe<&ResourceController::ChangeSkin>(this);
    Player::ChangeWorlEtapAction.Subscribe<&ResourceController::NewWorldEtapReaction>(this);
    if (!isWarehouse) {
        SpowResource();
        return;
    }
    BuildingController::BuildWarehouseAction.Subscribe<&ResourceController::WHBuildReaction>(this);
    // A warehouse node that was configured before being switched off would otherwise stop
    // following its record and hand out units that are no longer there.
    if (concreteWarehouse) {
        concreteWarehouse->ChangeResourcesAction.Subscribe<&ResourceController::ClarifyValues>(this);
        ClarifyValues();
    }
}

void ResourceController::OnDisabled() {
    if (isNested) return;
    ChangeTreeSkinAction.Unsubscribe<&ResourceController::ChangeSkin>(this);
    Player::ChangeWorlEtapAction.Unsubscribe<&ResourceController::NewWorldEtapReaction>(this);
    GameManagerEvents::PlayerLoadedAction.Unsubscribe<&ResourceController::PlayerLoadingReaction>(this);
    if (isWarehouse) {
        BuildingController::BuildWarehouseAction.Unsubscribe<&ResourceController::WHBuildReaction>(this);
        if (concreteWarehouse)
            concreteWarehouse->ChangeResourcesAction.Unsubscribe<&ResourceController::ClarifyValues>(this);
    }
}

void ResourceController::OnDestroyed() {
    cancellationTokenSource.Cancel();
    // Nested nodes keep this subscription for their whole life; a node that was never enabled
    // still has it too. Removing an absent pair does nothing.
    GameManagerEvents::PlayerLoadedAction.Unsubscribe<&ResourceController::PlayerLoadingReaction>(this);
}

// ---- commands -----------------------------------------------------------------------------------

void ResourceController::SelectResource(int selectedCount) {
    int n = std::clamp(selectedCount, 0, std::max(freeCount, 0));
    freeCount -= n;
    if (isWarehouse && concreteWarehouse) {
        concreteWarehouse->OrderResources(n);
        ClarifyValues();
    }
}

int ResourceController::CollectResource(int collectPower) {
    if (!iCollectable) return 0;
    int n = std::max(0, std::min(collectPower, currentCount));

    if (isWarehouse) {
        if (!concreteWarehouse) return 0;
        // Units beyond what is promised on the record are taken as unpromised stock; taking them
        // as promised would drive the promised count below zero and let survivors reserve units
        // the warehouse does not hold.
        int promised = std::clamp(concreteWarehouse->ReservedResources(), 0, n);
        concreteWarehouse->TakeFromTheWarehouse(promised);
        if (n > promised) concreteWarehouse->TakeDirrectFromTheWarehouse(n - promised);
        ClarifyValues();
        return n;
    }

    currentCount -= n;
    // A survivor may take more than it reserved (its stroke is not bound to its reservation);
    // promises must never exceed what is left, or the next survivor reserves thin air.
    freeCount = std::min(freeCount, currentCount);
    switch (resourceType) {
        case ResourceType::Wood: PlayEffect(ParticleType::HitWood); break;
        case ResourceType::Stone:
        case ResourceType::Ore: PlayEffect(ParticleType::HitStone); break;
        default: break;
    }
    if (currentCount <= 0) {
        if (!isNested) Trigger(emptyKey);
        routines.Start(HideResource());
    } else if (!isNested) {
        Trigger(raiseKey);
    }
    return n;
}

void ResourceController::Hunt() {
    if (!iCollectable) return;
    hp -= 1;
    if (hp > 0) {
        Trigger(raiseKey);
        return;
    }
    hp = 0;
    Trigger(emptyKey);
    for (const Ref<ResourceController>& nested : nestedResources)
        if (ResourceController* node = nested.Get()) node->SpowResource();
    routines.Start(KillAnimal());
}

void ResourceController::SpowResource() {
    iCollectable = true;
    currentCount = freeCount = resourceCount;
    hp = startHP;
    if (isNested) {
        if (!IsRegistered()) Register();
        return;
    }
    if (Transform* body = resourceBody.Get()) {
        float degrees = scene().random().Range(0.0f, 180.0f);
        body->SetLocalRotation(body->LocalRotation() * glm::angleAxis(glm::radians(degrees), kUp));
    }
    if (Transform* kind = hiddenKind.Get()) kind->gameObject().SetActive(true);
    PlayEffect(ParticleType::Puff);
}

// ---- routines -----------------------------------------------------------------------------------

TimedWait ResourceController::WaitWholeSeconds(float seconds) const {
    return Delay(WholeSecondsMs(seconds), cancellationTokenSource.Token());
}

TimedWait ResourceController::WaitCheckStep(float seconds) const {
    // A check step that rounds to no wait at all would spin inside one call for as long as a
    // survivor holds a reservation on a nested node, and the survivor could never come to take
    // it: the game would hang. Such a step waits for the next frame instead.
    std::int64_t ms = WholeSecondsMs(seconds);
    if (ms <= 0) return NextFrame(cancellationTokenSource.Token());
    return Delay(ms, cancellationTokenSource.Token());
}

Routine ResourceController::HideResource() {
    iCollectable = false;
    if (isNested) co_return;  // comes back only when its parent is killed again
    co_await WaitWholeSeconds(hideTime);
    if (Transform* kind = hiddenKind.Get()) kind->gameObject().SetActive(false);
    Trigger(restoreKey);
    co_await WaitWholeSeconds(respownTime);
    if (!cancellationTokenSource.IsCancelled()) SpowResource();
}

Routine ResourceController::KillAnimal() {
    SoundManagerEvents::PlaySomeSoundOnce.Raise(SoundType::BoarDeath);
    iCollectable = false;
    killTimer = 0;
    auto anyLeft = [this] {
        return std::any_of(nestedResources.begin(), nestedResources.end(), [](const Ref<ResourceController>& r) {
            return r && r->CanContinueCollect();
        });
    };
    while (anyLeft()) {
        killTimer += checkNestedTime;
        if (killTimer >= shelfLife) {
            // Only nodes a survivor is on its way to stay; the rest are left to rot.
            for (const Ref<ResourceController>& nested : nestedResources) {
                ResourceController* node = nested.Get();
                if (node && node->IsFree()) node->currentCount = node->freeCount = 0;
            }
        }
        co_await WaitCheckStep(checkNestedTime);
    }
    co_await WaitWholeSeconds(hideTime);
    if (Transform* kind = hiddenKind.Get()) kind->gameObject().SetActive(false);
    Trigger(restoreKey);
    co_await WaitWholeSeconds(respownTime);
    if (!cancellationTokenSource.IsCancelled()) SpowResource();
}

// ---- registration and warehouse -----------------------------------------------------------------

void ResourceController::PlayerLoadingReaction() {
    if (isNested || !playerStorageSO) return;
    NewWorldEtapReaction(playerStorageSO->ConcretePlayer().WorldEtap());
}

void ResourceController::NewWorldEtapReaction(int etap) {
    if (!isWarehouse) {
        if (GameSettings::IsDevMode || worldEtapAvailability <= etap) Register();
        return;
    }
    WHBuildReaction();
}

void ResourceController::WHBuildReaction() {
    if (!isWarehouse || !playerStorageSO) return;
    if (!playerStorageSO->ConcretePlayer().HaveWarehouse(resourceType) || IsRegistered()) return;
    ConfigureWarehouse();
    Register();
}

void ResourceController::ConfigureWarehouse() {
    ReleaseWarehouse();  // a second configuration (the registry was cleared) must not subscribe twice
    // Into the loaded player record, which outlives this node (see the field's comment).
    concreteWarehouse = playerStorageSO->ConcretePlayer().GetConcreteWareHouse(resourceType);
    if (!concreteWarehouse) return;
    concreteWarehouse->ChangeResourcesAction.Subscribe<&ResourceController::ClarifyValues>(this);
    iCollectable = true;
    ClarifyValues();
}

void ResourceController::ReleaseWarehouse() {
    if (concreteWarehouse)
        concreteWarehouse->ChangeResourcesAction.Unsubscribe<&ResourceController::ClarifyValues>(this);
    concreteWarehouse = nullptr;
}

void ResourceController::ClarifyValues() {
    if (!concreteWarehouse) return;
    currentCount = concreteWarehouse->ResourceCells();
    freeCount = concreteWarehouse->ResourceCells() - concreteWarehouse->ReservedResources();
    for (std::size_t i = 0; i < whCells.size(); ++i) {
        WHCell* cell = whCells[i].Get();
        if (!cell) continue;
        bool stocked = static_cast<int>(i) + 1 <= currentCount;
        if (!stocked && cell->IsVisible()) cell->HideCell();
        else if (stocked && !cell->IsVisible()) cell->ShowCell();
    }
}

void ResourceController::PrepareCells() {
    Transform& origin = firstCellPosition ? *firstCellPosition.Get() : transform();
    for (int level = 0; level < levelsCount; ++level) {
        for (int row = 0; row < cellsInRow; ++row) {
            for (int column = 0; column < cellsInColumn; ++column) {
                GameObject* object =
                    Instantiate(scene(), *resUnitPrefab, &origin.gameObject(), origin.Position(), origin.Rotation());
                auto* cell = object->GetComponent<WHCell>();
                if (!cell) {
                    log::Error("world", resUnitPrefab->AssetPath() + ": the warehouse cell template of \"" +
                                            gameObject().Path() + "\" has no WHCell component; no cells are shown");
                    scene().DestroyImmediate(object);
                    return;
                }
                whCells.emplace_back(cell);
                placePosition = Vec3(cellsDistance * static_cast<float>(row), cellsDistance * static_cast<float>(level),
                                     cellsDistance * static_cast<float>(column));
                object->transform().SetLocalPosition(placePosition);
                cell->HideCell();
            }
        }
    }
}

bool ResourceController::IsRegistered() const {
    if (!dependencyContainerSO) return false;
    const auto& listed = dependencyContainerSO->Resources();
    return std::find(listed.begin(), listed.end(), this) != listed.end();
}

void ResourceController::Register() {
    if (dependencyContainerSO) dependencyContainerSO->AddResource(this);
}

// ---- looks --------------------------------------------------------------------------------------

void ResourceController::ChangeSkin(const std::string& body, const std::string& stump) {
    if (prefabType != ResourcePrefabType::Tree_1) return;
    if (SkinnedMesh* trunk = resBody.Get()) trunk->SetSharedMesh(body);
    if (SkinnedMesh* rest = resStump.Get()) rest->SetSharedMesh(stump);
}

void ResourceController::Trigger(int key) const {
    if (Animator* animator = resAnimator.Get()) animator->SetTrigger(key);
}

void ResourceController::PlayEffect(ParticleType type) const {
    ParticleController::PlayParticleAction.Raise(transform().Position() + kUp, type);
}

}  // namespace hl::game
