// hearthline: the game's executable. Parses the command line, finds the data and runs the game.
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DataLocator.h"
#include "app/HeadlessPlayer.h"
#include "app/RunLog.h"
#include "app/SaveCommands.h"
#include "app/WindowPlayer.h"
#include "app/sdl/ErrorBox.h"

namespace {

// The /proc link names the running binary whatever argv[0] or the working directory says; if it
// cannot be read, argv[0] made absolute against the current directory stands in.
std::filesystem::path ExecutablePath(const char* argv0) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::absolute(argv0) : self;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace hl::app;
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = ParseCommandLine(args);
    const std::string program = "hearthline";
    if (!parsed.ok()) {
        std::cerr << program << ": " << parsed.error << "\n"
                  << Usage(program);
        return 2;
    }
    const Options& options = parsed.options;
    if (options.help) {
        std::cout << Usage(program);
        return 0;
    }
    if (options.version) {
        std::cout << VersionText(program, HEARTHLINE_VERSION);
        return 0;
    }

    if (WantsSaveTool(options)) return RunSaveTool(options, std::cout, std::cerr);

    // A window run may have been started from the launcher, with nobody reading stderr: it keeps a
    // log file, and a failure before the window shows is also said in a box.
    const bool launched = !options.headless && !options.screenshot;
    std::unique_ptr<RunLog> log;
    if (launched)
        if (auto folder = DefaultStateFolder()) log = RunLog::Open(*folder);

    DataSearch data = LocateData(options.dataDir, ExecutablePath(argv[0]),
                                 {HEARTHLINE_SOURCE_DATA_DIR, HEARTHLINE_INSTALL_DATA_DIR});
    if (!data.found) {
        std::string where;
        for (auto& p : data.tried) where += "  " + p.string() + "\n";
        std::cerr << program << ": no game data found (a folder with scenes/); looked in:\n"
                  << where;
        if (launched) hl::sdl::ShowErrorBox("Hearthline found no game data; it looked in:\n" + where);
        return options.dataDir ? 2 : 1;
    }

    if (options.headless)
        return RunHeadless(HeadlessRun{options, *data.found, HEARTHLINE_VERSION, std::cout, std::cerr});

    PrepareWindowEnvironment(options);
    int status = 0;
    std::string reason;
    if (RunWindow(WindowRun{options, *data.found, HEARTHLINE_VERSION, std::cout, std::cerr}, status, reason) ==
        WindowStart::Ran)
        return status;
    // No window means no game: playing on unseen (and saving) would look like nothing happened.
    // The save is not opened before the window, so it is as it was.
    const std::string line =
        "cannot open the game window: " + reason + "; the save is untouched (--headless plays without a window)";
    std::cerr << program << ": " << line << "\n";
    if (launched)
        hl::sdl::ShowErrorBox("Hearthline cannot open its window.\n\n" + reason +
                              ".\n\nYour saved camp is untouched. Started with --headless, the game plays without a "
                              "window.");
    return 1;
}
