// The tool in the hand and the load on the back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/async/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "game/survivors/BackpackController.h"
#include "game/survivors/InjuredSelectItem.h"
#include "game/tasks/UnitTask.h"
#include "tests/support/Frame.h"

namespace hl::game {
namespace {

// A survivor with three tool models as its children, listed in the order Axe, Pick, Hammer. The
// expected lists in the tests follow that order, so {false, true, false} means that only the pick
// is shown.
class ToolInHand : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* survivor = scene.CreateObject("Survivor");
        selector = survivor->AddComponent<InjuredSelectItem>();
        for (ToolType tool : {ToolType::Axe, ToolType::Pick, ToolType::Hammer}) {
            GameObject* model = scene.CreateObject("Tool" + std::to_string(static_cast<int>(tool)), survivor);
            selector->toolTransforms.push_back({tool, model});
        }
        // One frame passes before any request, so the tests begin with a scene that is already
        // running. No tool has been asked for yet, and all three models are still visible.
        scene.Step(kFrame);
    }
    // Reads the active flag of each model itself, in list order. Entries that a test appends show
    // up at the end.
    std::vector<bool> Shown() const {
        std::vector<bool> out;
        for (const ToolTransform& t : selector->toolTransforms) out.push_back(t.ToolObject->ActiveSelf());
        return out;
    }

    Scene scene;
    // Declared after scene, so it is destroyed before the scene it was built on.
    RoutineScheduler routines{scene};
    InjuredSelectItem* selector = nullptr;
};

using Tools = std::vector<bool>;

TEST_F(ToolInHand, TheToolChangesOnTheNextFrameNotAtOnce) {
    selector->ItemShow(ToolType::Pick);
    // Still the starting state: ItemShow only records the request, and the models are switched
    // during the next step.
    EXPECT_EQ(Shown(), (Tools{true, true, true}));
    scene.Step(kFrame);
    EXPECT_EQ(Shown(), (Tools{false, true, false}));
}

TEST_F(ToolInHand, TheLastRequestOfAFrameIsTheOneShown) {
    selector->ItemShow(ToolType::Hammer);
    selector->ItemShow(ToolType::Axe);
    scene.Step(kFrame);
    EXPECT_EQ(Shown(), (Tools{true, false, false}));
    // A second frame makes sure that the replaced hammer request was dropped and not merely queued
    // to appear one frame late.
    scene.Step(kFrame);
    EXPECT_EQ(Shown(), (Tools{true, false, false}));
}

// None is matched like any other type. With no entry for it every model is hidden, and once an
// entry carries it that entry is shown as a fourth element while the real tools stay hidden.
TEST_F(ToolInHand, NoToolHidesEveryToolUnlessAnEntryIsMarkedNone) {
    selector->ItemShow(ToolType::None);
    scene.Step(kFrame);
    EXPECT_EQ(Shown(), (Tools{false, false, false}));
    GameObject* bare = scene.CreateObject("BareHands", &selector->gameObject());
    // The model starts hidden, so the true expected below can only come from the request.
    bare->SetActive(false);
    selector->toolTransforms.push_back({ToolType::None, bare});
    selector->ItemShow(ToolType::None);
    scene.Step(kFrame);
    EXPECT_EQ(Shown(), (Tools{false, false, false, true}));
}

TEST_F(ToolInHand, ARequestPendingWhenTheSurvivorGoesIsDropped) {
    // A pick kept outside the survivor lives on after it: the request, had it outlived its
    // survivor, would show it on the next frame.
    GameObject* spare = scene.CreateObject("SparePick");
    spare->SetActive(false);
    selector->toolTransforms.push_back({ToolType::Pick, spare});
    selector->ItemShow(ToolType::Pick);
    // The survivor goes before the next step can carry out the request. The selector is destroyed
    // with it, so from here on the test looks only at the spare pick.
    scene.DestroyImmediate(&selector->gameObject());
    for (int i = 0; i < 3; ++i) scene.Step(kFrame);
    EXPECT_FALSE(spare->ActiveSelf());
}

// A backpack of three cells, each with a wood and a stone model.
class Backpack : public ::testing::Test {
protected:
    // Each cell gets its wood model at index 0 and its stone model at index 1. Look() reads the
    // models by those indices, so the order of the two resource types here must not change.
    void SetUp() override {
        GameObject* survivor = scene.CreateObject("Survivor");
        backpack = survivor->AddComponent<BackpackController>();
        for (int i = 0; i < 3; ++i) {
            GameObject* cellObject = scene.CreateObject("Cell" + std::to_string(i), survivor);
            auto* cell = cellObject->AddComponent<BackpackCell>();
            for (ResourceType r : {ResourceType::Wood, ResourceType::Stone})
                cell->cellUnits.push_back({r, scene.CreateObject("Model", cellObject)});
            backpack->backpackCells.emplace_back(cell);
        }
    }
    // Per cell: "" hidden, "W" wood only, "S" stone only, "WS" both.
    std::vector<std::string> Look() const {
        std::vector<std::string> out;
        for (const Ref<BackpackCell>& cell : backpack->backpackCells) {
            std::string shown;
            if (cell->cellUnits[0].GetResModel->ActiveSelf()) shown += "W";
            if (cell->cellUnits[1].GetResModel->ActiveSelf()) shown += "S";
            out.push_back(shown);
        }
        return out;
    }

    Scene scene;
    BackpackController* backpack = nullptr;
};

using Cells = std::vector<std::string>;

// Builds a delivery task of the given type. The number of units being carried is set afterwards
// through ChangeCollectedCount, and that number decides how many cells the backpack shows.
UnitTask Load(ResourceType type, int collected) {
    UnitTask task(type, 6, TechnologyType::Hearth, UnitTaskType::DeliveryToConstruction, UnitTaskClass::Global);
    task.ChangeCollectedCount(collected);
    return task;
}

TEST_F(Backpack, ShowsOneCellPerUnitOfTheCurrentResource) {
    struct Case {
        ResourceType type;
        int collected;
        Cells look;
    };
    const Case cases[] = {
        {ResourceType::Wood, 2, {"W", "W", ""}},
        {ResourceType::Stone, 1, {"S", "", ""}},
        {ResourceType::Wood, 0, {"", "", ""}},
        {ResourceType::Stone, 5, {"S", "S", "S"}},  // more than the cells: every cell, no more
        {ResourceType::Iron, 2, {"", "", ""}},      // no model for it in these cells
    };
    // The cases share one backpack and run in order, so each also checks that the previous look is
    // cleared. After two wood, one stone must give "S", "", "" and not "WS", "W", "".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.collected);
        UnitTask task = Load(c.type, c.collected);
        backpack->ShowBackPack(&task);
        EXPECT_EQ(Look(), c.look);
    }
}

TEST_F(Backpack, NoSubTaskHidesEveryCell) {
    UnitTask task = Load(ResourceType::Wood, 3);
    // Three wood fill all three cells first, so the hidden cells below must be the work of the
    // call with null.
    backpack->ShowBackPack(&task);
    backpack->ShowBackPack(nullptr);
    EXPECT_EQ(Look(), (Cells{"", "", ""}));
}

// Calls the cell directly, without a task or the controller, so the choice of model is checked
// apart from the counting of cells.
TEST_F(Backpack, ACellShowsOnlyTheModelsOfItsResource) {
    BackpackCell& cell = *backpack->backpackCells[0];
    cell.ShowCell(ResourceType::Stone);
    EXPECT_EQ(Look()[0], "S");
    cell.HideCell();
    EXPECT_EQ(Look()[0], "");
}

}  // namespace
}  // namespace hl::game
