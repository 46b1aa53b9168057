#pragma once
// Shared pieces of the save tests: the hand-written fixtures in tests/data/saves and the player
// they describe, built through the game's own operations.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/core/Random.h"
#include "game/player/Player.h"
#include "game/tasks/GameTask.h"
#include "game/tasks/Recipe.h"

namespace hl::game::testing {

inline std::string ReadFixture(const std::string& name) {
    std::ifstream file(std::string(HEARTHLINE_TEST_DATA_DIR) + "/saves/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The fixture in the game's compact form (the fixtures are indented for people).
inline std::string CompactFixture(const std::string& name) {
    return nlohmann::ordered_json::parse(ReadFixture(name)).dump();
}

// Walks both texts member by member so that a difference is reported at its place, then
// compares the exact characters (member order, number forms, no white space).
inline void ExpectSameSave(const std::string& actual, const std::string& fixtureName) {
    using Json = nlohmann::ordered_json;
    Json got = Json::parse(actual);
    Json want = Json::parse(ReadFixture(fixtureName));
    struct Walker {
        static void Walk(const Json& g, const Json& w, const std::string& place) {
            ASSERT_EQ(g.type_name(), std::string(w.type_name())) << place;
            ASSERT_EQ(g.is_number_float(), w.is_number_float()) << place << ": integer vs float";
            if (w.is_object()) {
                std::vector<std::string> gk, wk;
                for (auto it = g.begin(); it != g.end(); ++it) gk.push_back(it.key());
                for (auto it = w.begin(); it != w.end(); ++it) wk.push_back(it.key());
                ASSERT_EQ(gk, wk) << place << ": members or their order";
                for (const auto& key : wk) Walk(g.at(key), w.at(key), place + "." + key);
            } else if (w.is_array()) {
                ASSERT_EQ(g.size(), w.size()) << place;
                for (std::size_t i = 0; i < w.size(); ++i) Walk(g[i], w[i], place + "[" + std::to_string(i) + "]");
            } else {
                EXPECT_EQ(g, w) << place;
            }
        }
    };
    Walker::Walk(got, want, "(top)");
    EXPECT_EQ(actual, want.dump());
}

// The camp of camp_in_progress.json: a wood warehouse under construction, a stone warehouse,
// one survivor carrying wood and one frozen newcomer. Looks come from Random(1): 2 then 4.
inline std::unique_ptr<Player> MakeCampPlayer() {
    hl::Random random(1);
    auto player = std::make_unique<Player>();
    player->AddUpgradeTechnology(TechnologyType::Hearth, false);
    player->AddUpgradeTechnology(TechnologyType::Hearth, false);
    player->AddUpgradeTechnology(TechnologyType::Tower, false);
    player->GetPlayerTechnology(TechnologyType::WoodWarehouse);

    Recipe recipe(TaskType::Construction, Technology(TechnologyType::WoodWarehouse, 1), TechnologyType::WoodWarehouse, 3,
                  {ResourceUnit(ResourceType::Wood, 4), ResourceUnit(ResourceType::Stone, 2)}, Technology());
    auto task = std::make_shared<GameTask>(recipe);
    task->ReservResource(ResourceType::Wood, 3);
    task->TaskProgress(ResourceType::Wood, 1);
    task->SetBusySurvivors(1);
    player->SetCurrentTask(task);

    auto stone = std::make_shared<PlayerWarehouse>(ResourceType::Stone, 10, TechnologyType::StoneWarehouse);
    stone->ReserveSpace(4);  // the space for the stock it is given next
    stone->PutInTheWarehouse(4);
    stone->OrderResources(1);
    player->AddWarehouse(stone);

    player->AddInjured(5, true, random);
    Injured& carrier = *player->Injureds()[0];
    carrier.SavePosition({1.5f, 0.1f, -3.7f});
    auto carrying = std::make_shared<UnitTask>(ResourceType::Wood, 2, TechnologyType::WoodWarehouse,
                                               UnitTaskType::DeliveryToConstruction, UnitTaskClass::Global);
    carrying->ChangeCollectedCount(1);
    carrier.SetNewTask(carrying);
    carrier.SetInjuredState(InjuredState::Deliver);

    player->AddInjured(20, false, random);
    player->Injureds()[1]->SavePosition({-12.25f, 0.0f, 8.0f});

    player->SetPromoIsWatched(true);
    player->SetIsGDPRUsed(true);
    player->SetIsMusicOn(false);
    player->SetIsVibrationOn(false);
    player->SetIsRateUs(true);
    player->SetDateLastRateTry(JsonDateTime(133537536000000000));
    return player;
}

}  // namespace hl::game::testing
