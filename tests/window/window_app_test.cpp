// The game's window as a person starts it: the real executable, offscreen or under a virtual X
// server, falling back to headless when there is no display, and saving when it is closed or
// stopped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <stb_image.h>

#include "tests/support/RunningGame.h"

namespace hl::app {
namespace {

using namespace std::chrono_literals;
using test::RunningGame;
using test::RunToEnd;

// Fixture that gives each test a temporary folder of its own. GoogleTest builds a new fixture
// object per test, so a camp saved by one test is never loaded by another, and the destructor
// removes the folder with the saves, scripts and screenshots in it.
class WindowApp : public ::testing::Test {
protected:
    WindowApp() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hearthline-window-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, so the pattern has to be a writable string and is
        // copied to dir_ only afterwards. ADD_FAILURE is used because the ASSERT macros return
        // from the function, which a constructor does not allow.
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
        dir_ = pattern;
    }
    ~WindowApp() override { std::filesystem::remove_all(dir_); }

    // Runs started within one test share the same save folder, since it hangs off dir_.
    std::vector<std::string> Args(std::vector<std::string> extra) {
        std::vector<std::string> args = {"--save-dir", (dir_ / "save").string(), "--data-dir", HEARTHLINE_SOURCE_DATA_DIR};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    std::filesystem::path dir_;
};

TEST_F(WindowApp, AScreenshotRunWritesTheLastFrameAsAPng) {
    const auto png = dir_ / "camp.png";
    auto [status, output] = RunToEnd(Args({"--window", "--seconds", "2", "--size", "270x480", "--quality", "low",
                                           "--screenshot", png.string()}));
    ASSERT_EQ(status, 0) << output;
    // The match stops before the closing bracket, so the line may say more after the size.
    EXPECT_NE(output.find("screenshot: " + png.string() + " (270x480"), std::string::npos) << output;
    int w = 0, h = 0, channels = 0;
    // The 4 asks for RGBA whatever the file holds; channels receives the file's own count. The
    // buffer belongs to the caller, hence the free below.
    unsigned char* pixels = stbi_load(png.string().c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 270);
    EXPECT_EQ(h, 480);
    stbi_image_free(pixels);
}

TEST_F(WindowApp, AnInputScriptTapsTheWindowsInterfaceAtItsOwnSize) {
    // Script coordinates are the 1080x1920 layout's; a 270x480 window scales them down.
    const auto script = dir_ / "list.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the game reads it. At a quarter of the layout's size, 160,1760 becomes 40,440 in
    // the window.
    std::ofstream(script) << "20 tap 160 1760\n";
    auto [status, output] = RunToEnd(Args({"--window", "--seconds", "21", "--size", "270x480", "--quality", "low",
                                           "--input", script.string(), "--screenshot", (dir_ / "list.png").string()}));
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find("(line 1): widget UI/Game/Container/ListButtons/BuildingButton"), std::string::npos) << output;
}

TEST_F(WindowApp, WithoutADisplayAWindowStartFailsAndOnlyHeadlessPlays) {
    // Playing on unseen would look to the player like a launch that did nothing, and save.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    // Naming no mode and asking for a window must fail alike: neither may slip into a headless
    // run.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--seconds", "1"}, {"--window", "--seconds", "1"}}) {
        auto [status, output] = RunToEnd(Args(args));
        EXPECT_EQ(status, 1) << output;
        EXPECT_NE(output.find("hearthline: cannot open the game window: no display for a window"), std::string::npos)
            << output;
        EXPECT_EQ(output.find("headless run done"), std::string::npos) << output;
    }
    auto [headless, headlessOut] = RunToEnd(Args({"--headless", "--seconds", "1"}));
    EXPECT_EQ(headless, 0) << headlessOut;
    EXPECT_NE(headlessOut.find("headless run done"), std::string::npos) << headlessOut;
    // setenv changes the whole test process, so later tests would inherit the bad driver name. The
    // checks above are EXPECTs, which carry on after a failure, so this line is still reached.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

TEST_F(WindowApp, ATerminatedWindowSavesTheCampAndExitsAsAShellExpects) {
    RunningGame game(Args({"--window", "--size", "270x480", "--quality", "low", "--fps-cap", "30"}));
    ASSERT_TRUE(game.Started());
    // The signal must wait until the player is loaded, or there might be no camp to save yet.
    ASSERT_TRUE(game.WaitFor("event PlayerLoadedAction", 20s)) << game.Output();
    game.Signal(SIGTERM);
    // A shell reports death by a signal as 128 plus its number: SIGTERM is 15, so 143.
    EXPECT_EQ(game.Wait(20s), 143) << game.Output();
    EXPECT_NE(game.Output().find("interrupted; the camp is saved"), std::string::npos) << game.Output();
    EXPECT_NE(game.Output().find("window run done"), std::string::npos) << game.Output();
}

// A real X window, when the machine has a virtual X server to open it on.
TEST_F(WindowApp, ARealWindowOpensUnderAVirtualXServerAndQuitsWithASave) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string out = (dir_ / "xvfb.out").string();
    // The variable set in front applies to this command alone and overrides an offscreen driver in
    // the environment. The -a option picks a free display number, and the output goes to a file
    // because std::system hands back only a status.
    std::string command = "SDL_VIDEODRIVER=x11 xvfb-run -a -s '-screen 0 800x1000x24' " +
                          std::string(HEARTHLINE_APP_BINARY) + " --window --seconds 1 --quality low --save-dir " +
                          (dir_ / "save").string() + " --data-dir " + HEARTHLINE_SOURCE_DATA_DIR + " >" + out + " 2>&1";
    // This is a wait status, not the plain exit code: an exit with 1 shows up as 256 on Linux.
    // Zero still means a normal exit with 0.
    int status = std::system(command.c_str());
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(status, 0) << text;
    EXPECT_NE(text.find("window: "), std::string::npos) << text;
    EXPECT_NE(text.find("window run done"), std::string::npos) << text;
}

}  // namespace
}  // namespace hl::app
