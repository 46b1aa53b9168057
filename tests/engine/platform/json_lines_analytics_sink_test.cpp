/*
 * Runs the sink against real files in a scratch folder and reads the results back from disk, so
 * the tests judge the bytes written and not the sink's own account of them. The first half covers
 * output: one JSON object per line, parameter order, escaping, and appending across reopenings.
 * The second half covers destinations that cannot be used, where a capture put in place of the log
 * sink counts the messages. That capture has to be set up before the sink under test, since the
 * sink may already complain while it is being constructed.
 */
#include "engine/platform/JsonLinesAnalyticsSink.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/store/TempDirectory.h"

namespace hl {
namespace {

namespace fs = std::filesystem;

// Opens the file afresh on each call, so it sees only what has reached the file by then. A file
// that cannot be opened gives an empty list, which the size checks then report.
std::vector<std::string> LinesOf(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Captures log lines for the life of the test.
class LogCapture {
public:
    // The lambda holds `this`, so the capture must stay where it was built. Each line is copied
    // into a string because a view need not outlive the call.
    LogCapture() : previous_(log::SetSink([this](std::string_view line) { lines.emplace_back(line); })) {}
    ~LogCapture() { log::SetSink(previous_); }
    std::vector<std::string> lines;

private:
    // Declared after `lines` on purpose: members are initialised in this order, so the list exists
    // before the log can write to it.
    log::Sink previous_;
};

TEST(JsonLinesAnalyticsSink, WritesOneLinePerEventWithParametersInTheGivenOrder) {
    testing::TempDirectory directory;
    const fs::path path = directory / "analytics.jsonl";
    JsonLinesAnalyticsSink sink(path);
    sink.ReportEvent("level_start", {{"level_number", "3"}});
    // Reported before any flush: the line is in the file already.
    EXPECT_EQ(LinesOf(path), std::vector<std::string>{R"({"event":"level_start","params":{"level_number":"3"}})"});

    sink.ReportEvent("rate_us", {{"show_reason", "new_player"}, {"rate_result", "5"}});
    // Names out of alphabetical order: a container sorted by key would write "a" first and fail
    // the check on lines[2].
    sink.ReportEvent("zeta_before_alpha", {{"z", "1"}, {"a", "2"}});
    sink.ReportEvent("bare", {});
    sink.Flush();

    const std::vector<std::string> lines = LinesOf(path);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], R"({"event":"rate_us","params":{"show_reason":"new_player","rate_result":"5"}})");
    EXPECT_EQ(lines[2], R"({"event":"zeta_before_alpha","params":{"z":"1","a":"2"}})");
    EXPECT_EQ(lines[3], R"({"event":"bare","params":{}})");
}

TEST(JsonLinesAnalyticsSink, AwkwardTextStaysOnOneParsableLine) {
    testing::TempDirectory directory;
    const fs::path path = directory / "analytics.jsonl";
    // The raw newline matters most: written unescaped, it would split the event in two and the
    // count of 3 below would be wrong.
    const std::string awkward = "line one\nline \"two\"\\ \t ❄️";
    {
        JsonLinesAnalyticsSink sink(path);
        sink.ReportEvent("odd", {{"text", awkward}});
        // The bytes ff and fe never occur in valid UTF-8. Only the event name is checked later, so
        // the form the bad bytes take in the output is left open.
        sink.ReportEvent("bad_utf8", {{"bytes", "ok \xff\xfe end"}});  // must not throw
        sink.ReportEvent("after", {});
    }
    const std::vector<std::string> lines = LinesOf(path);
    ASSERT_EQ(lines.size(), 3u);
    const auto odd = nlohmann::ordered_json::parse(lines[0]);
    EXPECT_EQ(odd["params"]["text"], awkward);
    const auto bad = nlohmann::ordered_json::parse(lines[1]);
    EXPECT_EQ(bad["event"], "bad_utf8");
    EXPECT_EQ(nlohmann::ordered_json::parse(lines[2])["event"], "after");
}

TEST(JsonLinesAnalyticsSink, ReopeningAppendsAfterEarlierRuns) {
    testing::TempDirectory directory;
    const fs::path path = directory / "analytics.jsonl";
    // Each pass destroys its sink before the next one opens the same file; truncating on open
    // would leave only "third".
    for (const char* run : {"first", "second", "third"}) {
        JsonLinesAnalyticsSink sink(path);
        sink.ReportEvent("level_start", {{"run", run}});
    }
    std::vector<std::string> runs;
    for (const std::string& line : LinesOf(path)) runs.push_back(nlohmann::ordered_json::parse(line)["params"]["run"]);
    EXPECT_EQ(runs, (std::vector<std::string>{"first", "second", "third"}));
}

TEST(JsonLinesAnalyticsSink, UnwritableDestinationLogsOnceThenDropsEvents) {
    testing::TempDirectory directory;
    std::vector<fs::path> destinations = {directory / "no-such-dir" / "analytics.jsonl", directory.Path()};
    if (fs::exists("/dev/full")) destinations.emplace_back("/dev/full");  // opens, then every write fails

    for (const fs::path& destination : destinations) {
        LogCapture log;
        JsonLinesAnalyticsSink sink(destination);
        // Three reports and three flushes give the sink six chances to complain, yet exactly one
        // line is expected.
        for (int i = 0; i < 3; ++i) {
            sink.ReportEvent("level_start", {{"level_number", std::to_string(i)}});
            sink.Flush();
        }
        EXPECT_FALSE(sink.IsWriting()) << destination;
        ASSERT_EQ(log.lines.size(), 1u) << destination;
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(log.lines[0].rfind("[analytics] ", 0), 0u) << log.lines[0];
        EXPECT_NE(log.lines[0].find(destination.string()), std::string::npos) << log.lines[0];
    }
}

TEST(JsonLinesAnalyticsSink, OnlyARegularFileOfItsOwnNameIsEverWritten) {
    // A link planted under the file's name, a FIFO (opening it would wait for a reader for ever),
    // a folder: each is refused, untouched, with one line, and the game plays on without events.
    testing::TempDirectory directory;
    const fs::path target = directory / "elsewhere.txt";
    std::ofstream(target) << "kept\n";
    struct Case {
        const char* what;
        // Returns void because ASSERT_EQ needs that; a failed assertion leaves the callable only,
        // not the test.
        std::function<void(const fs::path&)> plant;
    };
    const Case cases[] = {
        {"a symbolic link", [&](const fs::path& at) { fs::create_symlink(target, at); }},
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's index keeps the paths apart: analytics-0.jsonl, analytics-1.jsonl,
        // analytics-2.jsonl.
        const fs::path path = directory / (std::string("analytics-") + std::to_string(&c - cases) + ".jsonl");
        c.plant(path);
        LogCapture log;
        {
            JsonLinesAnalyticsSink sink(path);
            sink.ReportEvent("level_start", {{"level", "1"}});
        }
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(path.string()), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("events are dropped"), std::string::npos) << log.lines[0];
    }
    // Had the link been followed, the event would show up here as a second line or in place of
    // "kept".
    EXPECT_EQ(LinesOf(target), std::vector<std::string>{"kept"});
}

TEST(JsonLinesAnalyticsSink, ANewFileIsTheOwnersAlone) {
    testing::TempDirectory directory;
    const fs::path path = directory / "analytics.jsonl";
    { JsonLinesAnalyticsSink sink(path); }
    // Exactly 0600. A file created with the common 0666 under umask 022 would come out as 0644 and
    // fail.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
}  // namespace hl
