#pragma once
// Input scripts for the headless player (--input FILE): what a person would do, one timed line
// each, in simulated seconds from the start of the run:
//
//     # take in the first newcomer, then scroll the skill list
//     12.5 tap 540 1700
//     20 key T
//     30 drag 540 1200 540 600
//
// Coordinates are pixels of the canvas's 1080x1920 reference screen (top-left origin, y down) and
// must lie on it. A key is one word, passed as written. Times may repeat but never go back, so the
// file reads in the order it plays. `#` starts a comment; blank lines are allowed. Any other line
// is an error naming the file and the line ("moves.txt:3: ...").
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/ReferenceScreen.h"
#include "engine/core/Math.h"

namespace hl::app {

// A script is a person's fingers, not a data set.
inline constexpr std::uintmax_t kMaxInputScriptBytes = 1u << 20;

struct InputCommand {
    enum class Kind {
        Tap,
        Key,
        Drag
    };
    double at = 0;  // simulated seconds since the run began
    Kind kind = Kind::Tap;
    Vec2 from{0, 0};  // tap point, or where a drag begins (reference pixels)
    Vec2 to{0, 0};    // where a drag ends
    std::string key;
    int line = 0;  // in the file, from 1

    // The command as a script would write it, without the time: "tap 540 1700".
    std::string Text() const;
};

struct InputScript {
    std::string file;                    // as named on the command line, for messages
    std::vector<InputCommand> commands;  // in file order
};

struct InputScriptResult {
    InputScript script;
    std::string error;  // "<file>:<line>: <problem>", or "<file>: <problem>"; empty when read
    bool ok() const { return error.empty(); }
};

InputScriptResult ParseInputScript(std::string_view text, const std::string& fileName);
InputScriptResult LoadInputScript(const std::filesystem::path& file);

}  // namespace hl::app
