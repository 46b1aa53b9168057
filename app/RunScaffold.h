#pragma once
// What every run of the game holds around its frame loop, whether it draws or not: the save
// folder's lock (held until the session is gone: its components still save while they are
// destroyed), the input script, the autoplayer, and what the run says when it ends. A runner
// makes one, takes what it needs in this order, and is left with only its loop:
//
//   RunScaffold scaffold(options, out, err);
//   if (!scaffold.LockSaves(config, dir)) ...        // the save folder, locked
//   if (!scaffold.LoadInput()) ... exit 2            // the --input script, read whole
//   GameSession session(config); ...
//   scaffold.StartPlay(session);                     // the autoplayer, when asked for
//   loop { scaffold.BeforeStep(...); session.Step(dt); if (!scaffold.AfterStep(dt)) break; }
//   failure = scaffold.EndPlay(session, reached);     // summaries and dumps
//   session.Quit(); ... scaffold.ExitStatus(...)
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "app/Autoplayer.h"
#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/InputPlayback.h"
#include "engine/store/SaveFolderLock.h"

namespace hl::app {

class RunScaffold {
public:
    RunScaffold(const Options& options, std::ostream& out, std::ostream& err);
    RunScaffold(const RunScaffold&) = delete;
    RunScaffold& operator=(const RunScaffold&) = delete;

    // Prepares the save folder (`dir`, else the default one) into `config.saveDir` and locks it.
    // False when another copy holds it or it cannot be made: the line is on `err` already, and
    // `why` (when given) gets it without the program's name, for a message box.
    bool LockSaves(SessionConfig& config, const std::optional<std::filesystem::path>& dir,
                   std::string* why = nullptr);

    // Reads the --input script, if any. False when it is bad: the line naming the file and the
    // place is on `err` and the run exits 2 before the session opens.
    bool LoadInput();

    // Attaches the autoplayer when the run asked for one; the camp's time away is played first.
    void StartPlay(GameSession& session);
    Autoplayer* player() { return player_ ? &*player_ : nullptr; }

    // The script's commands due by `simulatedSeconds` since the run began, before a step.
    void BeforeStep(GameSession& session, double simulatedSeconds);
    // The autoplayer's look at the frame just stepped. False when it has given up: the loop ends.
    bool AfterStep(float dt);

    // The end of play: the autoplayer's summary (then `afterSummary`, for a runner's own lines)
    // and the script's, then the dumps asked for. `reached` becomes true when the autoplayer's
    // goal was met by the end. Answers the autoplayer's failure, or empty.
    std::string EndPlay(GameSession& session, bool& reached, const std::function<void()>& afterSummary = {});

    // The process's exit status once the session has quit (see RunExitStatus): a goal only
    // matters to an autoplayed run bounded by --until-complete or --max-minutes.
    int ExitStatus(Scene& scene, int stoppedBy, const std::string& failure, bool reached) const;

private:
    const Options& options_;
    std::ostream& out_;
    std::ostream& err_;
    std::optional<SaveFolderLock> lock_;
    std::optional<InputPlayback> input_;
    std::optional<Autoplayer> player_;
};

}  // namespace hl::app
