#pragma once
// What the headless player and the window share about a run: the start-up events printed as they
// happen, how long a run lasts, and what a stopped run says about the save.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"

namespace hl::app {

// Prints every start-up event of the game flow as it is raised, with the simulated time.
class StartupPrinter {
public:
    StartupPrinter(std::ostream& out, const Scene& scene);
    ~StartupPrinter();
    StartupPrinter(const StartupPrinter&) = delete;
    StartupPrinter& operator=(const StartupPrinter&) = delete;

private:
    void Watch(Event<>& event, const char* name);
    void Print(const std::string& what);
    std::ostream& out_;
    const Scene& scene_;
    std::vector<Event<>*> watched_;
};

// The session a run of the game opens: the biome's scene, the seed and the options that shape the
// session, the data and the baked meshes beside it. The save folder is the caller's to prepare.
SessionConfig ConfigForRun(const Options& options, const std::filesystem::path& dataDir, const std::string& version);

// Simulated seconds the run may last: --max-minutes, else a long bound for --until-complete,
// else --seconds (the parser allows the first two only with --autoplay).
double RunSeconds(const Options& options);

enum class CampSave {
    Saved,
    NotSaved,
    NeverLoaded
};

// Whether the store holds the camp as it is now, asked once the quit has saved. Asking the
// storage to save again costs nothing when the quit's save went through (the text is unchanged)
// and is one more try when it did not; it waits until the writer thread has that answer.
CampSave CampSaveAfterQuit(Scene& scene);

// The line a run stopped by a signal ends with.
const char* InterruptedLine(CampSave save);

// How a run that has quit ends: the exit status, and on `err` the one line that says why when it
// is not 0. A signal's status wins (after saying whether the camp is saved), then the autoplayer's
// failure, then a goal that was missed within `boundSeconds`.
struct RunEnd {
    int stoppedBy = 0;            // the signal that stopped the run, or 0
    std::string autoplayFailure;  // empty: none
    bool goalMissed = false;
    double boundSeconds = 0;
};
// 0 for a run that ended well and left the camp saved; otherwise the status, with one line on
// `err` saying why.
int RunExitStatus(Scene& scene, const RunEnd& end, std::ostream& err);
// Why the last save of a loaded camp in `scene` did not reach the disk ("not saved: ..."), or
// empty when it did.
std::string LastSaveFailure(Scene& scene);

}  // namespace hl::app
