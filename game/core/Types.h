/*
 * Gives the dispatcher, the scene registry, the game flow and the survivors one vocabulary for the
 * values they pass in events, sub-tasks and lookups. Except in InjuredType and RateUsResult, 0 is
 * None, so a zeroed value reads as nothing chosen. Being scoped enums they do not turn into
 * integers by themselves: TaskSystem casts a technology before it can log its number.
 */
#pragma once
// Enumerations shared across the game's subsystems. Stored as 32-bit integers, also in the save,
// so the numbers are part of the save format and never change.
#include <cstdint>

namespace hl::game {

// None also marks a sub-task that carries nothing: a builder's sub-task is made with None and a
// count of 0.
enum class ResourceType : std::int32_t {
    None = 0,
    Wood = 1,
    Stone = 2,
    Ore = 3,
    Iron = 4,
    Food = 5,
    Skin = 6,
    Detail = 7,
    Animal = 8
};

// Names places as well as upgrades: a task's production place is one of these, and the registry
// looks up the building by it.
enum class TechnologyType : std::int32_t {
    None = 0,
    Hearth = 1,
    Asylum = 2,
    Workbench = 3,
    WoodWarehouse = 4,
    StoneWarehouse = 5,
    OreWarehouse = 6,
    Smelter = 7,
    Forge = 8,
    Workshop = 9,
    Tower = 10,
    Clothing = 11,
    Instruments = 12,
    Hunting = 13,
    Backpack = 14,
    MoveSpeed = 15,
    CraftingSpeed = 16,
    HarvestingSpeed = 17,
    Trolley = 18
};

enum class TechnologyClass : std::int32_t {
    None = 0,
    Building = 1,
    Skill = 2
};

enum class ToolType : std::int32_t {
    None = 0,
    Axe = 1,
    Pick = 2,
    Hammer = 3,
    Knife = 4,
    Spear = 5,
    Unload = 6,
    Warm = 7,
    Operation = 8
};

// Kind of work of a recipe.
enum class TaskType : std::int32_t {
    None = 0,
    FoodCollecting = 1,
    Skinning = 2,
    StoneMining = 3,
    OreMining = 4,
    Feeling = 5,
    Melting = 6,
    Processing = 7,
    Construction = 8,
    Skil = 9,
    Warm = 10,
    Hunting = 11
};

// The dispatcher passes over a task at None when it notifies the site, but still reports one at
// Complite.
enum class TaskStatus : std::int32_t {
    None = 0,
    InProgress = 1,
    Complite = 2
};

// TaskSystem hands out the first two kinds with UnitTaskClass::Global and DeliveryToWarehouse with
// UnitTaskClass::Simple.
enum class UnitTaskType : std::int32_t {
    None = 0,
    Construction = 1,
    DeliveryToConstruction = 2,
    DeliveryToWarehouse = 3
};

enum class UnitTaskClass : std::int32_t {
    None = 0,
    Global = 1,
    Simple = 2
};

// A survivor's look.
enum class InjuredType : std::int32_t {
    // There is no None here, so a zeroed value is already a valid look.
    Alpha = 0,
    Beta = 1,
    Gamma = 2,
    Delta = 3,
    Theta = 4
};

// What a survivor is doing.
enum class InjuredState : std::int32_t {
    None = 0,
    Collect = 1,
    Deliver = 2,
    Construction = 3,
    Unloading = 4,
    Wait = 5,
    Move = 6,
    Froze = 7,
    Warm = 8,
    Smelting = 9,
    Processing = 10,
    Hunting = 11
};

enum class InjuredTarget : std::int32_t {
    None = 0,
    Resource = 1,
    Construction = 2,
    Warm = 3,
    Working = 4,
    Hunt = 5
};

enum class UIPanelType : std::int32_t {
    None = 0,
    LevelResult = 1,
    Promo = 2,
    RateUs = 3,
    Main = 4,
    Game = 5,
    GDPR = 6,
    Intro = 7
};

enum class SoundType : std::int32_t {
    None = 0,
    ButtonClick = 1,
    Win = 2,
    Defeat = 3,
    Start = 4,
    MainMelody = 5,
    Upgrade = 6,
    Hammer = 7,
    Axe = 8,
    Pick = 9,
    Spear = 10,
    Knife = 11,
    Unload = 12,
    BoarDeath = 13,
    TrainExplosion = 14,
    TrainRun = 15,
    BeastStep = 16
};

enum class ParticleType : std::int32_t {
    None = 0,
    HitWood = 1,
    HitStone = 2,
    Puff = 3,
    HitOre = 4,
    ChimneySmoke = 5
};

enum class BiomeType : std::int32_t {
    None = 0,
    Winter = 1,
    Western = 2,
    Grase = 3
};

enum class RateUsResult : std::int32_t {
    Closed = 0,
    NoRate = 1,
    Rate = 5
};

}  // namespace hl::game
