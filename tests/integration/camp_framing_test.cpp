// The camp as a portrait phone shows it at each stage's game pose (read through --dump-world's
// listing, against the bars' rectangles as --dump-ui gives them): every site, node and animal a
// survivor works at lies on the screen and clear of the top bar, the settings button and the list
// buttons; the nodes and animals of later stages, drawn from the start, lie clear of them too (on
// the screen or beyond its edge, never half under a bar); the finished buildings fit the last
// stage's view, a survivor is tall enough to read, and each biome's camp is drawn from meshes of
// its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/GameSession.h"
#include "app/UiDump.h"
#include "app/WorldDump.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshLibrary.h"
#include "engine/store/SaveDirectory.h"
#include "game/player/Player.h"
#include "game/player/PlayerStorage.h"
#include "game/world/BuildingController.h"
#include "game/world/ResourceController.h"
#include "tests/support/Frame.h"
#include "tests/support/FreshCamp.h"

namespace hl::app {
namespace {

// The widgets always over the camp at the game pose, by their --dump-ui paths.
const char* const kBars[] = {"UI/Game/Container/TopBar", "UI/InfoBar/SettingsButton",
                             "UI/Game/Container/ListButtons/BuildingButton", "UI/Game/Container/ListButtons/SkillButton"};
// What a thing a survivor works at keeps between itself and a bar, reference pixels: lying right
// against the top bar's edge it reads as under it.
constexpr float kBarMargin = 12.0f;

struct Box {
    Vec2 min, max;
    bool Overlaps(const Box& o) const { return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y; }
};

// The stage from which the thing an object belongs to takes part in the camp; 0 for none.
int StageOf(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->Parent()) {
        if (const auto* node = t->gameObject().GetComponent<game::ResourceController>())
            return node->isNested ? 0 : node->worldEtapAvailability;
        if (const auto* building = t->gameObject().GetComponent<game::BuildingController>())
            return building->WorldEtapAvailability();
    }
    return 0;
}

class CampFraming : public ::testing::Test {
protected:
    void SetUp() override {
        saveDir_ = test::FreshSaveFolder("hl_framing");
        session_ = test::OpenFreshCamp(saveDir_);
        meshes_ = std::make_unique<MeshLibrary>(MeshLibrary::Load(session_->assets()));
        storage_ = session_->assets().Load<game::PlayerStorage>("core/player_storage.json");
        Play(20.0f);  // the opening, then the game pose of the first stage
    }
    void TearDown() override {
        session_->Quit();
        session_.reset();
        std::filesystem::remove_all(saveDir_);
    }

    void Play(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) session_->Step(kFrame);
    }
    // A tower level opens the next stage and widens the view.
    void NextStage() {
        storage_->ConcretePlayer().AddUpgradeTechnology(game::TechnologyType::Tower, false);
        Play(1.0f);
    }
    int Stage() { return storage_->ConcretePlayer().WorldEtap(); }
    // Shows what a building would show: its site, or with `finished` its last level.
    void ShowEveryBuilding(bool finished) {
        for (game::BuildingController* b : session_->scene().FindAll<game::BuildingController>()) {
            std::vector<Ref<Transform>>& levels = b->buildingVariants;
            if (finished && !levels.empty()) {
                if (Transform* last = levels.back().Get()) last->gameObject().SetActive(true);
            } else if (Transform* site = b->basement.Get()) {
                site->gameObject().SetActive(true);
            }
        }
    }
    std::vector<WorldDumpItem> World() { return DumpWorld(session_->scene(), *meshes_); }
    // The bars' rectangles, grown by the margin; a bar not shown is missing from the list.
    std::vector<Box> Bars() {
        std::vector<Box> bars;
        for (const std::string& line : DumpUi(session_->scene()))
            for (const char* path : kBars) {
                const std::string head = std::string(path) + " rect=(";
                float x = 0, y = 0, w = 0, h = 0;
                if (line.rfind(head, 0) == 0 && std::sscanf(line.c_str() + head.size(), "%f,%f,%f,%f", &x, &y, &w, &h) == 4)
                    bars.push_back({Vec2(x - kBarMargin, y - kBarMargin), Vec2(x + w + kBarMargin, y + h + kBarMargin)});
            }
        return bars;
    }

    // Every line of a kind in `kinds` that lies where a player cannot see it well: one taking part
    // by the current stage that leaves the screen or lies under a bar, and with `later`, one of a
    // later stage that lies under a bar.
    std::vector<std::string> Hidden(const std::vector<std::string>& kinds, bool later = false) {
        const std::vector<Box> bars = Bars();
        EXPECT_EQ(bars.size(), std::size(kBars)) << "a bar is missing from the interface";
        std::vector<std::string> hidden;
        for (const WorldDumpItem& item : World()) {
            if (std::find(kinds.begin(), kinds.end(), item.kind) == kinds.end()) continue;
            const int stage = StageOf(*item.object);
            if (stage == 0 || (stage > Stage() && !later)) continue;
            const Box box{item.min, item.max};
            const bool offScreen = item.min.x < 0 || item.max.x > 1080 || item.min.y < 0 || item.max.y > 1920;
            const bool underBar = std::any_of(bars.begin(), bars.end(), [&](const Box& bar) { return bar.Overlaps(box); });
            if (underBar || (offScreen && stage <= Stage()))
                hidden.push_back("stage " + std::to_string(stage) + ": " + WorldDumpLine(item));
        }
        return hidden;
    }

    std::filesystem::path saveDir_;
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<MeshLibrary> meshes_;
    game::PlayerStorage* storage_ = nullptr;
};

TEST_F(CampFraming, EachStagesWorkLiesInItsPortraitViewAndNoWorkLiesUnderABar) {
    ShowEveryBuilding(false);
    for (int stage = 1; stage <= 5; ++stage) {
        ASSERT_EQ(Stage(), stage);
        // Sites show only once their stage has come; the nodes and animals are there throughout.
        EXPECT_EQ(Hidden({"site"}), std::vector<std::string>{}) << "at stage " << stage;
        EXPECT_EQ(Hidden({"node", "animal"}, true), std::vector<std::string>{}) << "at stage " << stage;
        if (stage < 5) NextStage();
    }
}

TEST_F(CampFraming, TheFinishedBuildingsFitTheLastStagesView) {
    for (int stage = 1; stage < 5; ++stage) NextStage();
    ShowEveryBuilding(true);
    EXPECT_EQ(Hidden({"building"}), std::vector<std::string>{});
}

TEST_F(CampFraming, AFirstStageSurvivorStandsAtLeastEightyReferencePixelsTall) {
    int survivors = 0;
    for (const WorldDumpItem& item : World()) {
        if (item.kind != "survivor" || item.mesh != "survivor") continue;
        ++survivors;
        EXPECT_GE(item.max.y - item.min.y, 80.0f) << WorldDumpLine(item);
    }
    EXPECT_GT(survivors, 0);
}

// What one biome's finished camp draws: the mesh names of its buildings (at their last level),
// its resource nodes (trees, rocks, bushes, ore), the hills beyond it, the opening's railway and
// its ground props, and the particle systems that play on their own (its weather).
struct BiomeCamp {
    std::set<std::string> meshes;
    int props = 0;
    std::set<std::string> weather;
};

BiomeCamp DressedCamp(const std::string& biome) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("hl_biome_" + biome + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    SessionConfig config;
    config.dataDir = HEARTHLINE_SOURCE_DATA_DIR;
    config.saveDir = SaveDirectory::Prepare(dir);
    config.scenePath = SceneForBiome(biome);
    BiomeCamp camp;
    {
        GameSession session(config);
        session.LoadScene();
        for (int i = 0; i < 60; ++i) session.Step(kFrame);  // the game start dresses the camp
        for (game::BuildingController* b : session.scene().FindAll<game::BuildingController>())
            for (Ref<Transform>& level : b->buildingVariants)
                if (Transform* t = level.Get()) t->gameObject().SetActive(true);
        for (const WorldDumpItem& item : DumpWorld(session.scene(), MeshLibrary::Load(session.assets()))) {
            const bool prop = item.path.find("/Scenery/Props/") != std::string::npos;
            const bool hill = item.path.find("/Terrain/") != std::string::npos;
            const bool rails = item.path.find("/Train/Rails") != std::string::npos;
            const bool animal = item.path.find("Boar") != std::string::npos;  // and their meat and hide
            if (item.kind == "building" || (item.kind == "node" && !animal) || prop || hill || rails)
                camp.meshes.insert(item.mesh);
            if (prop) ++camp.props;
            if (item.kind == "effect" && item.path.find("/Scenery/Weather/") != std::string::npos)
                camp.weather.insert(item.path.substr(item.path.rfind('/') + 1));
        }
        session.Quit();
    }
    std::filesystem::remove_all(dir);
    return camp;
}

TEST(BiomeCamps, DrawTheirBuildingsNodesHillsAndGroundPropsFromMeshesOfTheirOwnUnderTheirOwnWeather) {
    const std::vector<std::string> biomes{"winter", "western", "grass"};
    const std::vector<std::set<std::string>> weather{{"Snowfall"}, {"Dust"}, {"Motes", "Pollen"}};
    std::vector<BiomeCamp> camps;
    for (const std::string& biome : biomes) camps.push_back(DressedCamp(biome));
    for (std::size_t a = 0; a < biomes.size(); ++a) {
        EXPECT_GT(camps[a].meshes.size(), 25u) << biomes[a];
        EXPECT_GE(camps[a].props, 80) << biomes[a] << ": the ground is bare";
        EXPECT_EQ(camps[a].weather, weather[a]) << biomes[a];
        for (std::size_t b = a + 1; b < biomes.size(); ++b) {
            std::vector<std::string> shared;
            std::set_intersection(camps[a].meshes.begin(), camps[a].meshes.end(), camps[b].meshes.begin(),
                                  camps[b].meshes.end(), std::back_inserter(shared));
            EXPECT_EQ(shared, std::vector<std::string>{}) << biomes[a] << " and " << biomes[b];
        }
    }
}

}  // namespace
}  // namespace hl::app
