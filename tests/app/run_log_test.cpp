// The window's log file: what the run prints, the previous run's kept beside it, never larger than
// its limit, and one copy of the game writing it at a time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/RunLog.h"
#include "tests/support/Files.h"

namespace hl::app {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;

// A string stands in for the terminal, so the test's own output stays quiet.
class RunLogFile : public ::testing::Test {
protected:
    RunLogFile() : folder_(fs::temp_directory_path() / ("hl_run_log_" + std::to_string(::getpid()))) {
        fs::remove_all(folder_);
        oldOut_ = std::cout.rdbuf(out_.rdbuf());
        oldErr_ = std::cerr.rdbuf(err_.rdbuf());
    }
    ~RunLogFile() override {
        std::cout.rdbuf(oldOut_);
        std::cerr.rdbuf(oldErr_);
        fs::remove_all(folder_);
    }
    fs::path folder_;
    std::ostringstream out_, err_;
    std::streambuf* oldOut_;
    std::streambuf* oldErr_;
};

TEST_F(RunLogFile, KeepsWhatBothStreamsAndTheEngineSayAndThePreviousRunBesideIt) {
    {
        auto log = RunLog::Open(folder_);
        ASSERT_TRUE(log);
        std::cout << "first run\n";
    }
    {
        auto log = RunLog::Open(folder_);
        ASSERT_TRUE(log);
        EXPECT_FALSE(RunLog::Open(folder_)) << "a second copy must leave the first one's log alone";
        std::cout << "window: opened\n";
        std::cerr << "hearthline: a failure\n";
        log::Info("store", "opened");
    }
    EXPECT_EQ(ReadBytes(folder_ / "hearthline.log"), "window: opened\nhearthline: a failure\n[store] opened\n");
    EXPECT_EQ(ReadBytes(folder_ / "hearthline.log.1"), "first run\n");
    EXPECT_EQ(out_.str(), "first run\nwindow: opened\n");  // the terminal still gets every line
    EXPECT_EQ(err_.str(), "hearthline: a failure\n[store] opened\n");
}

TEST_F(RunLogFile, StopsGrowingAtItsLimitWhileTheTerminalGetsEverything) {
    const std::string line(99, 'x');
    {
        auto log = RunLog::Open(folder_);
        ASSERT_TRUE(log);
        for (std::size_t written = 0; written < 2 * kMaxLogBytes; written += line.size() + 1) std::cout << line << '\n';
    }
    const std::string kept = ReadBytes(folder_ / "hearthline.log");
    EXPECT_LT(kept.size(), kMaxLogBytes + 100);
    EXPECT_NE(kept.find("the log stops here"), std::string::npos);
    EXPECT_GE(out_.str().size(), 2 * kMaxLogBytes);
}

}  // namespace
}  // namespace hl::app
