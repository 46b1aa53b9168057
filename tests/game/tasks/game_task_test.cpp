/*
 * Follows a construction task from its recipe to its completion. Units are first reserved and then
 * delivered, and blows use up the construction points until the last one raises the task event and
 * then the global event. The task keeps needed, reserved and delivered units in parallel lists
 * matched by index, which is why repeated types and lists of unequal length have tests of their
 * own. The completion events are static and shared by all tests, so each listener has to be
 * removed before the objects it uses go away.
 */
#include "game/tasks/GameTask.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/core/GameEvents.h"

namespace hl::game {
namespace {

using R = ResourceType;
using T = TechnologyType;
using Units = std::vector<ResourceUnit>;

// Every such recipe makes a level 2 wood warehouse from 4 wood and 2 stone and names a level 1
// hearth as its prerequisite. Only the construction points vary, and the expected numbers in the
// tests below depend on the rest.
Recipe WarehouseRecipe(int points) {
    return Recipe(TaskType::Construction, {T::WoodWarehouse, 2}, T::WoodWarehouse, points, {{R::Wood, 4}, {R::Stone, 2}},
                  {T::Hearth, 1});
}

// Records the completion events in the order they arrive.
class CompletionLog {
public:
    // The events outlive this object, so what is subscribed here is undone in the destructor with
    // the same method and the same pointer. A subscription left behind would call into a destroyed
    // log from a later test.
    CompletionLog() {
        GameTask::GameTaskComplite.Subscribe<&CompletionLog::OnTaskComplite>(this);
        GameManagerEvents::CompliteGlobalTask.Subscribe<&CompletionLog::OnGlobalComplite>(this);
    }
    ~CompletionLog() {
        GameTask::GameTaskComplite.Unsubscribe<&CompletionLog::OnTaskComplite>(this);
        GameManagerEvents::CompliteGlobalTask.Unsubscribe<&CompletionLog::OnGlobalComplite>(this);
    }
    std::vector<std::string> events;

private:
    // The number of the technology goes into the text, so one comparison of the list checks the
    // order of the events and what they carried. A finished wood warehouse is recorded as
    // "GameTaskComplite 4".
    void OnTaskComplite(TechnologyType tech) { events.push_back("GameTaskComplite " + std::to_string(int(tech))); }
    void OnGlobalComplite() { events.push_back("CompliteGlobalTask"); }
};

TEST(GameTask, EmptyTaskHasNothingToDoAndIsNotInProgress) {
    const GameTask task;
    EXPECT_EQ(task.GetTaskStatus(), TaskStatus::None);
    EXPECT_EQ(task.ProductionPlace(), T::None);
    EXPECT_EQ(task.NewTech(), T::None);
    EXPECT_EQ(task.RestConstructionPoint(), 0);
    EXPECT_TRUE(task.NecessaryResources().empty());
    // With no resources needed there is nothing left to promise, so reserving is refused. For the
    // same reason nothing is missing, and construction counts as ready to start.
    EXPECT_FALSE(task.CanReserve());
    EXPECT_TRUE(task.CanStartConstruction());
}

TEST(GameTask, BuiltFromARecipeWithParallelListsAndFullConstruction) {
    const GameTask task(WarehouseRecipe(3));
    EXPECT_EQ(task.ProductionPlace(), T::WoodWarehouse);
    EXPECT_EQ(task.NewTech(), T::WoodWarehouse);
    EXPECT_TRUE(task.NeedConstruct());
    EXPECT_EQ(task.GetTaskStatus(), TaskStatus::InProgress);
    EXPECT_EQ(task.NeedConstructionPoint(), 3);
    EXPECT_EQ(task.RestConstructionPoint(), 3);
    EXPECT_EQ(task.BusySurvivors(), 0);
    EXPECT_EQ(task.NecessaryResources(), (Units{{R::Wood, 4}, {R::Stone, 2}}));
    // The reserved and delivered lists start with the same types in the same order as the needed
    // list, with zero counts. The queries compare the three by index and depend on this.
    EXPECT_EQ(task.ReservedResources(), (Units{{R::Wood, 0}, {R::Stone, 0}}));
    EXPECT_EQ(task.DeliveredResources(), (Units{{R::Wood, 0}, {R::Stone, 0}}));

    const GameTask skill(Recipe(TaskType::Skil, {T::Backpack, 1}, T::None, 0, {}, {}));
    EXPECT_FALSE(skill.NeedConstruct());
}

// Each step is applied to the same task in order; the checks after each step hold the
// reservation and delivery rules together.
TEST(GameTask, ReservationsAndDeliveriesDecideWhatCanHappenNext) {
    struct Step {
        const char* what;
        void (*apply)(GameTask&);
        Units reserved, delivered;
        bool canReserve, canStartConstruction;
    };
    // An arriving unit moves from reserved to delivered, so their sum is what has been promised so
    // far. After the third step wood has 3 + 1 = 4 and stone 2 + 0 = 2, equal to the need, so
    // nothing more can be reserved. Construction still has to wait, because it looks at delivered
    // units alone and becomes possible only with the last stone.
    const std::vector<Step> steps = {
        {"reserve 3 wood", [](GameTask& t) { t.ReservResource(R::Wood, 3); }, {{R::Wood, 3}, {R::Stone, 0}}, {{R::Wood, 0}, {R::Stone, 0}}, true, false},
        {"one wood arrives", [](GameTask& t) { t.TaskProgress(R::Wood, 1); }, {{R::Wood, 2}, {R::Stone, 0}}, {{R::Wood, 1}, {R::Stone, 0}}, true, false},
        {"last wood and all stone promised", [](GameTask& t) { t.ReservResource(R::Wood, 1); t.ReservResource(R::Stone, 2); }, {{R::Wood, 3}, {R::Stone, 2}}, {{R::Wood, 1}, {R::Stone, 0}}, false, false},
        {"everything but one stone arrives", [](GameTask& t) { t.TaskProgress(R::Wood, 3); t.TaskProgress(R::Stone, 1); }, {{R::Wood, 0}, {R::Stone, 1}}, {{R::Wood, 4}, {R::Stone, 1}}, false, false},
        {"last stone arrives", [](GameTask& t) { t.TaskProgress(R::Stone, 1); }, {{R::Wood, 0}, {R::Stone, 0}}, {{R::Wood, 4}, {R::Stone, 2}}, false, true},
    };
    GameTask task(WarehouseRecipe(3));
    for (const Step& s : steps) {
        s.apply(task);
        EXPECT_EQ(task.ReservedResources(), s.reserved) << s.what;
        EXPECT_EQ(task.DeliveredResources(), s.delivered) << s.what;
        EXPECT_EQ(task.CanReserve(), s.canReserve) << s.what;
        EXPECT_EQ(task.CanStartConstruction(), s.canStartConstruction) << s.what;
    }
    // The need itself is not used up by deliveries and still reads 4 and 2 at the end.
    EXPECT_EQ(task.NecessaryResources(), (Units{{R::Wood, 4}, {R::Stone, 2}}));
}

TEST(GameTask, RepeatedTypeCountsAgainstItsFirstEntry) {
    // Wood is needed as 2 and again as 5. Both calls find the first wood entry, which becomes 2 of
    // 2, while the second stays at 0 of 5.
    GameTask task(Recipe(TaskType::Construction, {T::Tower, 1}, T::Tower, 1, {{R::Wood, 2}, {R::Wood, 5}}, {}));
    task.ReservResource(R::Wood, 2);
    task.TaskProgress(R::Wood, 2);
    EXPECT_EQ(task.DeliveredResources(), (Units{{R::Wood, 2}, {R::Wood, 0}}));
    // The second entry can never fill: the camp would wait for it forever.
    EXPECT_TRUE(task.CanReserve());
    EXPECT_FALSE(task.CanStartConstruction());
}

TEST(GameTask, UnitsOfATypeTheTaskDoesNotNeedAreDroppedAndLogged) {
    std::vector<std::string> lines;
    auto previous = log::SetSink([&](std::string_view line) { lines.emplace_back(line); });
    GameTask task(WarehouseRecipe(3));
    task.ReservResource(R::Ore, 2);
    task.TaskProgress(R::Ore, 1);
    // The earlier sink is restored before the checks, because a failed ASSERT leaves the test at
    // once and would otherwise keep a sink that refers to the local list.
    log::SetSink(previous);

    EXPECT_EQ(task.ReservedResources(), (Units{{R::Wood, 0}, {R::Stone, 0}}));
    EXPECT_EQ(task.DeliveredResources(), (Units{{R::Wood, 0}, {R::Stone, 0}}));
    // One line per dropped call, in call order: the reservation first, then the delivery.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("[tasks]"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("TaskProgress"), std::string::npos) << lines[1];
}

TEST(GameTask, LastBlowCompletesAndAnnouncesTheTechnologyThenTheGlobalCompletion) {
    struct Case {
        int points;
        int blowsBeforeCompletion;
    };
    // The second number counts the completing blow as well, so the inner loop runs twice for 3
    // points and not at all for 1. A task with 0 points is not complete from the start: it still
    // takes one blow to finish and announce it.
    for (const Case c : {Case{3, 3}, Case{1, 1}, Case{0, 1}}) {
        // Created anew for each case, so the event counts start from zero and the previous case's
        // log has already unsubscribed.
        CompletionLog log;
        GameTask task(WarehouseRecipe(c.points));
        for (int blow = 1; blow < c.blowsBeforeCompletion; ++blow) {
            task.ProgressConstruction();
            EXPECT_EQ(task.GetTaskStatus(), TaskStatus::InProgress) << c.points << " points, blow " << blow;
        }
        EXPECT_TRUE(log.events.empty()) << c.points;
        task.ProgressConstruction();
        EXPECT_EQ(task.GetTaskStatus(), TaskStatus::Complite) << c.points;
        EXPECT_EQ(log.events, (std::vector<std::string>{"GameTaskComplite 4", "CompliteGlobalTask"})) << c.points;

        // The remaining points are read back and not assumed to be zero, so the check says only
        // that a late blow leaves them alone, including in the case that began with 0 points.
        const int rest = task.RestConstructionPoint();
        task.ProgressConstruction();  // a blow after completion changes nothing and says nothing
        EXPECT_EQ(task.RestConstructionPoint(), rest) << c.points;
        EXPECT_EQ(log.events.size(), 2u) << c.points;
    }
}

TEST(GameTask, ListenersSeeTheCompletedStatus) {
    GameTask task(WarehouseRecipe(1));
    TaskStatus seen = TaskStatus::None;
    // The address of seen serves as the key under which the listener is removed again. The
    // listener reads the status while the event is being raised, so the task must change its
    // status before it announces anything.
    GameTask::GameTaskComplite.SubscribeFn(&seen, [&](TechnologyType) { seen = task.GetTaskStatus(); });
    task.ProgressConstruction();
    GameTask::GameTaskComplite.UnsubscribeFn(&seen);
    EXPECT_EQ(seen, TaskStatus::Complite);
}

TEST(GameTask, ListenerMayReplaceTheTaskThatIsCompleting) {
    // The dispatcher starts the next task from inside the completion event, replacing the record
    // whose blow is still running; the blow must finish without touching the old record.
    CompletionLog log;
    auto task = std::make_unique<GameTask>(WarehouseRecipe(1));
    // The assignment destroys the old task while its ProgressConstruction is still running. The
    // key is the address of the pointer variable, not of the task, so it stays the same after the
    // replacement and the listener can still be removed.
    GameTask::GameTaskComplite.SubscribeFn(&task, [&](TechnologyType) {
        task = std::make_unique<GameTask>(Recipe(TaskType::Construction, {T::Tower, 1}, T::Tower, 4, {}, {}));
    });
    task->ProgressConstruction();
    GameTask::GameTaskComplite.UnsubscribeFn(&task);

    EXPECT_EQ(task->NewTech(), T::Tower);
    EXPECT_EQ(task->GetTaskStatus(), TaskStatus::InProgress);
    // The second event must follow even though the task that raised the first no longer exists.
    EXPECT_EQ(log.events, (std::vector<std::string>{"GameTaskComplite 4", "CompliteGlobalTask"}));
}

TEST(GameTask, BusySurvivorsIsAPlainCounterThatSurvivesProgress) {
    GameTask task(WarehouseRecipe(2));
    task.SetBusySurvivors(task.BusySurvivors() + 1);
    task.SetBusySurvivors(task.BusySurvivors() + 1);
    task.ReservResource(R::Wood, 1);
    task.TaskProgress(R::Wood, 1);
    task.ProgressConstruction();
    task.SetBusySurvivors(task.BusySurvivors() - 1);
    // Two added and one taken away leaves 1. The reservation, the delivery and the blow in between
    // must not touch the counter.
    EXPECT_EQ(task.BusySurvivors(), 1);
}

// A task read from a damaged save can have lists of different lengths.
TEST(GameTask, ListsOfDifferentLengthsEndTheQueryWithOutOfRange) {
    GameTask task(WarehouseRecipe(3));
    // Wood complete, so both queries go on to the stone entry that one list lacks.
    task.ReservResource(R::Wood, 4);
    task.TaskProgress(R::Wood, 4);
    // Makes a visitor for Fields that removes the last entry of the list with the given name.
    // Fields passes members of different types, so the type test at compile time keeps pop_back
    // away from those that are not unit lists, and the name then picks one among the lists.
    auto shorten = [](const char* which) {
        return [which](const char* name, auto& field) {
            if constexpr (std::is_same_v<std::remove_reference_t<decltype(field)>, Units>) {
                if (std::string(name) == which) field.pop_back();
            }
        };
    };
    // Each damaged variant is a copy, so only one list is short at a time and the original stays
    // whole for the next one.
    GameTask shortDelivered = task;
    auto dropDelivered = shorten("DeliveredResources");
    shortDelivered.Fields(dropDelivered);
    // Delivered now holds wood alone. Wood is complete at 4 of 4, so the query moves on to index 1
    // and must throw there instead of reading past the end.
    EXPECT_THROW((void)shortDelivered.CanStartConstruction(), std::out_of_range);
    EXPECT_THROW((void)shortDelivered.CanReserve(), std::out_of_range);

    GameTask shortReserved = task;
    auto dropReserved = shorten("ReservedResources");
    shortReserved.Fields(dropReserved);
    // Reserved is short this time and delivered is whole, which shows that CanReserve checks its
    // access to both lists.
    EXPECT_THROW((void)shortReserved.CanReserve(), std::out_of_range);
}

}  // namespace
}  // namespace hl::game
