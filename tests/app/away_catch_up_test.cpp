// The time the camp was left alone is played at the next launch. These tests run the real game:
// the catch-up must be exact (a replay of the same absence gives the same camp), must change
// nothing a camp with no work would not change, and must survive being killed half-way without
// losing the camp or playing any of the absence twice.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>
#include <nlohmann/json.hpp>

#include "engine/store/SaveDirectory.h"
#include "engine/store/SqliteStore.h"
#include "game/player/AwayTime.h"
#include "tests/support/RunningGame.h"

namespace hl::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::RunningGame;
using test::RunToEnd;

class AwayCatchUpRun : public ::testing::Test {
protected:
    AwayCatchUpRun() : root_(fs::temp_directory_path() / ("hl_away_" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    ~AwayCatchUpRun() override { fs::remove_all(root_); }

    // A save folder holding one of the test camps, imported as a player would.
    fs::path Camp(const std::string& name, const std::string& fixture) {
        fs::path dir = root_ / name;  // not const: returned by a move
        auto [status, output] = RunToEnd({"--import-save", std::string(HEARTHLINE_TEST_DATA_DIR) + "/saves/" + fixture,
                                          "--save-dir", dir.string()});
        EXPECT_EQ(status, 0) << output;
        return dir;
    }

    std::string Play(const fs::path& dir, std::vector<std::string> away) {
        std::vector<std::string> args = {"--headless", "--seconds", "1", "--save-dir", dir.string(), "--data-dir",
                                         HEARTHLINE_SOURCE_DATA_DIR};
        args.insert(args.end(), away.begin(), away.end());
        auto [status, output] = RunToEnd(args, 120s);
        EXPECT_EQ(status, 0) << output;
        return output;
    }

    std::string Exported(const fs::path& dir) {
        const fs::path file = root_ / "exported.json";
        fs::remove(file);
        auto [status, output] = RunToEnd({"--export-save", file.string(), "--save-dir", dir.string()});
        EXPECT_EQ(status, 0) << output;
        std::ifstream in(file);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Seconds between the moment the folder's save says its camp stands at and now.
    static double GapNow(const fs::path& dir) {
        SqliteStore store(SaveDirectory::DatabasePath(dir));
        const auto stored = store.Find(game::SavedAtKey("_playerSave"));
        EXPECT_TRUE(stored);
        const auto at = stored ? game::ParseSavedAt(*stored) : std::nullopt;
        EXPECT_TRUE(at) << (stored ? *stored : "");
        if (!at) return -1;
        return std::chrono::duration<double>(std::chrono::system_clock::now() - *at).count();
    }

    fs::path root_;
};

TEST_F(AwayCatchUpRun, TheSameAbsenceFromTheSameSaveGivesTheSameCampByteForByte) {
    const fs::path first = Camp("first", "camp_in_progress.json");
    const fs::path second = Camp("second", "camp_in_progress.json");
    const fs::path stayed = Camp("stayed", "camp_in_progress.json");
    const std::string output = Play(first, {"--away", "300"});
    EXPECT_NE(output.find("[away] playing 300 s of the asked time away of 300 s"), std::string::npos) << output;
    EXPECT_NE(output.find("[away] caught up 300 s"), std::string::npos) << output;
    Play(second, {"--away", "300"});
    Play(stayed, {"--no-away"});
    const std::string caughtUp = Exported(first);
    ASSERT_FALSE(caughtUp.empty());
    EXPECT_EQ(caughtUp, Exported(second));
    EXPECT_NE(caughtUp, Exported(stayed)) << "five minutes of a working camp changed nothing";
    // The caught-up camp is live: its saves say "now".
    EXPECT_LT(GapNow(first), 60);
}

TEST_F(AwayCatchUpRun, ACampWithNothingToDoStaysExactlyAsItWas) {
    // The last building stage with its warehouses full and both survivors idle: no work left.
    const fs::path away = Camp("away", "idle_camp.json");
    const fs::path stayed = Camp("stayed", "idle_camp.json");
    Play(away, {"--away", "600"});
    Play(stayed, {"--no-away"});
    EXPECT_EQ(Exported(away), Exported(stayed));
}

TEST_F(AwayCatchUpRun, AKillHalfWayLosesNothingAndTheNextLaunchPlaysOnlyWhatIsMissing) {
    const fs::path dir = Camp("killed", "camp_in_progress.json");
    const std::string before = Exported(dir);
    RunningGame killed({"--headless", "--seconds", "1", "--away", "1800", "--save-dir", dir.string(), "--data-dir",
                        HEARTHLINE_SOURCE_DATA_DIR});
    ASSERT_TRUE(killed.Started());
    ASSERT_TRUE(killed.WaitFor("away: 1200 of 1800 s played", 120s)) << killed.Output();
    killed.Signal(SIGKILL);
    EXPECT_EQ(killed.Wait(10s), -1);

    // The record reads, and the moment beside it says how much of the absence is still missing:
    // at least the 600 s the killed run had not reached, at most the whole absence.
    EXPECT_FALSE(Exported(dir).empty());
    const double missing = GapNow(dir);
    EXPECT_GE(missing, 600 - 1);
    EXPECT_LE(missing, 1800 + 120);

    // The next launch reads the clock and plays the rest; the camp it leaves moved on from the
    // imported one.
    const std::string output = Play(dir, {});
    const std::regex played(R"(\[away\] playing (\d+) s of a time away of (\d+) s)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(output, m, played)) << output;
    EXPECT_GE(std::stod(m[1]), 600 - 1);
    EXPECT_LE(std::stod(m[1]), missing + 120);
    EXPECT_NE(Exported(dir), before);
}

// Sums over a saved camp of the three figures the panel reports.
struct CampFigures {
    int levels = 0, stored = 0, waiting = 0;
};
CampFigures Figures(const std::string& text) {
    const nlohmann::json camp = nlohmann::json::parse(text);
    CampFigures f;
    for (const auto& t : camp["<PlayerTechnologies>k__BackingField"]) f.levels += t["<TechnologyLevel>k__BackingField"].get<int>();
    for (const auto& w : camp["<PlayerWarehouses>k__BackingField"]) f.stored += w["<ResourceCells>k__BackingField"].get<int>();
    for (const auto& i : camp["<Injureds>k__BackingField"]) f.waiting += i["<IsActive>k__BackingField"].get<bool>() ? 0 : 1;
    return f;
}

TEST_F(AwayCatchUpRun, ThePanelSaysWhatTheCatchUpDidAndItsButtonClosesIt) {
    const fs::path dir = Camp("panel", "camp_in_progress.json");
    const CampFigures before = Figures(Exported(dir));
    const std::string shown = Play(dir, {"--away", "1800", "--dump-ui"});
    const std::regex counted(R"(\[away\] caught up 1800 s of 1800 s away in 108000 frames, [0-9.]+ s wall; buildings finished (\d+), resources stored (\d+), newcomers waiting (\d+))");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(shown, m, counted)) << shown;
    const std::string built = m[1], stored = m[2], waiting = m[3];
    const std::string dump = shown.substr(shown.find("interface: "));
    EXPECT_NE(dump.find("Title rect=(150,590,780,110) text=\"While you were away\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("text=\"Away 30 min\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("text=\"Buildings finished: " + built + "\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("text=\"Resources stored: " + stored + "\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("text=\"Newcomers waiting: " + waiting + "\""), std::string::npos) << dump;

    // The counts are the camp's own: the saved record moved by exactly as much. This camp works
    // through the half hour, so each figure is worth checking.
    const CampFigures after = Figures(Exported(dir));
    EXPECT_EQ(after.levels - before.levels, std::stoi(built));
    EXPECT_GT(std::stoi(built), 0);
    EXPECT_EQ(std::max(0, after.stored - before.stored), std::stoi(stored));
    EXPECT_EQ(after.waiting, std::stoi(waiting));

    // Its one button closes it; a launch that plays nothing shows nothing.
    const fs::path script = root_ / "close.txt";
    std::ofstream(script) << "0.5 tap 540 1295\n";
    const std::string closed = Play(dir, {"--away", "60", "--dump-ui", "--input", script.string()});
    EXPECT_NE(closed.find("widget UI/Away/Panel/Card/Close"), std::string::npos) << closed;
    EXPECT_EQ(closed.substr(closed.find("interface: ")).find("UI/Away"), std::string::npos) << closed;
    const std::string nothing = Play(dir, {"--no-away", "--dump-ui"});
    EXPECT_EQ(nothing.substr(nothing.find("interface: ")).find("UI/Away"), std::string::npos) << nothing;
}

}  // namespace
}  // namespace hl::app
