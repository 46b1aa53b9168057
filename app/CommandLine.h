#pragma once
// The game's command line. Parsing never exits; the caller prints usage and exits 2 on error.
// An option's value may follow it or be joined to it (`--seed 7`, `--seed=7`); -h and -V are
// --help and --version; an option given twice is refused.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hl::app {

// The longest run --seconds and --max-minutes may ask for (about eleven and a half days of play):
// far beyond any real session, and small enough that its frame count cannot overflow.
constexpr int kMaxRunSeconds = 1000000;

struct Options {
    bool headless = false;
    bool window = false;  // insist on a window: no display is then an error
    bool help = false;
    bool version = false;                   // print the version and exit
    double seconds = 10.0;                  // simulated seconds for a headless run
    bool secondsGiven = false;              // --seconds was on the line (a window then stops after them)
    std::optional<std::string> screenshot;  // window: simulate, draw the last frame, write this PNG
    int fpsCap = 60;                        // window: frames a second at most; 0 for no cap and no vsync
    bool fpsCapGiven = false;               // without --fps-cap the window calms to 30 while nothing moves
    std::string quality = "high";           // window: "low" (contact shadows) or "high" (shadow map)
    int width = 540;                        // window size in window units
    int height = 960;
    bool sizeGiven = false;  // --size was on the line (else the last size, fitted to the screen)
    std::uint32_t seed = 1;
    std::optional<std::string> saveDir;
    std::optional<std::string> dataDir;
    std::optional<std::string> exportSave;   // write the saved text to this file and exit
    std::optional<std::string> importSave;   // validate and store the text of this file and exit
    bool newGame = false;                    // keep the old save aside and start over
    std::string biome = "winter";            // which camp scene: winter, western or grass
    bool autoplay = false;                   // the autoplayer takes the player's part
    bool untilComplete = false;              // stop once every technology is at its last level
    std::optional<double> maxMinutes;        // simulated minutes at most; missing the goal fails
    std::optional<std::string> balanceFile;  // the autoplayer's balance report, one CSV row a minute
    bool devRecipes = false;                 // play the quick test recipes
    std::optional<std::string> inputScript;  // taps, drags and keys to play from this file
    bool dumpUi = false;                     // print the visible widgets at the end of the run
    bool dumpWorld = false;                  // print the drawn objects at the end of the run
    bool showFps = false;                    // the developers' frame-rate label on the overlay
    bool noAway = false;                     // do not play the time the camp was left alone
    std::optional<double> awaySeconds;       // headless: play this time away instead of the clock's
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the arguments were understood
    bool ok() const { return error.empty(); }
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string Usage(const std::string& program);
// What --version prints: the version, the copyright and the licence, as GNU programs do.
std::string VersionText(const std::string& program, const std::string& version);

}  // namespace hl::app
