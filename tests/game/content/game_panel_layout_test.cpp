// The game panel as laid out in the camp's UI prefab against the shipped catalogues and camp: a
// card for every building and every skill, a counter for every stored resource, enough cost
// counters for every recipe a counter row shows, tap targets a thumb can hit, and the top-right
// corner left to the info bar's settings button. Each problem names the widget at fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/uidraw/TextLayout.h"
#include "game/GameKinds.h"
#include "game/tasks/RecipeStorage.h"
#include "game/tasks/ResourceStorage.h"
#include "game/tasks/TechnologyStorage.h"
#include "game/ui/GamePanelController.h"
#include "game/ui/TutorialStorage.h"
#include "tests/engine/uidraw/ShippedFonts.h"
#include "tests/game/content/CampLayoutReader.h"

namespace hl::game::content {
namespace {

// In reference pixels, and applied to width and height separately. At the smallest scale below,
// 0.375, a target of this size is 36 screen pixels wide.
constexpr float kSmallestTap = 96.0f;
// The canvas's scale on the screens a player may hold: 1080x1920, 540x960, 360x640 and 1280x720
// (a canvas scales by the shorter fit).
constexpr float kScales[] = {1.0f, 0.5f, 1.0f / 3.0f, 0.375f};
// On the 1080-wide reference screen this covers x from 880 to 1080 and y from 0 to 200.
const ScreenRect kSettingsSpot{1080 - 200, 0, 200, 200};

// The largest number of ingredient entries in one recipe of this technology, over all its levels:
// recipes with 1, 3 and 2 entries give 3. It counts entries, not amounts, because each entry needs
// its own counter. A technology without recipes gives 0, so no counter is demanded of it.
int MostNeeds(const RecipeStorage& recipes, TechnologyType type) {
    std::size_t most = 0;
    for (const Recipe& r : recipes.Recipes())
        if (r.NewTech().TechnologyType() == type) most = std::max(most, r.NecessaryResorces().size());
    return static_cast<int>(most);
}

// The break goes before each problem, so the first one also starts on a line of its own after
// gtest's failure text.
std::string JoinedLines(const std::vector<std::string>& problems) {
    std::string out;
    for (const std::string& p : problems) out += "\n  " + p;
    return out;
}

// Loads the shipped catalogues and instantiates the camp's UI prefab afresh for each test. The
// tests gather problems in a list and assert once at the end, so one run reports every widget at
// fault rather than the first.
class GamePanelLayout : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameKinds(assetKinds, componentKinds);
        db = std::make_unique<AssetDatabase>(HEARTHLINE_SOURCE_DATA_DIR, assetKinds, componentKinds);
        recipes = db->Load<RecipeStorage>("catalogues/recipes.json");
        techs = db->Load<TechnologyStorage>("catalogues/technologies.json");
        resources = db->Load<ResourceStorage>("catalogues/resources.json");
        ui = Instantiate(scene, *db->Load<Prefab>("prefabs/camp_ui.json"));
        panel = ui->GetComponentInChildren<GamePanelController>(true);
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(ui->GetComponent<Canvas>()->ScaleFactor(), 1.0f);  // screen pixels are reference pixels
    }

    AssetKinds assetKinds;
    ComponentKinds componentKinds;
    // Declared before the scene, so it is destroyed after it: the instantiated UI goes while the
    // database it was loaded from still exists.
    std::unique_ptr<AssetDatabase> db;
    RecipeStorage* recipes = nullptr;
    TechnologyStorage* techs = nullptr;
    ResourceStorage* resources = nullptr;
    Scene scene;
    GameObject* ui = nullptr;
    GamePanelController* panel = nullptr;

    // The highest level any recipe grants for this technology, or 0 when it has none. The counter
    // test uses it to work out how far a warehouse can grow.
    int MostLevels(TechnologyType type) const {
        int levels = 0;
        for (const Recipe& r : recipes->Recipes())
            if (r.NewTech().TechnologyType() == type) levels = std::max(levels, r.NewTech().TechnologyLevel());
        return levels;
    }
};

// Walks the cards of both lists, counting them per technology as it goes, then walks the catalogue
// to compare the counts. The first pass finds cards that are wrong in themselves, the second finds
// technologies with no card or with several.
TEST_F(GamePanelLayout, EveryTechnologyHasOneCardOfItsClassWithEveryWidgetAndEnoughCostCounters) {
    std::vector<std::string> problems;
    std::map<TechnologyType, int> cards;
    auto check = [&](const TechCard& card, TechnologyClass wanted) {
        const std::string where = card.gameObject().Path();
        ++cards[card.ViewerTechnologyType];
        const TechnologyUnit* unit = techs->GetTech(card.ViewerTechnologyType);
        // Leaves early because the checks below dereference unit. The lambda returns void, so
        // returning the push_back call is allowed.
        if (!unit) return problems.push_back(where + ": no technology " + std::to_string(int(card.ViewerTechnologyType)));
        if (unit->GetTechnologyClass() != wanted) problems.push_back(where + ": " + unit->TechnologyName() + " is in the wrong list");
        if (!card.playerStorageSO || !card.technologyStorageSO || !card.recipeStorageSO || !card.dependencyContainerSO)
            problems.push_back(where + ": a store is not set");
        if (!card.techName || !card.techDescription || !card.techIcon || !card.techLevel || !card.actionContainer ||
            !card.actionButton || !card.needContainer || !card.needDescription || !card.needIcon || !card.tutorial ||
            !card.tutorialText)
            problems.push_back(where + ": a widget is not set");
        // Spare counters are accepted; only too few are a problem.
        if (static_cast<int>(card.resViewers.size()) < MostNeeds(*recipes, card.ViewerTechnologyType))
            problems.push_back(where + ": fewer cost counters than " + unit->TechnologyName() + "'s largest recipe");
        for (const Ref<ResourceViewer>& counter : card.resViewers)
            if (!counter) problems.push_back(where + ": a cost counter is not set");
    };
    for (const Ref<TechViewer>& card : panel->BuildTechViewers()) check(*card, TechnologyClass::Building);
    for (const Ref<SkillViewer>& card : panel->HumanTechViewers()) check(*card, TechnologyClass::Skill);
    // Looking up a technology that no card named inserts a zero, so it is reported as having 0
    // cards, just as a duplicate is reported as having 2.
    for (const TechnologyUnit& unit : techs->Techs())
        if (cards[unit.GetTechnologyType()] != 1)
            problems.push_back(unit.TechnologyName() + " has " + std::to_string(cards[unit.GetTechnologyType()]) + " cards");
    EXPECT_TRUE(problems.empty()) << JoinedLines(problems);
}

// What counts as stored comes from the buildings placed in the camp, not from the resource
// catalogue, so adding a warehouse to the camp prefab calls for a new top bar counter.
TEST_F(GamePanelLayout, EveryStoredResourceHasATopBarCounterAndEveryCounterShowsAKnownResource) {
    std::vector<std::string> problems;
    std::set<ResourceType> stored;
    for (const CampBuilding& building : ReadCampLayout(*db, "prefabs/camp_world.json").buildings)
        stored.insert(building.stores.begin(), building.stores.end());
    std::set<ResourceType> counted;
    for (const Ref<WHViewer>& counter : panel->WhViewers()) {
        counted.insert(counter->viewerResType);
        if (!stored.count(counter->viewerResType))
            problems.push_back(counter->gameObject().Path() + ": no warehouse stores its resource");
    }
    // The loop above names each counter without a warehouse. This comparison also catches the
    // opposite case, a stored resource with no counter, where there is no widget to name.
    if (counted != stored) problems.push_back("the top bar does not count exactly the stored resources");
    // These two sweeps take every counter under the UI root, not just those in the panel's own
    // lists.
    for (const ResourceViewer* counter : ui->GetComponentsInChildren<ResourceViewer>(true))
        if (!counter->resourceStorageSO || !counter->resourceIcon || !counter->resourceText)
            problems.push_back(counter->gameObject().Path() + ": a widget or the catalogue is not set");
    for (const WHViewer* counter : ui->GetComponentsInChildren<WHViewer>(true))
        if (!resources->GetConcreteResource(counter->viewerResType))
            problems.push_back(counter->gameObject().Path() + ": resource not in the catalogue");

    // The progress marker is held to the largest of all recipes, whatever the technology, while
    // the trolley button is held only to the trolley's own recipes.
    std::size_t largest = 0;
    for (const Recipe& r : recipes->Recipes()) largest = std::max(largest, r.NecessaryResorces().size());
    if (panel->buildingResViewers.size() < largest) problems.push_back("the progress marker has too few counters");
    if (static_cast<int>(panel->trolleyResViewers.size()) < MostNeeds(*recipes, TechnologyType::Trolley))
        problems.push_back("the trolley button has too few counters");
    EXPECT_TRUE(problems.empty()) << JoinedLines(problems);
}

// Sizes are taken at canvas scale 1, which SetUp asserts, so they compare directly with limits
// given in reference pixels.
TEST_F(GamePanelLayout, EveryTapTargetIsAtLeastAThumbWideAndTheSettingsCornerIsFree) {
    std::vector<std::string> problems;
    auto measure = [&](const Selectable& target) {
        if (!target.interactable) return;  // the construction bar only shows progress
        const auto* rect = target.gameObject().GetComponent<RectTransform>();
        // A target without a RectTransform measures as an empty rectangle and is reported, rather
        // than dereferencing null.
        const ScreenRect r = rect ? rect->GetScreenRect() : ScreenRect{};
        // Either side alone can fail: 120x80 is reported for its height although it is wide
        // enough.
        if (r.width < kSmallestTap || r.height < kSmallestTap)
            problems.push_back(target.gameObject().Path() + ": " + std::to_string(int(r.width)) + "x" +
                               std::to_string(int(r.height)));
    };
    for (const Button* b : ui->GetComponentsInChildren<Button>(true)) measure(*b);
    for (const Toggle* t : ui->GetComponentsInChildren<Toggle>(true)) measure(*t);
    for (const Slider* s : ui->GetComponentsInChildren<Slider>(true)) measure(*s);
    // Every rectangle below the top panel's container is tested, the container's children at any
    // depth included. One that ends exactly at x 880 shares no width with the corner and passes.
    for (const RectTransform* rect : panel->topPanelContainer->GetComponentsInChildren<RectTransform>(true))
        if (Intersect(rect->GetScreenRect(), kSettingsSpot).width > 0)
            problems.push_back(rect->gameObject().Path() + ": covers the settings corner");
    EXPECT_TRUE(problems.empty()) << JoinedLines(problems);
}

// What is wrong with `text` drawn in `label` at a canvas scale of `scale`: wrapped onto more than
// `lines` lines, or wider or taller than its rectangle; empty when it fits.
std::string Misfit(FontAtlas& atlas, const Text& label, const std::string& text, float scale, std::size_t lines = 1) {
    // The rectangle is measured at canvas scale 1 and then multiplied, which stands for the
    // smaller screen without resizing the canvas. The label must have a RectTransform; it is not
    // checked here.
    const ScreenRect r = label.gameObject().GetComponent<RectTransform>()->GetScreenRect();
    const ScreenRect box{r.x * scale, r.y * scale, r.width * scale, r.height * scale};
    TextStyle style;
    // The font shrinks with the box: a size of 32 at scale 0.375 is laid out at 12 pixels.
    style.pixelSize = static_cast<float>(label.fontSize) * scale;
    style.alignment = label.alignment;
    const LaidOutText laid = LayOutText(atlas, text, box, style);
    const std::string where = label.gameObject().Path() + " \"" + text + "\" at scale " + std::to_string(scale) + ": ";
    // The checks run from line count to width to height and stop at the first that fails, so a
    // label gives at most one problem per scale.
    if (laid.lines.size() > lines) return where + "takes " + std::to_string(laid.lines.size()) + " lines";
    float widest = 0;
    for (const TextLine& line : laid.lines) widest = std::max(widest, line.width);
    // Half a pixel is allowed for rounding, here and in the height check: a box 100 wide accepts a
    // line of 100.5 but not one of 100.6.
    if (widest > box.width + 0.5f) return where + "wider than its " + std::to_string(int(box.width)) + " pixels";
    if (static_cast<float>(laid.lines.size()) * laid.lineHeight > box.height + 0.5f) return where + "taller than its rectangle";
    return {};
}

// The figures to fit are worked out from the catalogues, so a change to a capacity or a recipe
// amount is tested against the labels without editing this test.
TEST_F(GamePanelLayout, EveryCounterShowsItsLargestFigureOnOneLineInsideItsRectangle) {
    int capacity = 0;
    for (const TechnologyUnit& unit : techs->Techs()) {
        if (!unit.IsWarehouce()) continue;
        const int levels = MostLevels(unit.GetTechnologyType());
        // Each level is counted as adding the same amount: a base of 10 with 5 more per level and
        // 4 levels gives 30, tested as "30/30".
        capacity = std::max(capacity, unit.BaseWHCapacity() + unit.AdditionlCapacity() * levels);
    }
    int need = 0;
    // Here the amounts matter, not the number of entries: the result is the largest count of a
    // single ingredient in any recipe.
    for (const Recipe& r : recipes->Recipes())
        for (const ResourceUnit& unit : r.NecessaryResorces()) need = std::max(need, unit.ResourceCount());
    // With zeros the labels would be tested with "0/0", which proves nothing about the real
    // figures.
    ASSERT_GT(capacity, 0);
    ASSERT_GT(need, 0);
    const std::string stored = std::to_string(capacity) + "/" + std::to_string(capacity);
    const std::string delivered = std::to_string(need) + "/" + std::to_string(need);

    auto atlas = test::ShippedAtlas();
    std::vector<std::string> problems;
    // A missing label is reported and left at once, since Misfit takes it by reference. A label
    // that is set is laid out at every scale, so it can add up to four problems.
    auto check = [&](const Text* label, const std::string& text) {
        if (!label) return problems.push_back("a counter without its label");
        for (const float scale : kScales)
            if (std::string misfit = Misfit(*atlas, *label, text, scale); !misfit.empty()) problems.push_back(misfit);
    };
    for (const Ref<WHViewer>& counter : panel->WhViewers()) check(counter->resourceText.Get(), stored);
    for (const Ref<ResourceViewer>& counter : panel->buildingResViewers) check(counter->resourceText.Get(), delivered);
    // The trolley button and the cards are tested with the bare amount, while the top bar and the
    // progress marker get a pair such as "30/30".
    for (const Ref<ResourceViewer>& counter : panel->trolleyResViewers) check(counter->resourceText.Get(), std::to_string(need));
    for (const Ref<TechViewer>& card : panel->BuildTechViewers())
        for (const Ref<ResourceViewer>& counter : card->resViewers) check(counter->resourceText.Get(), std::to_string(need));
    for (const Ref<SkillViewer>& card : panel->HumanTechViewers())
        for (const Ref<ResourceViewer>& counter : card->resViewers) check(counter->resourceText.Get(), std::to_string(need));
    EXPECT_TRUE(problems.empty()) << JoinedLines(problems);
}

// Checks the marker in two ways: its rectangle must not overlap the widgets listed for the card,
// and its text must hold the longest description in the tutorial.
TEST_F(GamePanelLayout, ACardsTutorialMarkerLeavesItsNameTextCostAndButtonInSightAndHoldsTheLongestWords) {
    const auto* tutorial = db->Load<TutorialStorage>("ui/tutorial.json");
    ASSERT_NE(tutorial, nullptr);
    std::string longest;
    // Length is the string's size, not its drawn width, and the first of several equally long
    // descriptions is kept.
    for (const TutorialPoint& point : tutorial->GetTutorial())
        if (point.PanelDescription().size() > longest.size()) longest = point.PanelDescription();
    ASSERT_FALSE(longest.empty());

    auto atlas = test::ShippedAtlas();
    std::vector<std::string> problems;
    auto check = [&](const TechCard& card) {
        // A failed assertion inside the lambda returns from the lambda only, so the loops below
        // still go on to the next card.
        ASSERT_TRUE(card.tutorial && card.tutorialText);
        const ScreenRect marker = card.tutorial->GetScreenRect();
        // The card's icon is not in this list, so the marker may cover it. The cost counters are
        // added next, because their number differs from card to card.
        std::vector<const GameObject*> kept{&card.techName->gameObject(), &card.techLevel->gameObject(),
                                            &card.techDescription->gameObject(), &card.actionButton->gameObject(),
                                            &card.needDescription->gameObject()};
        for (const Ref<ResourceViewer>& counter : card.resViewers) kept.push_back(&counter->gameObject());
        for (const GameObject* widget : kept)
            if (!Intersect(marker, widget->GetComponent<RectTransform>()->GetScreenRect()).Empty())
                problems.push_back(card.gameObject().Path() + ": the tutorial marker covers " + widget->Name());
        // The tutorial text may wrap, so it is allowed 8 lines where the counters are allowed one.
        for (const float scale : kScales)
            if (std::string misfit = Misfit(*atlas, *card.tutorialText, longest, scale, 8); !misfit.empty())
                problems.push_back(misfit);
    };
    for (const Ref<TechViewer>& card : panel->BuildTechViewers()) check(*card);
    for (const Ref<SkillViewer>& card : panel->HumanTechViewers()) check(*card);
    EXPECT_TRUE(problems.empty()) << JoinedLines(problems);
}

}  // namespace
}  // namespace hl::game::content
