// The headless player fed an input script: a newcomer waiting in a saved camp is taken in by a tap
// on its OK button where the interface dump says the button is, as a person would do it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

#include <unistd.h>

#include "app/CommandLine.h"
#include "app/HeadlessPlayer.h"
#include "app/SaveCommands.h"

namespace hl::app {
namespace {

namespace fs = std::filesystem;

struct PlayedRun {
    int exitCode = -1;
    std::string out, err;
};

class HeadlessInput : public ::testing::Test {
protected:
    HeadlessInput() : root_(fs::temp_directory_path() / ("hl_input_run_" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    ~HeadlessInput() override { fs::remove_all(root_); }

    // A save folder holding the camp of the fixture: one survivor at work, one newcomer frozen
    // and not yet taken in.
    std::string CampWithANewcomer(const std::string& name) {
        Options o;
        o.saveDir = (root_ / name).string();
        o.importSave = std::string(HEARTHLINE_TEST_DATA_DIR) + "/saves/camp_in_progress.json";
        std::ostringstream out, err;
        EXPECT_EQ(RunSaveTool(o, out, err), 0) << err.str();
        return *o.saveDir;
    }

    PlayedRun Play(const std::vector<std::string>& args) {
        ParseResult parsed = ParseCommandLine(args);
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        std::ostringstream out, err;
        PlayedRun r;
        r.exitCode = RunHeadless(HeadlessRun{parsed.options, HEARTHLINE_SOURCE_DATA_DIR, "test", out, err});
        r.out = out.str();
        r.err = err.str();
        return r;
    }

    std::string Script(const std::string& text) {
        const fs::path file = root_ / ("script" + std::to_string(++scripts_) + ".txt");
        std::ofstream(file) << text;
        return file.string();
    }

    fs::path root_;
    int scripts_ = 0;
};

constexpr const char* kOkButton = "World/Survivors/Camp/Survivor/InjuredUI/Anchor/InfoPanel/InfoOk";

TEST_F(HeadlessInput, ATapOnTheNewcomersOkButtonTakesItIn) {
    // Where the button is after 20 simulated seconds, read from the interface dump.
    PlayedRun look = Play({"--headless", "--seconds", "20", "--dump-ui", "--save-dir", CampWithANewcomer("look")});
    ASSERT_EQ(look.exitCode, 0) << look.err;
    std::smatch m;
    const std::regex line(std::string(kOkButton) + R"( rect=\((\d+),(\d+),(\d+),(\d+)\) image=\w+ button interactable)");
    ASSERT_TRUE(std::regex_search(look.out, m, line)) << look.out;
    EXPECT_EQ(std::stoi(m[3]), 200);
    EXPECT_EQ(std::stoi(m[4]), 96);
    const int x = std::stoi(m[1]) + 100, y = std::stoi(m[2]) + 48;

    const std::string dir = CampWithANewcomer("play");
    const std::string tap = std::to_string(x) + " " + std::to_string(y);
    PlayedRun play = Play({"--headless", "--seconds", "21", "--dump-ui", "--save-dir", dir, "--input",
                           Script("# the newcomer by the hearth\n20 tap " + tap + "\n")});
    ASSERT_EQ(play.exitCode, 0) << play.err;
    EXPECT_NE(play.out.find("input 20.00s tap " + tap + " (line 2): widget " + kOkButton), std::string::npos)
        << play.out;
    EXPECT_NE(play.out.find("input: 1 of 1 commands run, 0 did nothing"), std::string::npos) << play.out;
    const std::string dump = play.out.substr(play.out.find("interface: "));
    EXPECT_EQ(dump.find("InfoPanel"), std::string::npos) << dump;

    // The camp as saved: nobody is left waiting.
    Options exportOptions;
    exportOptions.saveDir = dir;
    exportOptions.exportSave = (root_ / "saved.json").string();
    std::ostringstream out, err;
    ASSERT_EQ(RunSaveTool(exportOptions, out, err), 0) << err.str();
    std::ifstream in(*exportOptions.exportSave);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("\"<IsActive>k__BackingField\":true"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("\"<IsActive>k__BackingField\":false"), std::string::npos) << saved;
}

TEST_F(HeadlessInput, AScriptThatCannotBePlayedStopsTheRunBeforeTheGameStarts) {
    const std::string dir = (root_ / "unplayed").string();
    PlayedRun bad = Play({"--headless", "--save-dir", dir, "--input", Script("1 tap 5 5\n\n3 tap 5000 5\n")});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.err, "hearthline: " + (root_ / "script1.txt").string() + ":3: x 5000 is off the 1080x1920 screen\n");
    EXPECT_EQ(bad.out, "");
}

TEST_F(HeadlessInput, TwoTapsOpenTheBuildingListAndStartTheFirstBuilding) {
    // A new camp: after the opening sequence the tutorial points at the building list, whose
    // first startable card is the wood store (its build button at 920,1525 while the list is at
    // its top).
    const std::string dir = (root_ / "first_building").string();
    PlayedRun run = Play({"--headless", "--seconds", "40", "--save-dir", dir, "--input",
                          Script("35 tap 160 1760\n36 tap 920 1525\n")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("(line 1): widget UI/Game/Container/ListButtons/BuildingButton"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("(line 2): widget UI/Game/Container/BuildingList/Window/Scroll/Content/Card_Woodstore/Action/Button"),
              std::string::npos)
        << run.out;

    Options o;
    o.saveDir = dir;
    o.exportSave = (root_ / "first_building.json").string();
    std::ostringstream out, err;
    ASSERT_EQ(RunSaveTool(o, out, err), 0) << err.str();
    std::ifstream in(*o.exportSave);
    const std::string save((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The wood store's first level is the task in progress.
    EXPECT_NE(save.find("\"<CurrentTask>k__BackingField\":{\"<ProductionPlace>k__BackingField\":4,\"<NewTech>k__BackingField\":4,"
                        "\"<NeedConstruct>k__BackingField\":true,\"<GetTaskStatus>k__BackingField\":1"),
              std::string::npos)
        << save.substr(0, 300);
}

TEST_F(HeadlessInput, AKeyLinePressesTheKeyOnTheSessionsKeyboard) {
    const std::string dir = (root_ / "keys").string();
    PlayedRun keys = Play({"--headless", "--seconds", "3", "--save-dir", dir, "--input", Script("2 key T\n")});
    EXPECT_EQ(keys.exitCode, 0) << keys.err;
    EXPECT_NE(keys.out.find("input 2.00s key T (line 1): pressed for one frame"), std::string::npos) << keys.out;
}

}  // namespace
}  // namespace hl::app
