// The autoplayer plays only through the screen: a tap that a person's finger could not make (a
// button covered by something that catches taps) stops it with the widget and the reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/Autoplayer.h"
#include "app/GameSession.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/store/SaveDirectory.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace hl::app {
namespace {

TEST(AutoplayTaps, ACoveredButtonStopsTheAutoplayerWithTheWidgetAndTheReason) {
    const auto dir = std::filesystem::temp_directory_path() / ("hl_autoplay_covered_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    SessionConfig config;
    config.dataDir = HEARTHLINE_SOURCE_DATA_DIR;
    config.saveDir = SaveDirectory::Prepare(dir);
    config.scenePath = SceneForBiome("winter");
    config.devRecipes = true;
    {
        GameSession session(config);
        session.LoadScene();
        Autoplayer player;
        player.Attach(session);
        // A sheet over the whole interface that takes every tap and does nothing with it, laid
        // before the level starts so that the first building is never begun.
        GameObject* ui = session.scene().Find("UI");
        ASSERT_NE(ui, nullptr);
        GameObject* sheet = session.scene().CreateObject("Sheet", ui);
        auto* rect = sheet->AddComponent<RectTransform>();
        rect->anchorMin = {0, 0};
        rect->anchorMax = {1, 1};
        rect->sizeDelta = {0, 0};
        sheet->AddComponent<Image>()->raycastTarget = true;

        for (int frame = 0; frame < 60 * 30 && !player.LevelStarted(); ++frame) {  // the opening sequence first
            session.Step(1.0f / 60);
            player.AfterFrame(1.0f / 60);
        }
        ASSERT_TRUE(player.LevelStarted());

        for (int frame = 0; frame < 60 * 5 && player.Failure().empty(); ++frame) {
            session.Step(1.0f / 60);
            player.AfterFrame(1.0f / 60);
        }
        EXPECT_NE(player.Failure().find("UI/Game/Container/ListButtons/BuildingButton"), std::string::npos)
            << player.Failure();
        EXPECT_NE(player.Failure().find("blocked by UI/Sheet"), std::string::npos) << player.Failure();
        player.Detach();
        session.Quit();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hl::app
