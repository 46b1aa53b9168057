#pragma once
// StopSignals: SIGINT (Ctrl-C), SIGTERM (a shutdown, a plain `kill`) and SIGHUP (the terminal or
// the session that started the game went away) ask the game to stop instead of killing it, so that it ends as a normal run does and saves. The handler only
// notes the signal; the frame loop asks Requested() once a frame and ends the run itself, where
// saving is safe. Only SIGKILL, which no program can catch, skips the save.
//
// One instance at a time (the dispositions are process-wide); the previous handlers, normally the
// defaults, come back when it goes, so a signal after the run ends the process as usual.
#include <csignal>

namespace hl::app {

class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool Requested() const { return Signal() != 0; }
    // The signal that asked to stop, 0 while none has.
    int Signal() const;
    // The status a shell gives a program ended by `signal`: 129 for SIGHUP, 130 for SIGINT, 143 for
    // SIGTERM.
    static int ExitStatus(int signal) { return 128 + signal; }

private:
    struct sigaction previousInterrupt_ {};
    struct sigaction previousTerminate_ {};
    struct sigaction previousHangUp_ {};
};

}  // namespace hl::app
