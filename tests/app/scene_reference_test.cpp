// A scene that leaves out a reference the game cannot run without is a load error that names
// the scene and the field, never a crash at the first use. Runs the real executable.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/RunningGame.h"

namespace hl::app {
namespace {

namespace fs = std::filesystem;

TEST(SceneReferences, AGameFlowWithoutItsSaveStoreIsALoadErrorNamingTheSceneAndTheField) {
    // The shipped data, linked entry by entry, with the winter camp's flow missing its save store.
    const fs::path data = fs::temp_directory_path() / ("hl_noref_" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data / "scenes");
    const fs::path shipped = HEARTHLINE_SOURCE_DATA_DIR;
    for (const auto& entry : fs::directory_iterator(shipped))
        if (entry.path().filename() != "scenes") fs::create_directory_symlink(entry.path(), data / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(shipped / "scenes"))
        if (entry.path().filename() != "camp_winter.json") fs::create_symlink(entry.path(), data / "scenes" / entry.path().filename());
    nlohmann::ordered_json scene = nlohmann::ordered_json::parse(std::ifstream(shipped / "scenes/camp_winter.json"));
    bool removed = false;
    for (auto& object : scene["objects"]) {
        if (!object.contains("components")) continue;  // a prefab instance
        for (auto& component : object["components"])
            if (component.value("kind", "") == "GameManager") removed = component["fields"].erase("playerStorageSO") == 1;
    }
    ASSERT_TRUE(removed);
    std::ofstream(data / "scenes/camp_winter.json") << scene.dump(2);
    const fs::path saves = data / "saves";

    auto [status, output] = test::RunToEnd(
        {"--headless", "--seconds", "3", "--save-dir", saves.string(), "--data-dir", data.string()});
    EXPECT_NE(status, 0) << output;
    EXPECT_NE(status, 139) << "a crash, not a load error:\n"
                           << output;
    EXPECT_NE(output.find("scenes/camp_winter.json"), std::string::npos) << output;
    EXPECT_NE(output.find("GameManager.playerStorageSO"), std::string::npos) << output;
    fs::remove_all(data);
}

}  // namespace
}  // namespace hl::app
