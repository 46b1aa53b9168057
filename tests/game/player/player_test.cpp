/*
 * Drives the player record and its parts and compares what they hold afterwards: warehouse counts,
 * technologies, world stages and survivors. Two helpers carry much of the work: a log that turns
 * events into text lines, so their order can be compared as a list, and a builder that brings a
 * warehouse to given counts through its own operations. The events the log subscribes to are
 * static and shared by the whole process, so a log must unsubscribe before it goes. The larger
 * tests run tables of cases, with a fresh player or warehouse for each case.
 */
#include "game/player/Player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/audio/SoundManagerEvents.h"
#include "game/core/PlayerLimits.h"

namespace hl::game {
namespace {

// Records the events of the player record in the order they were raised.
class EventLog {
public:
    std::vector<std::string> lines;
    EventLog() {
        // The log's own address is the subscription key. Enumerations are logged as their numbers,
        // so renumbering one changes the lines the tests expect.
        Player::ChangeTechAction.SubscribeFn(this, [this](TechnologyType t) { Add("tech " + N(t)); });
        Player::ChangeWorlEtapAction.SubscribeFn(this, [this](int stage) { Add("stage " + std::to_string(stage)); });
        Player::AddNewInjuredAction.SubscribeFn(this, [this](Injured&) { Add("survivor"); });
        PlayerWarehouse::ResourceDelivered.SubscribeFn(this, [this](TechnologyType t) { Add("delivered " + N(t)); });
        SoundManagerEvents::PlaySomeSoundOnce.SubscribeFn(this, [this](SoundType s) { Add("sound " + N(s)); });
    }
    // The events outlive the log. A subscription left behind would call into a destroyed object
    // during a later test, so a new one in the constructor needs its match here.
    ~EventLog() {
        Player::ChangeTechAction.UnsubscribeFn(this);
        Player::ChangeWorlEtapAction.UnsubscribeFn(this);
        Player::AddNewInjuredAction.UnsubscribeFn(this);
        PlayerWarehouse::ResourceDelivered.UnsubscribeFn(this);
        SoundManagerEvents::PlaySomeSoundOnce.UnsubscribeFn(this);
    }
    void Add(std::string line) { lines.push_back(std::move(line)); }
    template <class E>
    static std::string N(E e) { return std::to_string(static_cast<int>(e)); }
};

// --- warehouses ---

struct Counts {
    // Here free is the part of the capacity that nobody has been promised, so goods still on the
    // way lower free but not stock. The part of stock already promised to somebody is reserved,
    // which leaves stock - reserved to spend.
    int stock, all, free, reserved;
    bool operator==(const Counts&) const = default;
};

Counts Of(const PlayerWarehouse& w) { return {w.ResourceCells(), w.AllCells(), w.FreeCells(), w.ReservedResources()}; }

std::shared_ptr<PlayerWarehouse> WarehouseWith(Counts c) {
    // Built the way the game fills one: promise space, put units in, promise stock.
    auto w = std::make_shared<PlayerWarehouse>(ResourceType::Wood, c.all, TechnologyType::WoodWarehouse);
    // Putting units in leaves the free cells alone, so their space must be promised first. For {5,
    // 10, 3, 0} this reserves 7 cells and stores 5 units, leaving 2 cells for goods on the way.
    w->ReserveSpace(c.all - c.free);
    w->PutInTheWarehouse(c.stock);
    w->OrderResources(c.reserved);
    return w;
}

// Taking 2 from {6, 10, 4, 3} gives 4 in stock and 6 free either way, but an ordered take lowers
// the reservation to 1 while a direct one leaves it at 3. Putting 3 into a warehouse of 10 that
// holds 9 stops at 10 and still raises one event.
TEST(PlayerWarehouse, EachOperationChangesItsCountsAndSaysSo) {
    struct Case {
        const char* name;
        void (PlayerWarehouse::*op)(int);
        int n;
        Counts before, after;
        int changeEvents;
    };
    const Case cases[] = {
        {"upgrade", &PlayerWarehouse::UpgradeWarehouse, 5, {2, 10, 4, 0}, {2, 15, 9, 0}, 0},
        {"reserve space", &PlayerWarehouse::ReserveSpace, 3, {2, 10, 8, 0}, {2, 10, 5, 0}, 1},
        {"order", &PlayerWarehouse::OrderResources, 2, {5, 10, 5, 1}, {5, 10, 5, 3}, 1},
        {"put in", &PlayerWarehouse::PutInTheWarehouse, 2, {5, 10, 3, 0}, {7, 10, 3, 0}, 1},
        {"put in beyond capacity", &PlayerWarehouse::PutInTheWarehouse, 3, {9, 10, 0, 0}, {10, 10, 0, 0}, 1},
        {"take ordered", &PlayerWarehouse::TakeFromTheWarehouse, 2, {6, 10, 4, 3}, {4, 10, 6, 1}, 1},
        {"take directly", &PlayerWarehouse::TakeDirrectFromTheWarehouse, 2, {6, 10, 4, 3}, {4, 10, 6, 3}, 1},
    };
    for (const Case& c : cases) {
        auto w = WarehouseWith(c.before);
        ASSERT_EQ(Of(*w), c.before) << c.name;
        int events = 0;
        // Subscribed after the warehouse is built, because the builder's own calls raise the same
        // event and would be counted.
        w->ChangeResourcesAction.SubscribeFn(&events, [&] { ++events; });
        (w.get()->*c.op)(c.n);
        EXPECT_EQ(Of(*w), c.after) << c.name;
        EXPECT_EQ(events, c.changeEvents) << c.name;
        EXPECT_EQ(w->GetFreeResources(), c.after.stock - c.after.reserved) << c.name;
    }
}

TEST(PlayerWarehouse, PuttingInAnnouncesTheDeliveryBeforeTheChange) {
    EventLog log;
    PlayerWarehouse w(ResourceType::Stone, 10, TechnologyType::StoneWarehouse);
    // Unlike the static delivery event, this one belongs to a single warehouse, so the log cannot
    // subscribe to it by itself. The warehouse is destroyed before the log its handler refers to.
    w.ChangeResourcesAction.SubscribeFn(&log, [&] { log.Add("changed"); });
    w.PutInTheWarehouse(1);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"delivered 5", "changed"}));
}

TEST(Player, DeliveringGoesToTheFirstWarehouseOfTheType) {
    Player player;
    auto first = std::make_shared<PlayerWarehouse>(ResourceType::Wood, 5, TechnologyType::WoodWarehouse);
    auto second = std::make_shared<PlayerWarehouse>(ResourceType::Wood, 5, TechnologyType::WoodWarehouse);
    // Stone goes in ahead of wood, so a lookup that just returned the front of the list would
    // fail.
    player.AddWarehouse(std::make_shared<PlayerWarehouse>(ResourceType::Stone, 5, TechnologyType::StoneWarehouse));
    player.AddWarehouse(first);
    player.AddWarehouse(second);
    EXPECT_EQ(player.GetConcreteWareHouse(ResourceType::Wood), first.get());
    EXPECT_FALSE(player.HaveWarehouse(ResourceType::Ore));
    player.DeliverToWarehouse(ResourceType::Wood);
    EXPECT_EQ(first->ResourceCells(), 1);
    EXPECT_EQ(second->ResourceCells(), 0);
    EXPECT_THROW(player.DeliverToWarehouse(ResourceType::Ore), std::out_of_range);
}

// --- technologies ---

TEST(Player, AskingForATechnologyCreatesItsRecordOnce) {
    Player player;
    Technology& forge = player.GetPlayerTechnology(TechnologyType::Forge);
    EXPECT_EQ(forge, Technology(TechnologyType::Forge, 0));
    player.GetPlayerTechnology(TechnologyType::Hearth);  // another record must not move the first
    EXPECT_EQ(&player.GetPlayerTechnology(TechnologyType::Forge), &forge);
    EXPECT_EQ(player.PlayerTechnologies().size(), 2u);
}

// A missing record and a record at level 0 give different answers. Once GetPlayerTechnology has
// created the record, level 0 counts as owned, and level 1 does after the upgrade.
TEST(Player, HaveTechnologyNeedsARecordEvenForLevelZero) {
    Player player;
    EXPECT_FALSE(player.HaveTechnology(Technology(TechnologyType::Smelter, 0)));
    player.GetPlayerTechnology(TechnologyType::Smelter);
    EXPECT_TRUE(player.HaveTechnology(Technology(TechnologyType::Smelter, 0)));
    EXPECT_FALSE(player.HaveTechnology(Technology(TechnologyType::Smelter, 1)));
    player.AddUpgradeTechnology(TechnologyType::Smelter, false);
    EXPECT_TRUE(player.HaveTechnology(Technology(TechnologyType::Smelter, 1)));
}

// A new player is at stage 1, so two tower upgrades end at stage 3. The stage has moved on by the
// time a listener hears tech 10. The flag true on the first call accounts for the single sound
// line, and the Hearth upgrade leaves the stage alone.
TEST(Player, TheTowerRaisesTheStageBeforeAnnouncingItself) {
    EventLog log;
    Player player;
    player.AddUpgradeTechnology(TechnologyType::Tower, true);
    player.AddUpgradeTechnology(TechnologyType::Tower, false);
    player.AddUpgradeTechnology(TechnologyType::Hearth, false);
    EXPECT_EQ(player.WorldEtap(), 3);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"sound 6", "stage 2", "tech 10", "stage 3", "tech 10", "tech 1"}));
    EXPECT_EQ(player.GetPlayerTechnology(TechnologyType::Tower).TechnologyLevel(), 2);
}

TEST(Player, StagesLevelsAndCapacitiesStopAtWhatASaveCanHold) {
    // An imported camp at the limits keeps playing, and its next save needs no repair.
    Player player;
    for (int i = 0; i < kMaxWorldEtap + 5; ++i) player.AddUpgradeTechnology(TechnologyType::Tower, false);
    EXPECT_EQ(player.WorldEtap(), kMaxWorldEtap);
    EXPECT_EQ(player.GetPlayerTechnology(TechnologyType::Tower).TechnologyLevel(), kMaxTechnologyLevel);
    PlayerWarehouse warehouse(ResourceType::Wood, kMaxSavedMagnitude - 10, TechnologyType::WoodWarehouse);
    // There is room for 10 of these 40 cells. The free cells must grow by the same 10, or they
    // would exceed the capacity.
    warehouse.UpgradeWarehouse(40);
    EXPECT_EQ(warehouse.AllCells(), kMaxSavedMagnitude);
    EXPECT_EQ(warehouse.FreeCells(), kMaxSavedMagnitude);
}

TEST(Player, CanGetSkillNeedsFreeStockInEveryWarehouse) {
    struct Case {
        const char* name;
        int stock, reserved;
        bool haveWood;
        bool expected;
    };
    // The skill costs 4 wood. With 6 in stock and 2 reserved, exactly 4 are free; with 5 in stock
    // there are 3, which is too few although the stock alone would cover the price.
    const Case cases[] = {
        {"enough after reservations", 6, 2, true, true},
        {"short by one", 5, 2, true, false},
        {"no wood warehouse", 0, 0, false, false},
    };
    Recipe skill(TaskType::Skil, Technology(TechnologyType::Backpack, 1), TechnologyType::None, 0,
                 {ResourceUnit(ResourceType::Wood, 4), ResourceUnit(ResourceType::Stone, 1)}, Technology());
    for (const Case& c : cases) {
        Player player;
        auto stone = std::make_shared<PlayerWarehouse>(ResourceType::Stone, 10, TechnologyType::StoneWarehouse);
        stone->ReserveSpace(1);
        stone->PutInTheWarehouse(1);
        player.AddWarehouse(stone);
        if (c.haveWood) player.AddWarehouse(WarehouseWith({c.stock, 10, 10 - c.stock, c.reserved}));
        EXPECT_EQ(player.CanGetSkill(skill), c.expected) << c.name;
        if (c.expected) {
            player.GetSkillResources(skill);
            // Payment is a direct withdrawal: stock goes from 6 to 2, free cells from 4 to 8, and
            // the 2 reserved units stay reserved.
            EXPECT_EQ(Of(*player.GetConcreteWareHouse(ResourceType::Wood)), (Counts{c.stock - 4, 10, 8, c.reserved}));
            EXPECT_EQ(stone->ResourceCells(), 0);
        }
    }
    Player empty;
    EXPECT_TRUE(empty.CanGetSkill(Recipe()));
}

TEST(Player, PayingForASkillWithAMissingWarehouseTakesNothing) {
    Player player;
    auto wood = WarehouseWith({6, 10, 4, 0});
    player.AddWarehouse(wood);
    // Wood stands before ore, so a payment that took resources as it went down the list would have
    // removed 4 wood before the missing ore warehouse threw.
    Recipe skill(TaskType::Skil, Technology(TechnologyType::Backpack, 1), TechnologyType::None, 0,
                 {ResourceUnit(ResourceType::Wood, 4), ResourceUnit(ResourceType::Ore, 1)}, Technology());
    EXPECT_THROW(player.GetSkillResources(skill), std::out_of_range);
    EXPECT_EQ(wood->ResourceCells(), 6);
}

// --- survivors ---

TEST(Player, NewSurvivorsDrawEveryLookAndAnnounceThemselves) {
    EventLog log;
    Player player;
    hl::Random random(42);
    std::set<int> looks;
    // The fixed seed makes the draws repeat from run to run. The exact count of 200 log lines also
    // shows that adding a survivor raises none of the other events the log listens to.
    for (int i = 0; i < 200; ++i) player.AddInjured(20, false, random);
    for (const auto& s : player.Injureds()) looks.insert(static_cast<int>(s->GetInjuredType()));
    EXPECT_EQ(looks, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(log.lines.size(), 200u);
    const Injured& last = *player.Injureds().back();
    EXPECT_EQ(last.FrozenPoint(), 20);
    EXPECT_FALSE(last.IsActive());
    EXPECT_EQ(last.GetInjuredState(), InjuredState::Froze);
    EXPECT_EQ(last.InjuredTask(), nullptr);
    EXPECT_EQ(last.InjuredPosition(), Vec3(0.0f));
}

// A frozen or warming survivor can leave even with a task in progress; in the other states shown,
// an unfinished task holds it back. The first match in list order is handed out, so a table index
// tells exactly who must go.
TEST(Player, GetFreeInjuredHandsOutTheFirstSurvivorThatCanLeave) {
    auto inProgress = [] {
        return std::make_shared<UnitTask>(ResourceType::Wood, 2, TechnologyType::Hearth, UnitTaskType::DeliveryToConstruction,
                                          UnitTaskClass::Global);
    };
    struct Case {
        const char* name;
        std::vector<std::pair<InjuredState, TaskStatus>> survivors;  // TaskStatus None here means no task
        int expected;                                                // index handed out, -1 for nobody
    };
    const Case cases[] = {
        {"busy survivors are skipped", {{InjuredState::Collect, TaskStatus::InProgress}, {InjuredState::Wait, TaskStatus::None}}, 1},
        {"a frozen survivor leaves whatever its task", {{InjuredState::Deliver, TaskStatus::InProgress}, {InjuredState::Froze, TaskStatus::InProgress}}, 1},
        {"a warming survivor leaves too", {{InjuredState::Warm, TaskStatus::InProgress}}, 0},
        {"a finished task frees its survivor", {{InjuredState::Deliver, TaskStatus::Complite}}, 0},
        {"everybody is working", {{InjuredState::Collect, TaskStatus::InProgress}, {InjuredState::Construction, TaskStatus::InProgress}}, -1},
    };
    for (const Case& c : cases) {
        Player player;
        hl::Random random(1);
        for (auto [state, status] : c.survivors) {
            player.AddInjured(0, true, random);
            Injured& s = *player.Injureds().back();
            s.SetInjuredState(state);
            if (status != TaskStatus::None) {
                auto task = inProgress();
                task->SetTaskStatus(status);
                s.SetNewTask(task);
            }
        }
        // The chosen survivor is removed from the player's list, so the table's indexes are
        // checked against this copy, which also keeps the survivors alive.
        std::vector<std::shared_ptr<Injured>> before = player.Injureds();
        int removed = 0;
        for (const auto& s : before) s->RemoveInjuredAction.SubscribeFn(&removed, [&] { ++removed; });
        std::shared_ptr<Injured> out = player.GetFreeInjured();
        if (c.expected < 0) {
            EXPECT_EQ(out, nullptr) << c.name;
            EXPECT_EQ(player.Injureds().size(), before.size()) << c.name;
            EXPECT_EQ(removed, 0) << c.name;
        } else {
            EXPECT_EQ(out, before[static_cast<std::size_t>(c.expected)]) << c.name;
            EXPECT_EQ(removed, 1) << c.name;
            EXPECT_EQ(player.Injureds().size(), before.size() - 1) << c.name;
            EXPECT_EQ(std::find(player.Injureds().begin(), player.Injureds().end(), out), player.Injureds().end()) << c.name;
        }
    }
}

// From 3 points, Heat(5) leaves the outside survivor at 3 and brings the inside one to 0, not -2.
// Freezing adds a point per call, so two calls and Heat(1) end at 1. After Activate the outside
// survivor warms from 3 to 1.
TEST(Injured, OnlyASurvivorInTheCampWarmsUpAndNeverBelowZero) {
    Injured outside(InjuredType::Beta, 3, false);
    outside.Heat(5);
    EXPECT_EQ(outside.FrozenPoint(), 3);
    Injured inside(InjuredType::Beta, 3, true);
    inside.Heat(5);
    EXPECT_EQ(inside.FrozenPoint(), 0);
    inside.Freezing();
    inside.Freezing();
    inside.Heat(1);
    EXPECT_EQ(inside.FrozenPoint(), 1);
    outside.Activate();
    outside.Heat(2);
    EXPECT_EQ(outside.FrozenPoint(), 1);
}

}  // namespace
}  // namespace hl::game
