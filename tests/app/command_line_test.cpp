/*
 * Checks the command line from parsing up to the finished process. The first tests call
 * ParseCommandLine and LocateData directly, while the HeadlessPlayer tests start the built program
 * through RunGame and judge it by its exit code and its printed text. Tests that need a save get a
 * folder path from TempSaveDir and pass it to several runs in turn, so that one run stores a save
 * and a later one exports it or fails to replace it. The order of those runs matters, as each
 * starts from what the last one left on disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/CommandLine.h"
#include "app/DataLocator.h"
#include "game/player/SaveFormat.h"

namespace hl::app {
namespace {

TEST(CommandLine, UnderstandsEveryOption) {
    ParseResult r = ParseCommandLine({"--headless", "--seconds", "2.5", "--seed", "99", "--save-dir", "/tmp/s",
                                      "--data-dir", "/tmp/d"});
    // A failed parse ends the test here, with the parser's message, before value() is called on
    // options that may not be set.
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_DOUBLE_EQ(r.options.seconds, 2.5);
    EXPECT_EQ(r.options.seed, 99u);
    EXPECT_EQ(r.options.saveDir.value(), "/tmp/s");
    EXPECT_EQ(r.options.dataDir.value(), "/tmp/d");

    // These options are parsed as a group because --until-complete and --max-minutes are refused
    // without --autoplay.
    ParseResult a = ParseCommandLine({"--headless", "--autoplay", "--until-complete", "--max-minutes", "150", "--dev-recipes"});
    ASSERT_TRUE(a.ok()) << a.error;
    EXPECT_TRUE(a.options.autoplay);
    EXPECT_TRUE(a.options.untilComplete);
    EXPECT_TRUE(a.options.devRecipes);
    EXPECT_DOUBLE_EQ(a.options.maxMinutes.value(), 150.0);

    ParseResult i = ParseCommandLine({"--headless", "--input", "moves.txt", "--dump-ui"});
    ASSERT_TRUE(i.ok()) << i.error;
    EXPECT_EQ(i.options.inputScript.value(), "moves.txt");
    EXPECT_TRUE(i.options.dumpUi);

    // An absence needs --headless and cannot stand beside --no-away, so the two are parsed apart.
    ParseResult w = ParseCommandLine({"--headless", "--away=3600"});
    ASSERT_TRUE(w.ok()) << w.error;
    EXPECT_DOUBLE_EQ(w.options.awaySeconds.value(), 3600.0);
    EXPECT_FALSE(w.options.noAway);
    EXPECT_TRUE(ParseCommandLine({"--no-away"}).options.noAway);
}

TEST(CommandLine, RefusesWhatItCannotUse) {
    // The errorPart is looked for inside the message, so each row fixes only the words that matter
    // and not the whole text.
    struct Case {
        std::vector<std::string> args;
        std::string errorPart;
    };
    // Each row breaks one rule and meets the others, so that the expected message is the one
    // reported. The number rows cover form and range alike: 99999999999 is all digits and still
    // refused as a seed. The two upper limits agree, since 16666 minutes are 999960 seconds, just
    // under 1000000, and one minute more would pass it.
    const Case cases[] = {
        {{"--seconds"}, "--seconds needs a value"},
        {{"--seconds", "ten"}, "positive number"},
        {{"--seconds", "-1"}, "positive number"},
        {{"--seconds", "nan"}, "positive number"},
        {{"--seed", "1.5"}, "whole number"},
        {{"--seed", "99999999999"}, "whole number"},
        {{"--frobnicate"}, "unknown argument '--frobnicate'"},
        {{"--save-dir", ""}, "expects a path"},
        {{"--export-save", "a", "--new-game"}, "cannot be combined"},
        {{"--until-complete"}, "--until-complete needs --autoplay"},
        {{"--max-minutes", "5"}, "--max-minutes needs --autoplay"},
        {{"--autoplay", "--max-minutes", "0"}, "positive number"},
        {{"--autoplay", "--max-minutes"}, "--max-minutes needs a value"},
        {{"--autoplay", "--new-game"}, "cannot be combined"},
        {{"--input"}, "--input needs a value"},
        {{"--input", ""}, "--input expects a path"},
        {{"--input", "moves.txt", "--import-save", "camp.json"}, "--input runs the game; it cannot be combined"},
        {{"--dump-ui", "--export-save", "camp.json"}, "--dump-ui runs the game; it cannot be combined"},
        {{"--headless", "--balance", "pace.csv"}, "--balance needs --autoplay"},
        {{"--autoplay", "--balance", "pace.csv"}, "--balance reports a headless autoplayed game"},
        {{"--headless", "--autoplay", "--balance"}, "--balance needs a value"},
        // Values that parse but would make a run of no frames, or one that never ends.
        {{"--seconds", "99999999999999999999999"}, "at most 1000000"},
        {{"--headless", "--autoplay", "--max-minutes", "1e300"}, "at most 16666"},
        // A second copy would silently win over the first, whatever its spelling.
        {{"--seed", "1", "--seed=2"}, "--seed is given more than once"},
        {{"-h", "--help"}, "--help is given more than once"},
        {{"--headless", "--headless"}, "--headless is given more than once"},
        {{"--headless=yes"}, "'--headless' takes no value"},
        // The window reads the clock; an asked absence belongs to runs that replay one.
        {{"--away", "60"}, "add --headless"},
        {{"--headless", "--away", "60", "--no-away"}, "cannot be combined"},
        {{"--headless", "--away", "-1"}, "--away expects seconds"},
        {{"--headless", "--away", "soon"}, "--away expects seconds"},
    };
    for (const Case& c : cases) {
        ParseResult r = ParseCommandLine(c.args);
        // Checks that do not stop the test let the remaining rows run after a failure. The first
        // argument names the row, so a row must have at least one.
        EXPECT_FALSE(r.ok()) << c.args[0];
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
    }
}

TEST(CommandLine, TakesJoinedValuesAndTheShortSpellings) {
    ParseResult r = ParseCommandLine({"--seed=7", "--save-dir=/tmp/a=b", "--seconds=", "-V"});
    EXPECT_FALSE(r.ok());  // an empty joined value is still a value, and not a number
    EXPECT_NE(r.error.find("--seconds expects a positive number"), std::string::npos) << r.error;

    // The same line without the empty --seconds= must pass, which shows that nothing else in it
    // caused the refusal above.
    r = ParseCommandLine({"--seed=7", "--save-dir=/tmp/a=b", "-V", "-h"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_EQ(r.options.saveDir.value(), "/tmp/a=b");  // only the first '=' splits
    EXPECT_TRUE(r.options.version);
    EXPECT_TRUE(r.options.help);
}

// Each step deletes the folder found by the step before, so the next place in the order comes to
// light while the later ones are still there.
TEST(DataLocator, PrefersTheExplicitFolderThenBesideTheExecutableThenTheSharedFolderBesideItThenBuiltIn) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("hl_locator_" + std::to_string(::getpid()));
    fs::remove_all(root);
    // The folders meant to be found each hold a scenes folder; the one named empty has none and is
    // the one refused at the end.
    fs::create_directories(root / "bin" / "data" / "scenes");
    fs::create_directories(root / "src" / "data" / "scenes");
    fs::create_directories(root / "empty");

    // No file is created at bin/hearthline: the search is given only the path, from which the
    // neighbouring folders follow.
    DataSearch beside = LocateData(std::nullopt, root / "bin" / "hearthline", {root / "src" / "data"});
    EXPECT_EQ(beside.found.value(), root / "bin" / "data");

    // An installed tree: games/hearthline beside share/games/hearthline, wherever the prefix is.
    fs::remove_all(root / "bin" / "data");
    fs::create_directories(root / "share" / "games" / "hearthline" / "scenes");
    DataSearch installed = LocateData(std::nullopt, root / "bin" / "hearthline", {root / "src" / "data"});
    EXPECT_EQ(installed.found.value(), root / "share" / "games" / "hearthline");

    fs::remove_all(root / "share");
    DataSearch built = LocateData(std::nullopt, root / "bin" / "hearthline", {root / "src" / "data"});
    EXPECT_EQ(built.found.value(), root / "src" / "data");

    // The src/data folder still exists and would be found, so an empty result shows that the
    // search stopped at the explicit folder. The single entry in tried says the same.
    DataSearch wrong = LocateData(std::string((root / "empty").string()), root / "bin" / "hearthline",
                                  {root / "src" / "data"});
    EXPECT_FALSE(wrong.found);  // an explicit folder is not second-guessed
    EXPECT_EQ(wrong.tried.size(), 1u);
    fs::remove_all(root);
}

// The result of one run of the program. An exitCode of -1 means that it could not be started or
// did not end normally.
struct ProcessRun {
    int exitCode;
    std::string output;
};

// Runs the program through the shell, which splits args at spaces and expands special characters,
// so paths are passed in unquoted only because they hold neither. Standard error is joined to
// standard output, and tests can look for warnings and errors in the same text.
ProcessRun RunGame(const std::string& args) {
    std::string cmd = std::string(HEARTHLINE_APP_BINARY) + " " + args + " 2>&1";
    ProcessRun r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    // The buffer is not zero-terminated, so exactly the n bytes read are appended; fread returns 0
    // at the end of the output and ends the loop.
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    // The pipe is read to its end first, because closing it early could stop a program that is
    // still printing. Then pclose waits for the process and returns its wait status.
    int status = pclose(p);
    // WEXITSTATUS has a meaning only after a normal exit, so an end by a signal is reported as -1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Exit code 2 marks a command line that cannot be used, apart from the 1 that the tests below
// expect when a run or a save command fails.
TEST(HeadlessPlayer, BadArgumentsPrintUsageAndExitTwo) {
    ProcessRun r = RunGame("--headless --seconds banana");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("usage: hearthline"), std::string::npos) << r.output;
}

// Returns a path that does not exist yet: an old folder is removed and none is created, so a test
// that puts files there first must create it. The process id keeps test processes running side by
// side out of each other's folders.
std::string TempSaveDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("hl_app_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir.string();
}

TEST(HeadlessPlayer, PrintsOneLinePerSimulatedSecondAndASummary) {
    ProcessRun r = RunGame("--headless --seconds 3 --save-dir " + TempSaveDir("seconds") +
                           " --data-dir " HEARTHLINE_SOURCE_DATA_DIR);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("t=1.0s frame=60"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("t=3.0s frame=180"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("t=4.0s"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("headless run done: 3.0 s simulated in 180 frames"), std::string::npos) << r.output;
}

TEST(HeadlessPlayer, AFirstLaunchRunsTheStartupChainAndLeavesASaveToExport) {
    std::string dir = TempSaveDir("first");
    ProcessRun r = RunGame("--headless --seconds 3 --save-dir " + dir);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Gives the position of a text in the output; a smaller position means that the event was
    // printed earlier.
    auto at = [&](const char* text) { return r.output.find(text); };
    ASSERT_NE(at("event GameStartAction"), std::string::npos) << r.output;
    EXPECT_LT(at("event GameStartAction"), at("event PlayerLoadedAction")) << r.output;
    EXPECT_LT(at("event PlayerLoadedAction"), at("event NeedShowPromoAction")) << r.output;

    std::string exported = dir + "/exported.json";
    ProcessRun e = RunGame("--export-save " + exported + " --save-dir " + dir);
    ASSERT_EQ(e.exitCode, 0) << e.output;
    std::ifstream in(exported);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with a record at stage 1.
    EXPECT_EQ(text.rfind("{\"<WorldEtap>k__BackingField\":1,", 0), 0u) << text;

    // A symbolic link is never written through nor replaced; the tool says so and fails.
    std::string link = dir + "/link.json";
    // The link points to the file just exported, so the refusal is about the link itself and not
    // about a missing target.
    std::filesystem::create_symlink(exported, link);
    ProcessRun toLink = RunGame("--export-save " + link + " --save-dir " + dir);
    EXPECT_EQ(toLink.exitCode, 1) << toLink.output;
    EXPECT_NE(toLink.output.find(link + ": it is a symbolic link"), std::string::npos) << toLink.output;
    EXPECT_TRUE(std::filesystem::is_symlink(link));

    // A text that does not read is refused and the save stays.
    std::string bad = dir + "/bad.json";
    // The text breaks off after the colon and is not valid JSON. The unnamed stream closes at the
    // end of the statement, so the file is complete before the program reads it.
    std::ofstream(bad) << "{\"<WorldEtap>k__BackingField\":";
    ProcessRun refused = RunGame("--import-save " + bad + " --save-dir " + dir);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("bad.json"), std::string::npos) << refused.output;
    // An export that still succeeds shows that the refused import left a readable save.
    ProcessRun again = RunGame("--export-save " + exported + " --save-dir " + dir);
    EXPECT_EQ(again.exitCode, 0);
    std::filesystem::remove_all(dir);
}

TEST(HeadlessPlayer, ImportReadsOnlyARegularFileWithinTheSaveLimitAndKeepsTheSaveOtherwise) {
    namespace fs = std::filesystem;
    std::string dir = TempSaveDir("import_files");
    fs::create_directories(dir);
    const std::string fixture = std::string(HEARTHLINE_TEST_DATA_DIR) + "/saves/camp_in_progress.json";
    ASSERT_EQ(RunGame("--import-save " + fixture + " --save-dir " + dir).exitCode, 0);
    // Exports the current save and returns its text, so the save can be compared before and after
    // the refused imports. The second call writes over the file of the first.
    auto exported = [&] {
        const std::string file = dir + "/exported.json";
        EXPECT_EQ(RunGame("--export-save " + file + " --save-dir " + dir).exitCode, 0);
        std::ifstream in(file);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string before = exported();
    ASSERT_EQ(before.rfind("{\"<WorldEtap>k__BackingField\":", 0), 0u) << before;

    fs::create_directories(dir + "/folder.json");
    ASSERT_EQ(::mkfifo((dir + "/pipe.json").c_str(), 0600), 0);  // nobody writes: reading would wait for ever
    { std::ofstream(dir + "/huge.json") << "{}"; }
    // Growing the file by resizing gives it the size without writing the bytes. At 16777217 bytes
    // it is one over the limit, the smallest size that must be refused.
    fs::resize_file(dir + "/huge.json", game::kMaxSaveTextBytes + 1);
    struct Case {
        std::string file;
        std::string says;
    };
    // Reading /dev/zero never reaches an end, so like the pipe it has to be refused by its kind
    // before any reading. The messages are matched nearly whole, since they must name the file,
    // give the reason and say that the save stays.
    const Case cases[] = {
        {"/dev/zero", "cannot import /dev/zero: it is a device, not a file; the current save stays"},
        {dir + "/folder.json", "cannot import " + dir + "/folder.json: it is a directory, not a file; the current save stays"},
        {dir + "/pipe.json", "cannot import " + dir + "/pipe.json: it is a named pipe, not a file; the current save stays"},
        {dir + "/huge.json", "cannot import " + dir + "/huge.json: it is 16777217 bytes, more than the 16777216 allowed "
                                                      "for a save; the current save stays"},
        {dir + "/absent.json", "cannot import " + dir + "/absent.json: it does not exist; the current save stays"},
    };
    for (const Case& c : cases) {
        ProcessRun refused = RunGame("--import-save " + c.file + " --save-dir " + dir);
        EXPECT_EQ(refused.exitCode, 1) << c.file;
        EXPECT_NE(refused.output.find(c.says), std::string::npos) << refused.output;
    }
    // One comparison after all the refusals is enough, as a save replaced by any of them would
    // show here.
    EXPECT_EQ(exported(), before);
    fs::remove_all(dir);
}

// Two simulated minutes are too short for the goal, so the run must print its progress at each
// full minute, then the levels reached, and still end with exit code 1.
TEST(HeadlessPlayer, AnAutoplayRunThatMissesItsGoalSaysSoAndFails) {
    std::string dir = TempSaveDir("autoplay");
    ProcessRun r = RunGame("--headless --autoplay --until-complete --max-minutes 2 --dev-recipes --save-dir " + dir);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("[1m00s] stage 1 | techs"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("[2m00s] stage"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("technology levels reached:"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("goal not reached after 2.0 simulated minutes"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("did not bring every technology to its last level within 2 simulated minutes"),
              std::string::npos)
        << r.output;
    std::filesystem::remove_all(dir);
}

// The balance report: a header, one row per simulated minute and one for the last part-minute,
// shares of survivor time that add up, and the camp's state as the player record holds it.
TEST(HeadlessPlayer, TheBalanceReportHasARowAMinuteWhoseSharesAddUp) {
    std::string dir = TempSaveDir("balance");
    // The report lies beside the save folder, not in it, so it needs its own removal at the end.
    const std::string report = dir + ".csv";
    ProcessRun r = RunGame("--headless --autoplay --max-minutes 3.5 --dev-recipes --save-dir " + dir + " --balance " + report);
    EXPECT_EQ(r.exitCode, 1) << r.output;  // the goal is not reached in 3.5 minutes
    std::ifstream in(report);
    std::string header;
    ASSERT_TRUE(std::getline(in, header)) << "no report at " << report;
    std::vector<std::string> names;
    // Reading the last name reaches the end of the header, which makes good() false and ends the
    // loop. For "a,b" this gives a, then b, and no empty third name.
    for (std::stringstream h(header); h.good();) {
        std::string name;
        std::getline(h, name, ',');
        names.push_back(name);
    }
    // Finds a column by its name in the header, so the test does not depend on fixed positions. An
    // unknown name gives the largest size_t, which must not be used as an index; hence the checks
    // that follow.
    auto column = [&](const std::string& name) {
        auto it = std::find(names.begin(), names.end(), name);
        return it == names.end() ? std::size_t(-1) : std::size_t(it - names.begin());
    };
    ASSERT_NE(column("share_working"), std::size_t(-1)) << header;
    ASSERT_NE(column("tutorial"), std::size_t(-1)) << header;
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::stringstream l(line);
        for (std::string cell; std::getline(l, cell, ',');) cells.push_back(cell);
        // The loop above yields nothing after a final comma: "1,2," gives two cells for three
        // columns. The empty last cell is added here so that the counts agree.
        if (line.back() == ',') cells.emplace_back();
        ASSERT_EQ(cells.size(), names.size()) << line;
        rows.push_back(cells);
    }
    ASSERT_EQ(rows.size(), 4u) << "minutes 1, 2, 3 and the half minute after";
    EXPECT_EQ(rows[0][column("minute")], "1.000");
    EXPECT_EQ(rows[3][column("minute")], "3.500");
    for (const auto& row : rows) {
        double sum = 0;
        // The share columns must stand next to each other in the header, from share_working to
        // share_no_task, because everything between the two is summed.
        for (std::size_t i = column("share_working"); i <= column("share_no_task"); ++i) sum += std::stod(row[i]);
        // The tolerance leaves room for rounding in the decimals written to the report.
        EXPECT_NEAR(sum, 1.0, 1e-3) << row[column("minute")];
        EXPECT_GE(std::stoi(row[column("taken_in")]), 1);
    }
    EXPECT_NE(rows.back()[column("levels")].find("WoodWarehouse1"), std::string::npos) << "the first building stands";
    std::filesystem::remove_all(dir);
    std::filesystem::remove(report);
}

TEST(HeadlessPlayer, AnUnreadableDatabaseIsKeptAsideAndTheGameStartsAnew) {
    std::string dir = TempSaveDir("baddb");
    std::filesystem::create_directories(dir);
    // Plain text under the database's name is a file that SQLite cannot open as a database.
    std::ofstream(dir + "/hearthline.db") << "not a database";
    ProcessRun r = RunGame("--headless --seconds 1 --save-dir " + dir + " --data-dir " HEARTHLINE_SOURCE_DATA_DIR);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("[store] warning: " + dir + "/hearthline.db was damaged"), std::string::npos) << r.output;
    std::string copy;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        // The name is matched by its beginning only, because what follows the last hyphen is not
        // known to the test.
        if (entry.path().filename().string().rfind("hearthline.db.damaged-", 0) == 0) copy = entry.path().string();
    }
    ASSERT_FALSE(copy.empty()) << "no copy of the unreadable file was kept";
    std::ifstream in(copy);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The copy must hold the original bytes, so that nothing is lost when the game starts anew.
    EXPECT_EQ(text, "not a database");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hl::app
