// A window launch that cannot show anything (no display, no OpenGL) must fail where a player
// sees it, not play on unseen: status 1, one line that says why, the save as it was, and the same
// line in the log file a launcher user can attach to a report. These run the real executable.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/Files.h"

namespace hl::app {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;

struct Finished {
    int status = -1;
    std::string output;
};

Finished RunGameWith(const std::string& environment, const std::string& args) {
    const std::string command = "env " + environment + " " HEARTHLINE_APP_BINARY " " + args + " 2>&1";
    Finished f;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return f;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) f.output.append(buf, n);
    const int status = pclose(p);
    f.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return f;
}

// Every file under `dir` with its bytes: "untouched" means this stays equal, journal files included.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), dir).string()] = ReadBytes(entry.path());
    return files;
}

class WindowStart : public ::testing::Test {
protected:
    WindowStart() : root_(fs::temp_directory_path() / ("hl_window_start_" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        const std::string fixture = std::string(HEARTHLINE_TEST_DATA_DIR) + "/saves/camp_in_progress.json";
        Finished imported = RunGameWith("", "--import-save " + fixture + " --save-dir " + Saves().string());
        EXPECT_EQ(imported.status, 0) << imported.output;
    }
    ~WindowStart() override { fs::remove_all(root_); }
    fs::path Saves() const { return root_ / "saves"; }
    fs::path State() const { return root_ / "state"; }

    fs::path root_;
};

TEST_F(WindowStart, WithoutADisplayOrOpenGLTheGameSaysWhyExitsOneAndLeavesTheSave) {
    struct Case {
        const char* what;
        std::string environment;
        std::string reason;
    };
    // No display at all: SDL would pick its offscreen driver by itself, which shows nothing. No GL:
    // the offscreen driver named on purpose, with the GL library it would load missing.
    const Case cases[] = {
        {"no display", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "no display for a window"},
        {"no OpenGL",
         "-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_VIDEO_EGL_DRIVER=/nonexistent/libEGL.so.1",
         "the window could not be opened: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = Snapshot(Saves());
        ASSERT_FALSE(before.empty());
        Finished f =
            RunGameWith(c.environment + " XDG_STATE_HOME=" + State().string(),
                        "--seconds 2 --save-dir " + Saves().string() + " --data-dir " HEARTHLINE_SOURCE_DATA_DIR);
        EXPECT_EQ(f.status, 1) << f.output;
        const std::string line = "hearthline: cannot open the game window: " + c.reason;
        EXPECT_NE(f.output.find(line), std::string::npos) << f.output;
        EXPECT_NE(f.output.find("; the save is untouched"), std::string::npos) << f.output;
        EXPECT_EQ(f.output.find("event GameStartAction"), std::string::npos) << "it played anyway:\n"
                                                                             << f.output;
        EXPECT_EQ(Snapshot(Saves()), before);
        EXPECT_NE(ReadBytes(State() / "hearthline" / "hearthline.log").find(line), std::string::npos);
    }
    // The first case's log was moved aside by the second run, not lost.
    EXPECT_NE(ReadBytes(State() / "hearthline" / "hearthline.log.1").find("no display for a window"), std::string::npos);
}

TEST_F(WindowStart, AHeadlessRunNeedsNoDisplayAndWritesNoLog) {
    Finished f = RunGameWith(
        "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_STATE_HOME=" + State().string(),
        "--headless --seconds 1 --save-dir " + Saves().string() + " --data-dir " HEARTHLINE_SOURCE_DATA_DIR);
    EXPECT_EQ(f.status, 0) << f.output;
    EXPECT_FALSE(fs::exists(State() / "hearthline" / "hearthline.log"));
}

}  // namespace
}  // namespace hl::app
