/*
 * Turns the program's arguments into an Options record or a single error text, and holds the texts
 * for --help and --version. ParseCommandLine works in three passes: it splits joined options into
 * separate words, walks the words and checks each value on its own, then checks which options may
 * stand together. The first problem in the first two passes ends the parse at once. The passes
 * share the word list and the result, and nothing here opens a file or prints.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <set>
#include <sstream>

namespace hl::app {
namespace {

// Accepts the text only if the number uses all of it: after "10" the stream stands at its end,
// after "10x" or "10 " it does not. Exponents work, so "1e3" is 1000. On failure `out` may already
// have been overwritten, so a caller must not use it then.
bool ParseDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    std::istringstream in(text);
    in >> out;
    // The finite test matters for the callers' range checks: a NaN compares false with everything
    // and would pass a test such as `away < 0 || away > kMaxRunSeconds`.
    return in && in.eof() && std::isfinite(out);
}

// Decimal digits only: from_chars takes no leading space and no sign here, so "-1" is refused
// instead of wrapping round to a huge number. "4294967296" is one too large and comes back as an
// out-of-range error. The comparison with the end of the text refuses leftovers, as in "7x".
bool ParseUint32(const std::string& text, std::uint32_t& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The options that take a value; with them `--name=value` is the same as `--name value`.
const std::set<std::string>& ValueOptions() {
    static const std::set<std::string> names = {"--screenshot", "--fps-cap", "--quality", "--size", "--seconds",
                                                "--seed", "--save-dir", "--data-dir", "--export-save",
                                                "--import-save", "--input", "--biome", "--max-minutes", "--away"};
    return names;
}

// Short spellings of the two options every program is asked first.
std::string LongName(const std::string& arg) {
    // Both spellings become one word before duplicates are looked for, so `-h --help` counts as
    // the same option given twice.
    if (arg == "-h") return "--help";
    if (arg == "-V") return "--version";
    return arg;
}

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    // Split --name=value first, so every later rule sees one shape; "--" never starts a value.
    std::vector<std::string> words;
    for (const std::string& arg : args) {
        const auto eq = arg.find('=');
        // Only words that begin with "--" are split, so a separate value such as a path with '='
        // in it stays whole. The split is at the first '=': `--save-dir=a=b` gives the value
        // "a=b".
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            const std::string name = arg.substr(0, eq);
            // A plain switch with a value is an error, not a switch turned on: `--headless=0`
            // would otherwise do the opposite of what it seems to say.
            if (!ValueOptions().count(name)) {
                r.error = "'" + name + "' takes no value, got '" + arg + "'";
                return r;
            }
            words.push_back(name);
            // The value may be empty, as in `--input=`. It is still pushed as a word of its own,
            // so the option's own check reports it instead of the next argument being taken for
            // the value.
            words.push_back(arg.substr(eq + 1));
        } else {
            words.push_back(LongName(arg));
        }
    }
    std::set<std::string> seen;
    // The word list must not grow or shrink during this loop: `a` and the pointers from value()
    // point into it.
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& a = words[i];
        // A second copy of an option would silently win over the first; say which one is meant.
        if (a.rfind('-', 0) == 0 && !seen.insert(a).second) {
            r.error = a + " is given more than once";
            return r;
        }
        // Fetches the word after the current option and moves the loop's own index onto it, so the
        // loop does not read that word again as an option. With the words --seed and 7, i goes
        // from 0 to 1 here and the loop goes on at 2. At the end of the line it sets the error and
        // returns null, and the caller only has to return r.
        auto value = [&](const char* name) -> const std::string* {
            if (i + 1 >= words.size()) {
                r.error = std::string(name) + " needs a value";
                return nullptr;
            }
            return &words[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--window") {
            o.window = true;
        } else if (a == "--screenshot") {
            const std::string* v = value("--screenshot");
            if (!v) return r;
            if (v->empty()) {
                r.error = "--screenshot expects a path";
                return r;
            }
            o.screenshot = *v;
        } else if (a == "--fps-cap") {
            const std::string* v = value("--fps-cap");
            if (!v) return r;
            std::uint32_t cap = 0;
            if (!ParseUint32(*v, cap) || (cap != 0 && cap != 30 && cap != 60)) {
                r.error = "--fps-cap expects 30, 60 or 0 (no cap), got '" + *v + "'";
                return r;
            }
            o.fpsCap = static_cast<int>(cap);
            // The default cap is 60 as well, so the number alone could not tell an explicit
            // `--fps-cap 60` from no option at all.
            o.fpsCapGiven = true;
        } else if (a == "--quality") {
            const std::string* v = value("--quality");
            if (!v) return r;
            if (*v != "low" && *v != "high") {
                r.error = "--quality expects low or high, got '" + *v + "'";
                return r;
            }
            o.quality = *v;
        } else if (a == "--size") {
            const std::string* v = value("--size");
            if (!v) return r;
            // For "540x960" the x is at 3, which gives "540" and "960". The test for a missing x
            // has to come first, because npos + 1 wraps to 0 and would read the whole text as the
            // height. "540x" fails on its empty height and "540x960x2" on the height "960x2".
            auto x = v->find('x');
            std::uint32_t w = 0, h = 0;
            if (x == std::string::npos || !ParseUint32(v->substr(0, x), w) || !ParseUint32(v->substr(x + 1), h) ||
                w < 160 || h < 160 || w > 8192 || h > 8192) {
                r.error = "--size expects WIDTHxHEIGHT, each from 160 to 8192, got '" + *v + "'";
                return r;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
            o.sizeGiven = true;
        } else if (a == "--help") {
            // Help and version only set a flag. The rest of the line is still read and checked,
            // and acting on the flag is left to the caller.
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--seconds") {
            const std::string* v = value("--seconds");
            if (!v) return r;
            // Zero is refused, the limit itself is allowed. At 60 frames a second the limit of
            // 1000000 seconds is 60000000 frames, which fits a 32-bit int.
            if (!ParseDouble(*v, o.seconds) || o.seconds <= 0 || o.seconds > kMaxRunSeconds) {
                r.error = "--seconds expects a positive number of at most " + std::to_string(kMaxRunSeconds) +
                          ", got '" + *v + "'";
                return r;
            }
            o.secondsGiven = true;
        } else if (a == "--seed") {
            const std::string* v = value("--seed");
            if (!v) return r;
            // The number goes straight into the options, without a range test, because each 32-bit
            // value is a valid seed, 0 included.
            if (!ParseUint32(*v, o.seed)) {
                r.error = "--seed expects a whole number from 0 to 4294967295, got '" + *v + "'";
                return r;
            }
        } else if (a == "--save-dir" || a == "--data-dir" || a == "--export-save" || a == "--import-save" ||
                   a == "--input" || a == "--balance") {
            const std::string* v = value(a.c_str());
            if (!v) return r;
            // Only an empty path is refused here. Whether the file or folder exists is not looked
            // at.
            if (v->empty()) {
                r.error = a + " expects a path";
                return r;
            }
            // The last else stands for --import-save. A path option added to the condition above
            // needs its own line before that else, or its value would end up in importSave.
            if (a == "--save-dir") o.saveDir = *v;
            else if (a == "--data-dir") o.dataDir = *v;
            else if (a == "--export-save") o.exportSave = *v;
            else if (a == "--input") o.inputScript = *v;
            else if (a == "--balance") o.balanceFile = *v;
            else o.importSave = *v;
        } else if (a == "--biome") {
            const std::string* v = value("--biome");
            if (!v) return r;
            // The names are compared exactly, so "Winter" is refused.
            if (*v != "winter" && *v != "western" && *v != "grass") {
                r.error = "--biome expects winter, western or grass, got '" + *v + "'";
                return r;
            }
            o.biome = *v;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--until-complete") {
            o.untilComplete = true;
        } else if (a == "--dev-recipes") {
            o.devRecipes = true;
        } else if (a == "--max-minutes") {
            const std::string* v = value("--max-minutes");
            if (!v) return r;
            double minutes = 0;
            // The limit is compared in seconds: 16666 minutes are 999960 s and pass, 16667 are
            // 1000020 s and do not. The whole-number division in the message gives the same 16666.
            if (!ParseDouble(*v, minutes) || minutes <= 0 || minutes * 60.0 > kMaxRunSeconds) {
                r.error = "--max-minutes expects a positive number of at most " + std::to_string(kMaxRunSeconds / 60) +
                          ", got '" + *v + "'";
                return r;
            }
            o.maxMinutes = minutes;
        } else if (a == "--away") {
            const std::string* v = value("--away");
            if (!v) return r;
            double away = 0;
            // Unlike --seconds, this takes 0. The optional is then still set, so `--away 0` counts
            // as given in the checks at the end, which ask whether there is a value and not how
            // large it is.
            if (!ParseDouble(*v, away) || away < 0 || away > kMaxRunSeconds) {
                r.error = "--away expects seconds from 0 to " + std::to_string(kMaxRunSeconds) + ", got '" + *v + "'";
                return r;
            }
            o.awaySeconds = away;
        } else if (a == "--no-away") {
            o.noAway = true;
        } else if (a == "--show-fps") {
            o.showFps = true;
        } else if (a == "--dump-ui") {
            o.dumpUi = true;
        } else if (a == "--dump-world") {
            o.dumpWorld = true;
        } else if (a == "--new-game") {
            o.newGame = true;
        } else {
            // Bare words end up here too, since the program takes no arguments without an option
            // name.
            r.error = "unknown argument '" + a + "'";
            return r;
        }
    }
    // These checks wait until all words are read, so the order of the options on the line makes no
    // difference. The three save tools each count as one, and a sum above 1 means that at least
    // two were asked for.
    int saveTools = (o.exportSave ? 1 : 0) + (o.importSave ? 1 : 0) + (o.newGame ? 1 : 0);
    // One chain, so only the first conflict is reported. A screenshot does not need --window
    // beside it, because only --headless rules the window out.
    if (o.window && o.headless) r.error = "--window and --headless cannot be combined";
    else if (o.screenshot && o.headless) r.error = "--screenshot draws a frame; it needs the window, not --headless";
    else if (o.awaySeconds && o.noAway) r.error = "--away and --no-away cannot be combined";
    else if (o.awaySeconds && !o.headless)
        r.error = "--away plays a given time away in a headless run; add --headless (the window reads the clock)";
    else if (saveTools > 1) r.error = "--export-save, --import-save and --new-game cannot be combined";
    else if (!o.autoplay && (o.untilComplete || o.maxMinutes || o.balanceFile))
        r.error = std::string(o.untilComplete ? "--until-complete" : o.maxMinutes ? "--max-minutes"
                                                                                  : "--balance") +
                  " needs --autoplay";
    else if (o.balanceFile && !o.headless)
        r.error = "--balance reports a headless autoplayed game; add --headless";
    else if (o.autoplay && saveTools > 0)
        r.error = "--autoplay runs the game; it cannot be combined with --export-save, --import-save or --new-game";
    else if ((o.inputScript || o.dumpUi || o.dumpWorld) && saveTools > 0)
        r.error = std::string(o.inputScript ? "--input" : o.dumpUi ? "--dump-ui"
                                                                   : "--dump-world") +
                  " runs the game; it cannot be combined with --export-save, --import-save or --new-game";
    // After an error the options may be half filled, so ok() has to be asked before they are used.
    return r;
}

// The list and its defaults are written by hand, and nothing ties them to the parser. A changed
// default in Options, such as 10 seconds, seed 1 or winter, has to be changed here too.
// HEARTHLINE_BUG_REPORT must be a string literal, since it is joined to its neighbours at compile
// time.
std::string Usage(const std::string& program) {
    return "usage: " + program +
           " [--window | --headless] [--seconds N] [--seed S] [--biome B] [--save-dir D] [--data-dir P]\n"
           "       " +
           program +
           " --window [--fps-cap 30|60|0] [--quality low|high] [--size WxH] [--screenshot FILE] ...\n"
           "       " +
           program +
           " --headless --autoplay [--until-complete] [--max-minutes M] [--dev-recipes] ...\n"
           "       " +
           program +
           " --headless [--input FILE] [--dump-ui] [--dump-world] ...\n"
           "       " +
           program +
           " --export-save FILE | --import-save FILE | --new-game [--save-dir D]\n"
           "       " +
           program +
           " -h | --help | -V | --version\n"
           "A value may follow its option or be joined to it: --seed 7 or --seed=7.\n"
           "  --window           open the game window (the default); without a display or OpenGL the game\n"
           "                     says so and exits with status 1\n"
           "  --headless         run without a window at a fixed 1/60 s per frame\n"
           "  --seconds N        simulated seconds to run headless (default 10); the window stops after N\n"
           "  --screenshot FILE  window: simulate N seconds at 1/60 s, draw the last frame, write it as PNG\n"
           "  --fps-cap N        window: 30 or 60 frames a second, 0 for no cap (default: 60 while\n"
           "                     something moves, 30 while the camp runs by itself)\n"
           "  --quality Q        window: low (contact shadows) or high (shadow map, the default)\n"
           "  --size WxH         window: size in window units (default: the last size, else portrait\n"
           "                     within 90% of the screen's height)\n"
           "  --seed S           seed of the random source (default 1)\n"
           "  --biome B          the camp's landscape: winter (default), western or grass\n"
           "  --save-dir D       where the save database lives (default $XDG_DATA_HOME/hearthline)\n"
           "  --data-dir P       where the game data lives (default: found automatically)\n"
           "  --export-save FILE write the saved game as JSON text to FILE\n"
           "  --import-save FILE check the JSON text in FILE and make it the saved game\n"
           "  --new-game         keep the current save aside and start a new game\n"
           "  --autoplay         play as a person would: take in newcomers, start buildings, buy skills\n"
           "  --until-complete   stop once every technology is at its last level (with --autoplay)\n"
           "  --balance FILE     (headless, with --autoplay) write the designers' balance report to FILE, one CSV row a minute\n"
           "  --max-minutes M    play at most M simulated minutes; fail if the goal was not reached\n"
           "  --dev-recipes      play the quick test recipes (every need at most 2, 2 blows a site)\n"
           "  --input FILE       play the timed taps, drags and keys in FILE (see README)\n"
           "  --no-away          do not play the time the camp was left alone since its last save\n"
           "  --away SECONDS     (headless) play SECONDS away before the run instead of the clock's gap\n"
           "  --show-fps         show the developers' frame-rate label\n"
           "  --dump-ui          at the end, print every visible widget with its rectangle and state\n"
           "  --dump-world       at the end, print every drawn object with its kind, mesh and screen rectangle\n"
           "  -h, --help         print this text and exit\n"
           "  -V, --version      print the game's version and licence and exit\n"
           "A window run also writes what it prints to $XDG_STATE_HOME/hearthline/hearthline.log\n"
           "(else ~/.local/state/hearthline/hearthline.log); the run before it is kept as hearthline.log.1.\n"
           "Report bugs to: " HEARTHLINE_BUG_REPORT " (attach the log).\n";
}

// The program's name and version stand alone on the first line, so a script can read them without
// the licence text.
std::string VersionText(const std::string& program, const std::string& version) {
    return program + " " + version + "\n" +
           "Copyright (C) 2026-2027 the Hearthline developers\n"
           "License MIT: <https://opensource.org/license/mit>; the fonts keep their own licences.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace hl::app
