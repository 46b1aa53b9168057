#pragma once
// Plays an input script into a running session: before each frame, every command whose time has
// come runs through the same entry points a person's fingers use (TapAt, a drag, a key press) and
// prints one line saying what it reached, so a tap that did nothing is plain to see:
//
//     input 12.50s tap 540 1700 (line 3): widget Camp/.../InfoPanel/InfoOk
//     input 14.00s tap 100 100 (line 4): nothing: no widget and no collider under the point
#include <cstddef>
#include <ostream>
#include <string>

#include "app/InputScript.h"

namespace hl::app {

class GameSession;

class InputPlayback {
public:
    InputPlayback(InputScript script, std::ostream& out);

    // Runs the commands due by `elapsedSeconds` of simulated time (since the run began).
    void RunDue(GameSession& session, double elapsedSeconds);

    const InputScript& Script() const { return script_; }
    bool Finished() const { return next_ >= script_.commands.size(); }
    std::size_t Ran() const { return next_; }
    // Taps (and drags released as taps) that reached no widget and no tap receiver, and drags
    // that scrolled nothing, and key presses the keyboard did not know.
    std::size_t DidNothing() const { return idle_; }
    // "input: 4 of 5 commands run, 1 did nothing".
    std::string Summary() const;

private:
    InputScript script_;
    std::ostream& out_;
    std::size_t next_ = 0;
    std::size_t idle_ = 0;
};

}  // namespace hl::app
