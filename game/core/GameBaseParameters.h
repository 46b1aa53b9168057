#pragma once
// GameBaseParameters: every tunable number of the game's rules, authored in the GameStorage
// asset and never changed while the game runs. Readers get read-only accessors; only the asset
// loader writes, through Fields.
//
// Units: times in seconds, sizes in backpack size units, freezing in frozen points.
// The rules expect positive durations, FreezingTime > 0 and sizes of at least 1.
#include <cstdint>

namespace hl::game {

class GameBaseParameters {
public:
    // Settings panel scale time; the coin animation derives its delays and steps from it.
    float TimeToInteractUI() const { return timeToInteractUI_; }
    // Backpack = BackPackStartingSize + Backpack level * BackPackAdditionalSize.
    int BackPackStartingSize() const { return backPackStartingSize_; }
    int BackPackAdditionalSize() const { return backPackAdditionalSize_; }
    int PlayerLevelToRateUs() const { return playerLevelToRateUs_; }
    // Least time between two rate-us attempts, in seconds.
    int ReRateUsDelta() const { return reRateUsDelta_; }
    int PlayerLevelToInterstitial() const { return playerLevelToInterstitial_; }
    // Frozen points of a newcomer, and the base of the must-warm threshold
    // (FullFreezing + Clothing level * ClothingFreezBonus).
    int FullFreezing() const { return fullFreezing_; }
    int ClothingFreezBonus() const { return clothingFreezBonus_; }
    // Points lost per tick near the hearth, plus the hearth's level.
    int BaseWarmPoints() const { return baseWarmPoints_; }
    // Period of the freezing tick.
    float FreezingTime() const { return freezingTime_; }
    // World units from the hearth within which a survivor warms.
    float WarmDistance() const { return warmDistance_; }
    // Fractions of the base value gained per level of the matching technology.
    float InjuredAdditionalMoveSpeed() const { return injuredAdditionalMoveSpeed_; }
    float InjuredAdditionalHarvestingSpeed() const { return injuredAdditionalHarvestingSpeed_; }
    float InjuredAdditionalConstructionSpeed() const { return injuredAdditionalConstructionSpeed_; }
    // Smelting / forging time = base - bonus * level of Smelter / Forge.
    float InjuredSmeltingTime() const { return injuredSmeltingTime_; }
    float InjuredSmeltingTimeBonus() const { return injuredSmeltingTimeBonus_; }
    float InjuredForgingTime() const { return injuredForgingTime_; }
    float InjuredForgingTimeBonus() const { return injuredForgingTimeBonus_; }
    // Most sub-tasks of the global task out at the same time.
    int MaxBusyInjured() const { return maxBusyInjured_; }
    // Survivors of the camp kept for filling the warehouses while a building runs, so skills can
    // be bought before the camp is big: the global task takes at most all the taken-in survivors
    // but these (and always one, and never more than MaxBusyInjured). A kept survivor with no
    // warehouse to fill helps at the site after all. 0 keeps nobody back.
    int WarehouseKeepers() const { return warehouseKeepers_; }
    // Seconds of play between two saves of a camp that runs by itself; 0 or less saves only at
    // technology and stage changes, pauses and quitting.
    float AutoSaveInterval() const { return autoSaveInterval_; }
    // Most seconds of play a launch catches up for the time the camp was left alone; longer gaps
    // play this much. 0 or less plays nothing.
    float MaxAwaySeconds() const { return maxAwaySeconds_; }

    template <class V>
    void Fields(V& v) {
        v("TimeToInteractUI", timeToInteractUI_);
        v("BackPackStartingSize", backPackStartingSize_);
        v("BackPackAdditionalSize", backPackAdditionalSize_);
        v("PlayerLevelToRateUs", playerLevelToRateUs_);
        v("ReRateUsDelta", reRateUsDelta_);
        v("PlayerLevelToInterstitial", playerLevelToInterstitial_);
        v("FullFreezing", fullFreezing_);
        v("ClothingFreezBonus", clothingFreezBonus_);
        v("BaseWarmPoints", baseWarmPoints_);
        v("FreezingTime", freezingTime_);
        v("WarmDistance", warmDistance_);
        v("InjuredAdditionalMoveSpeed", injuredAdditionalMoveSpeed_);
        v("InjuredAdditionalHarvestingSpeed", injuredAdditionalHarvestingSpeed_);
        v("InjuredAdditionalConstructionSpeed", injuredAdditionalConstructionSpeed_);
        v("InjuredSmeltingTime", injuredSmeltingTime_);
        v("InjuredSmeltingTimeBonus", injuredSmeltingTimeBonus_);
        v("InjuredForgingTime", injuredForgingTime_);
        v("InjuredForgingTimeBonus", injuredForgingTimeBonus_);
        v("MaxBusyInjured", maxBusyInjured_);
        v("WarehouseKeepers", warehouseKeepers_);
        v("AutoSaveInterval", autoSaveInterval_);
        v("MaxAwaySeconds", maxAwaySeconds_);
    }

private:
    float timeToInteractUI_ = 0.3f;
    int backPackStartingSize_ = 3;
    int backPackAdditionalSize_ = 1;
    int playerLevelToRateUs_ = 1;
    int reRateUsDelta_ = 259200;  // three days
    int playerLevelToInterstitial_ = 2;
    int fullFreezing_ = 20;
    int clothingFreezBonus_ = 10;
    int baseWarmPoints_ = 1;
    float freezingTime_ = 1.0f;
    float warmDistance_ = 3.0f;
    float injuredAdditionalMoveSpeed_ = 0.1f;
    float injuredAdditionalHarvestingSpeed_ = 0.05f;
    float injuredAdditionalConstructionSpeed_ = 0.05f;
    float injuredSmeltingTime_ = 5.0f;
    float injuredSmeltingTimeBonus_ = 0.3f;
    float injuredForgingTime_ = 5.0f;
    float injuredForgingTimeBonus_ = 0.3f;
    int maxBusyInjured_ = 5;
    int warehouseKeepers_ = 0;
    float autoSaveInterval_ = 30.0f;
    float maxAwaySeconds_ = 7200.0f;
};

}  // namespace hl::game
