/*
 * Carries out the operations on the player's record: the current task, warehouses, technologies,
 * world stage and survivors. Lookups are linear scans in which the first record of a type wins.
 * Delivery, payment checks and payments go through the warehouse lookup, and upgrades go through
 * the technology lookup, which creates a missing record. Upgrading the tower also advances the
 * stage. Listeners run inside these calls, so they can change the record before the call returns.
 */
#include "game/player/Player.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "game/audio/SoundManagerEvents.h"
#include "game/core/PlayerLimits.h"

namespace hl::game {

Player::Player() : currentTask_(std::make_shared<GameTask>()) {}

void Player::SetCurrentTask(std::shared_ptr<GameTask> task) {
    // Keeps the pointer non-null, so readers of the current task need no check.
    currentTask_ = task ? std::move(task) : std::make_shared<GameTask>();
}

PlayerWarehouse* Player::GetConcreteWareHouse(ResourceType type) const {
    // Null entries are skipped here, though AddWarehouse never appends one.
    for (const auto& warehouse : playerWarehouses_)
        if (warehouse && warehouse->GetResourceType() == type) return warehouse.get();
    return nullptr;
}

void Player::AddWarehouse(std::shared_ptr<PlayerWarehouse> warehouse) {
    if (warehouse) playerWarehouses_.push_back(std::move(warehouse));
}

void Player::DeliverToWarehouse(ResourceType type) {
    PlayerWarehouse* warehouse = GetConcreteWareHouse(type);
    if (!warehouse)
        throw std::out_of_range("DeliverToWarehouse: no warehouse stores resource " +
                                std::to_string(static_cast<int>(type)));
    warehouse->PutInTheWarehouse(1);
}

Technology& Player::GetPlayerTechnology(TechnologyType type) {
    for (Technology& tech : playerTechnologies_)
        if (tech.TechnologyType() == type) return tech;
    // Appending to a deque leaves references to its existing elements valid, so technologies
    // handed out earlier survive this.
    return playerTechnologies_.emplace_back(type);
}

bool Player::HaveTechnology(const Technology& required) const {
    for (const Technology& tech : playerTechnologies_)
        if (tech.TechnologyType() == required.TechnologyType())
            return tech.TechnologyLevel() >= required.TechnologyLevel();
    // Unlike GetPlayerTechnology, asking here adds no record.
    return false;
}

void Player::AddUpgradeTechnology(TechnologyType type, bool needSound) {
    GetPlayerTechnology(type).UpgradeTechnology();
    if (needSound) SoundManagerEvents::PlaySomeSoundOnce.Raise(SoundType::Upgrade);
    // The stage listeners must see the new stage before anyone reacts to the tower itself.
    if (type == TechnologyType::Tower) ChangeWorldEtap();
    ChangeTechAction.Raise(type);
}

void Player::ChangeWorldEtap() {
    // The stage stops at kMaxWorldEtap; a further tower upgrade still raises the event, with the
    // same number.
    worldEtap_ = std::min(worldEtap_ + 1, kMaxWorldEtap);
    ChangeWorlEtapAction.Raise(worldEtap_);
}

bool Player::CanGetSkill(const Recipe& recipe) const {
    for (const ResourceUnit& need : recipe.NecessaryResorces()) {
        const PlayerWarehouse* warehouse = GetConcreteWareHouse(need.ResourceType());
        // Needing 5 with 4 free refuses the recipe, even if more units are in stock but reserved.
        if (!warehouse || warehouse->GetFreeResources() < need.ResourceCount()) return false;
    }
    // A recipe that needs nothing ends up here and can be paid.
    return true;
}

void Player::GetSkillResources(const Recipe& recipe) {
    // Check every warehouse first so that a caller's mistake never leaves half a payment taken.
    for (const ResourceUnit& need : recipe.NecessaryResorces())
        if (!GetConcreteWareHouse(need.ResourceType()))
            throw std::out_of_range("GetSkillResources: no warehouse stores resource " +
                                    std::to_string(static_cast<int>(need.ResourceType())));
    // The lookup is dereferenced unchecked because the first pass has found a warehouse for each
    // resource.
    for (const ResourceUnit& need : recipe.NecessaryResorces())
        GetConcreteWareHouse(need.ResourceType())->TakeDirrectFromTheWarehouse(need.ResourceCount());
}

void Player::AddInjured(int freezPoint, bool isActive, hl::Random& random) {
    auto look = static_cast<InjuredType>(random.Range(0, 5));
    auto& survivor = injureds_.emplace_back(std::make_shared<Injured>(look, freezPoint, isActive));
    AddNewInjuredAction.Raise(*survivor);
}

std::shared_ptr<Injured> Player::GetFreeInjured() {
    auto isFree = [](const std::shared_ptr<Injured>& survivor) {
        const auto& task = survivor->InjuredTask();
        if (!task || task->GetTaskStatus() == TaskStatus::None || task->GetTaskStatus() == TaskStatus::Complite)
            return true;
        // The task is still in progress here, so only a frozen or warming survivor counts as free.
        return survivor->GetInjuredState() == InjuredState::Froze || survivor->GetInjuredState() == InjuredState::Warm;
    };
    auto it = std::find_if(injureds_.begin(), injureds_.end(), isFree);
    if (it == injureds_.end()) return nullptr;
    // Copies the pointer instead of keeping the iterator: the copy keeps the survivor alive
    // through the event and the erase, while a handler that changes the list could invalidate the
    // iterator.
    std::shared_ptr<Injured> survivor = *it;
    survivor->RemoveInjuredAction.Raise();
    // A handler may have changed the list; remove this survivor wherever it is now.
    injureds_.erase(std::remove(injureds_.begin(), injureds_.end(), survivor), injureds_.end());
    return survivor;
}

}  // namespace hl::game
