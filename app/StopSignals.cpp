#include "app/StopSignals.h"

namespace hl::app {
namespace {

// Written by the handler, read by the frame loop: the one thing a handler may safely touch.
volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void NoteStopSignal(int signal) { gStopSignal = signal; }

}  // namespace

StopSignals::StopSignals() {
    gStopSignal = 0;
    struct sigaction action {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    // Restart interrupted reads and writes: the loop notices the flag within a frame anyway, and
    // a write of the save cut short by EINTR would be one more failure path for nothing.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previousInterrupt_);
    sigaction(SIGTERM, &action, &previousTerminate_);
    sigaction(SIGHUP, &action, &previousHangUp_);
    // Started under nohup: the one who started it asked for the game to outlive the terminal.
    if (previousHangUp_.sa_handler == SIG_IGN) sigaction(SIGHUP, &previousHangUp_, nullptr);
}

StopSignals::~StopSignals() {
    sigaction(SIGINT, &previousInterrupt_, nullptr);
    sigaction(SIGTERM, &previousTerminate_, nullptr);
    sigaction(SIGHUP, &previousHangUp_, nullptr);
}

int StopSignals::Signal() const { return gStopSignal; }

}  // namespace hl::app
