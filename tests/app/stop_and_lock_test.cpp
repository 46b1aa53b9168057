// The game as a desktop program: a Ctrl-C, a SIGTERM or a hang-up saves before it quits, a second copy on the
// same save folder is refused, and --version names the build. These run the real executable.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/store/SaveFolderLock.h"
#include "tests/support/RunningGame.h"

namespace hl::app {
namespace {

using test::RunningGame;
using test::RunToEnd;

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

class SaveFolder : public ::testing::Test {
protected:
    SaveFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hearthline-manners-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
        dir_ = pattern;
    }
    ~SaveFolder() override { std::filesystem::remove_all(dir_); }

    // A run long enough that only a signal ends it within the test's waits.
    RunningGame StartPlaying(const std::filesystem::path& folder) {
        return RunningGame({"--headless", "--seconds", "3600", "--save-dir", folder.string(), "--data-dir",
                            HEARTHLINE_SOURCE_DATA_DIR});
    }
    // The saved text, exported by the save tool; empty when there is none to export.
    std::string Exported(const std::filesystem::path& folder) {
        const std::filesystem::path file = dir_ / "exported.json";
        std::filesystem::remove(file);
        auto [status, output] = RunToEnd({"--export-save", file.string(), "--save-dir", folder.string()});
        EXPECT_EQ(status, 0) << output;
        std::ifstream in(file);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::string Busy() const {
        return "hearthline: another copy of the game is using the save folder " + dir_.string() + "; close it first";
    }

    std::filesystem::path dir_;
};

// The simulated seconds of the closing line, or a negative number when there is none.
double SimulatedSeconds(const std::string& output) {
    const std::string closing = "headless run done: ";
    const std::size_t at = output.find(closing);
    return at == std::string::npos ? -1.0 : std::stod(output.substr(at + closing.size()));
}

constexpr const char* kLevelStarted = "event LevelStartAction";
constexpr const char* kSaveStart = "{\"<WorldEtap>k__BackingField\":";

TEST_F(SaveFolder, InterruptingOrTerminatingTheGameSavesAndExitsAsAShellExpects) {
    struct Case {
        int signal;
        int status;
    };
    for (const Case c : {Case{SIGTERM, 143}, Case{SIGINT, 130}, Case{SIGHUP, 129}}) {
        SCOPED_TRACE(c.signal);
        // A folder of its own, so the save exported is the one this run left.
        const std::filesystem::path folder = dir_ / std::to_string(c.signal);
        RunningGame game = StartPlaying(folder);
        ASSERT_TRUE(game.Started());
        ASSERT_TRUE(game.WaitFor(kLevelStarted, 20s)) << game.Output();
        game.Signal(c.signal);
        ASSERT_EQ(game.Wait(10s), c.status) << game.Output();
        EXPECT_GT(SimulatedSeconds(game.Output()), 0.0) << game.Output();
        EXPECT_LT(SimulatedSeconds(game.Output()), 600.0) << "the run went on after the signal:\n"
                                                          << game.Output();
        EXPECT_NE(game.Output().find("hearthline: interrupted; the camp is saved\n"), std::string::npos)
            << game.Output();
        EXPECT_EQ(Exported(folder).rfind(kSaveStart, 0), 0u);
    }
}

TEST_F(SaveFolder, AnInterruptedGameThatCannotWriteItsSaveSaysSo) {
    RunningGame game = StartPlaying(dir_);
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitFor(kLevelStarted, 20s)) << game.Output();
    // Another writer holds the database for as long as the game would wait for it, and longer.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / "hearthline.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    game.Signal(SIGTERM);
    const int status = game.Wait(10s);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(status, 143) << game.Output();
    EXPECT_NE(game.Output().find("[save] error: not saved now: the database is locked"), std::string::npos) << game.Output();
    EXPECT_NE(game.Output().find("hearthline: interrupted; the camp could not be saved\n"), std::string::npos)
        << game.Output();
}

TEST_F(SaveFolder, ARunWhoseLastSaveFailedEndsWithTheReasonAndAFailingStatus) {
    const std::vector<std::string> run = {"--headless", "--seconds", "20", "--save-dir", dir_.string(), "--data-dir",
                                          HEARTHLINE_SOURCE_DATA_DIR};
    // Another writer holds the database through the whole run: the new player is never written.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / "hearthline.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode=WAL; CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL); "
                           "BEGIN EXCLUSIVE",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    auto [status, output] = RunToEnd(run);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find("hearthline: the camp is not saved: not saved now: the database is locked"), std::string::npos)
        << output;
}

TEST_F(SaveFolder, ASecondCopyIsRefusedAndTouchesNothingWhileTheFirstPlays) {
    RunningGame first = StartPlaying(dir_);
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(first.WaitFor(kLevelStarted, 20s)) << first.Output();
    const std::string fixture = std::string(HEARTHLINE_TEST_DATA_DIR) + "/saves/camp_in_progress.json";
    const std::filesystem::path exported = dir_ / "refused.json";
    const std::vector<std::string> seconds = {"--headless", "--seconds", "1"};
    for (const std::vector<std::string>& args : {seconds, {"--export-save", exported.string()}, {"--import-save", fixture}, {"--new-game"}}) {
        std::vector<std::string> withFolder = args;
        withFolder.insert(withFolder.end(), {"--save-dir", dir_.string()});
        auto [status, output] = RunToEnd(withFolder);
        EXPECT_EQ(status, 1) << args[0] << ": " << output;
        EXPECT_NE(output.find(Busy()), std::string::npos) << output;
        EXPECT_EQ(output.find("event GameStartAction"), std::string::npos) << output;
    }
    EXPECT_FALSE(std::filesystem::exists(exported));

    // The first copy saves its own camp, not the one the refused import carried.
    first.Signal(SIGTERM);
    ASSERT_EQ(first.Wait(10s), 143) << first.Output();
    const std::string saved = Exported(dir_);
    EXPECT_EQ(saved.rfind("{\"<WorldEtap>k__BackingField\":1,", 0), 0u) << saved;
}

TEST_F(SaveFolder, AKilledCopyLeavesNothingThatBlocksTheNext) {
    RunningGame killed = StartPlaying(dir_);
    ASSERT_TRUE(killed.Started());
    ASSERT_TRUE(killed.WaitFor(kLevelStarted, 20s)) << killed.Output();
    killed.Signal(SIGKILL);
    EXPECT_EQ(killed.Wait(10s), -1);
    ASSERT_TRUE(std::filesystem::exists(dir_ / kSaveFolderLockFileName));

    auto [status, output] = RunToEnd({"--headless", "--seconds", "1", "--save-dir", dir_.string(), "--data-dir",
                                      HEARTHLINE_SOURCE_DATA_DIR});
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("another copy"), std::string::npos) << output;
}

TEST(Version, PrintsTheProjectVersionAndItsLicence) {
    auto [status, output] = RunToEnd({"--version"});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output.rfind("hearthline " HEARTHLINE_VERSION "\nCopyright (C) ", 0), 0u) << output;
    EXPECT_NE(output.find("\nLicense MIT"), std::string::npos) << output;
    auto [helpStatus, help] = RunToEnd({"--help"});
    EXPECT_EQ(helpStatus, 0);
    EXPECT_NE(help.find("--version"), std::string::npos) << help;
}

TEST_F(SaveFolder, TheLoadingPanelShowsTheBuildsVersionOnScreen) {
    auto [status, output] = RunToEnd({"--headless", "--seconds", "0.2", "--dump-ui", "--save-dir", dir_.string(),
                                      "--data-dir", HEARTHLINE_SOURCE_DATA_DIR});
    EXPECT_EQ(status, 0) << output;
    // Only widgets whose rectangle shows are listed, so this also says the text is not off screen.
    EXPECT_NE(output.find("UI/Loading/Container/Version rect="), std::string::npos) << output;
    EXPECT_NE(output.find("text=\"ver." HEARTHLINE_VERSION "\""), std::string::npos) << output;
}

}  // namespace
}  // namespace hl::app
