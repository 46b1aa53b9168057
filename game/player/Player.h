#pragma once
// Player: everything that survives a restart. One record, owned by the save store
// (PlayerStorage::ConcretePlayer); components read it through the store and keep no copy.
//
// The stage and the three lists change only through the operations below; the task, the promo
// flag, the five settings flags and the last rate-us date may be set by anyone. Events are raised
// synchronously after the record has changed, so listeners see the new values. Main thread only.
//
// Ownership: list elements live as long as the record (survivors until GetFreeInjured hands them
// out), so references and pointers returned here stay valid; technologies are kept in a deque
// for that reason.
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "game/core/Types.h"
#include "game/player/Injured.h"
#include "game/player/JsonDateTime.h"
#include "game/player/PlayerWarehouse.h"
#include "game/tasks/GameTask.h"
#include "game/tasks/Recipe.h"
#include "game/tasks/Technology.h"

namespace hl::game {

class Player {
public:
    // A technology level rose (payload: the technology).
    static inline hl::Event<TechnologyType> ChangeTechAction;
    // The world stage rose (payload: the new stage). Raised before the tower's ChangeTechAction.
    static inline hl::Event<int> ChangeWorlEtapAction;
    // A survivor joined the camp.
    static inline hl::Event<Injured&> AddNewInjuredAction;

    // A new record: stage 1, the empty task, no technologies, warehouses or survivors, music,
    // sound and vibration on, never asked to rate.
    Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    int WorldEtap() const { return worldEtap_; }
    // Never null; shared with the task dispatcher, which works on the same task.
    const std::shared_ptr<GameTask>& CurrentTask() const { return currentTask_; }
    void SetCurrentTask(std::shared_ptr<GameTask> task);  // null means the empty task
    bool PromoIsWatched() const { return promoIsWatched_; }
    void SetPromoIsWatched(bool watched) { promoIsWatched_ = watched; }
    const std::deque<Technology>& PlayerTechnologies() const { return playerTechnologies_; }
    const std::vector<std::shared_ptr<PlayerWarehouse>>& PlayerWarehouses() const { return playerWarehouses_; }
    const std::vector<std::shared_ptr<Injured>>& Injureds() const { return injureds_; }
    bool IsBuyADSOffer() const { return isBuyADSOffer_; }
    void SetIsBuyADSOffer(bool on) { isBuyADSOffer_ = on; }
    bool IsGDPRUsed() const { return isGDPRUsed_; }
    void SetIsGDPRUsed(bool on) { isGDPRUsed_ = on; }
    bool IsMusicOn() const { return isMusicOn_; }
    void SetIsMusicOn(bool on) { isMusicOn_ = on; }
    bool IsSoundOn() const { return isSoundOn_; }
    void SetIsSoundOn(bool on) { isSoundOn_ = on; }
    bool IsVibrationOn() const { return isVibrationOn_; }
    void SetIsVibrationOn(bool on) { isVibrationOn_ = on; }
    bool IsRateUs() const { return IsRateUs_; }
    void SetIsRateUs(bool rated) { IsRateUs_ = rated; }
    const JsonDateTime& DateLastRateTry() const { return dateLastRateTry_; }
    void SetDateLastRateTry(JsonDateTime when) { dateLastRateTry_ = when; }

    // --- warehouses ---
    // The first record storing `type`, or null.
    PlayerWarehouse* GetConcreteWareHouse(ResourceType type) const;
    bool HaveWarehouse(ResourceType type) const { return GetConcreteWareHouse(type) != nullptr; }
    // Appends without looking for a record of the same type (callers check HaveWarehouse).
    void AddWarehouse(std::shared_ptr<PlayerWarehouse> warehouse);
    // One unloaded unit into the first record of `type`. Throws std::out_of_range when the
    // player has no such record (a caller's mistake).
    void DeliverToWarehouse(ResourceType type);

    // --- technologies ---
    // The first record of `type`; a missing one is appended at level 0 first, so asking for a
    // technology puts it into the save.
    Technology& GetPlayerTechnology(TechnologyType type);
    // The first record of the required type has at least its level; false when there is no
    // record at all, even for a required level 0.
    bool HaveTechnology(const Technology& required) const;
    // Level + 1 (the record is created if missing); the Upgrade sound when asked; the tower
    // also raises the world stage, whose listeners run before ChangeTechAction's.
    void AddUpgradeTechnology(TechnologyType type, bool needSound);
    // Every resource of the recipe is free in the warehouses (stock minus reserved).
    bool CanGetSkill(const Recipe& recipe) const;
    // Takes the recipe's resources straight out of the warehouses. Call after CanGetSkill said
    // yes; throws std::out_of_range, taking nothing, when a warehouse is missing.
    void GetSkillResources(const Recipe& recipe);

    // --- survivors ---
    // Appends a survivor with a look drawn uniformly from `random`, frozen (state Froze) with
    // `freezPoint` points, at the origin, without a task; raises AddNewInjuredAction.
    void AddInjured(int freezPoint, bool isActive, hl::Random& random);
    // The first survivor that can leave the camp (no task, a task not in progress, or frozen or
    // warming whatever its task): raises its RemoveInjuredAction, removes it from the record and
    // returns it. Null when nobody is free.
    std::shared_ptr<Injured> GetFreeInjured();

    template <class V>
    void Fields(V& v) {
        v("WorldEtap", worldEtap_);
        v("CurrentTask", currentTask_);
        v("PromoIsWatched", promoIsWatched_);
        v("PlayerTechnologies", playerTechnologies_);
        v("PlayerWarehouses", playerWarehouses_);
        v("Injureds", injureds_);
        v("IsBuyADSOffer", isBuyADSOffer_);
        v("IsGDPRUsed", isGDPRUsed_);
        v("IsMusicOn", isMusicOn_);
        v("IsSoundOn", isSoundOn_);
        v("IsVibrationOn", isVibrationOn_);
        v("IsRateUs", IsRateUs_);
        v("DateLastRateTry", dateLastRateTry_);
    }

private:
    void ChangeWorldEtap();

    int worldEtap_ = 1;
    std::shared_ptr<GameTask> currentTask_;
    bool promoIsWatched_ = false;
    std::deque<Technology> playerTechnologies_;
    std::vector<std::shared_ptr<PlayerWarehouse>> playerWarehouses_;
    std::vector<std::shared_ptr<Injured>> injureds_;
    bool isBuyADSOffer_ = false;
    bool isGDPRUsed_ = false;
    bool isMusicOn_ = true;
    bool isSoundOn_ = true;
    bool isVibrationOn_ = true;
    bool IsRateUs_ = false;
    JsonDateTime dateLastRateTry_;
};

}  // namespace hl::game
