/*
 * Carries the optional parts of a run from set-up to exit. The lock, the script player and the
 * autoplayer each sit in an optional filled by its own call, and the later calls skip a part that
 * was left empty, so a loop can call them whatever the options are. The session has to be alive
 * for the end of play, because the dumps read its scene and assets.
 */
#include "app/RunScaffold.h"

#include <sstream>
#include <utility>

#include "app/InputScript.h"
#include "app/RunSupport.h"
#include "app/SaveFolderAccess.h"
#include "app/UiDump.h"
#include "app/WorldDump.h"
#include "engine/render/MeshLibrary.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/SaveDirectory.h"

namespace hl::app {

namespace {
constexpr const char* kProgram = "hearthline: ";

std::string WithoutProgram(const std::string& line) {
    // Searching back from position 0 tests the prefix only: "hearthline: busy\n" ends up as
    // "busy", and a line without the prefix loses just its newlines.
    std::string text = line.rfind(kProgram, 0) == 0 ? line.substr(std::string(kProgram).size()) : line;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}
}  // namespace

RunScaffold::RunScaffold(const Options& options, std::ostream& out, std::ostream& err)
    : options_(options), out_(out), err_(err) {}

bool RunScaffold::LockSaves(SessionConfig& config, const std::optional<std::filesystem::path>& dir,
                            std::string* why) {
    try {
        config.saveDir = SaveDirectory::Prepare(dir);
        // Caught in a string first, so the same refusal can go to `err_` and, trimmed, to `why`.
        std::ostringstream refusal;
        lock_ = LockSaveFolder(config.saveDir, refusal);
        if (lock_) return true;
        err_ << refusal.str();
        if (why) *why = WithoutProgram(refusal.str());
    } catch (const StoreError& e) {
        err_ << kProgram << e.what() << "\n";
        if (why) *why = e.what();
    }
    return false;
}

bool RunScaffold::LoadInput() {
    if (!options_.inputScript) return true;
    InputScriptResult script = LoadInputScript(*options_.inputScript);
    if (!script.ok()) {
        err_ << kProgram << script.error << "\n";
        return false;
    }
    // Reached only with a script that parsed, so a bad one leaves `input_` empty.
    input_.emplace(std::move(script.script), out_);
    return true;
}

void RunScaffold::StartPlay(GameSession& session) {
    if (!options_.autoplay) return;
    player_.emplace();
    player_->Attach(session);
}

void RunScaffold::BeforeStep(GameSession& session, double simulatedSeconds) {
    if (input_) input_->RunDue(session, simulatedSeconds);
}

bool RunScaffold::AfterStep(float dt) {
    if (!player_) return true;
    player_->AfterFrame(dt);
    return player_->Failure().empty();
}

std::string RunScaffold::EndPlay(GameSession& session, bool& reached, const std::function<void()>& afterSummary) {
    std::string failure;
    if (player_) {
        // Only ever turns false into true: a goal the caller already saw met stays met.
        if (!reached) reached = player_->GoalReached();
        out_ << player_->Summary();
        if (afterSummary) afterSummary();
        failure = player_->Failure();
        player_->Detach();
    }
    if (input_) out_ << input_->Summary() << "\n";
    if (options_.dumpUi) PrintUi(session.scene(), out_);
    if (options_.dumpWorld) PrintWorld(session.scene(), MeshLibrary::Load(session.assets()), out_);
    return failure;
}

int RunScaffold::ExitStatus(Scene& scene, int stoppedBy, const std::string& failure, bool reached) const {
    // An autoplay run bounded by --seconds alone cannot miss a goal, so it does not fail for that.
    const bool goalMatters = options_.autoplay && (options_.untilComplete || options_.maxMinutes);
    return RunExitStatus(scene, {stoppedBy, failure, goalMatters && !reached, RunSeconds(options_)}, err_);
}

}  // namespace hl::app
