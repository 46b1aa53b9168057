/*
 * Shapes a run at both ends: options become a session config and a time bound, and after the quit
 * the state of the scene becomes an exit status. In between, a printer subscribed to the game's
 * events reports the start-up. The save questions go through the game managers found in the scene,
 * so the scene must still exist when the exit status is worked out.
 */
#include "app/RunSupport.h"

#include <cstdio>
#include <string>

#include "app/DataLocator.h"
#include "app/HeadlessPlayer.h"
#include "app/StopSignals.h"
#include "game/audio/SoundManager.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerStorage.h"

namespace hl::app {

StartupPrinter::StartupPrinter(std::ostream& out, const Scene& scene) : out_(out), scene_(scene) {
    using GM = game::GameManager;
    Watch(GM::GameStartAction, "GameStartAction");
    Watch(GM::PlayerLoadedAction, "PlayerLoadedAction");
    Watch(GM::NeedShowPromoAction, "NeedShowPromoAction");
    Watch(GM::PromoShowAction, "PromoShowAction");
    Watch(GM::LevelPrepareAction, "LevelPrepareAction");
    Watch(GM::LevelReadyAction, "LevelReadyAction");
    Watch(GM::LevelStartAction, "LevelStartAction");
    // The opening sequence has no event of its own for the explosion; its sound marks it.
    game::SoundManager::PlaySomeSoundOnce.SubscribeFn(this, [this](game::SoundType sound) {
        if (sound == game::SoundType::TrainExplosion) Print("the train explodes");
    });
}

StartupPrinter::~StartupPrinter() {
    // The events are static and outlive this object, while their handlers capture `this`; one left
    // subscribed would call into a destroyed printer.
    for (Event<>* e : watched_) e->UnsubscribeFn(this);
    game::SoundManager::PlaySomeSoundOnce.UnsubscribeFn(this);
}

void StartupPrinter::Watch(Event<>& event, const char* name) {
    watched_.push_back(&event);
    // The handler keeps the pointer, not a copy of the text, so `name` must outlive the
    // subscription, as the string literals passed above do.
    event.SubscribeFn(this, [this, name] { Print(std::string("event ") + name); });
}

void StartupPrinter::Print(const std::string& what) {
    char at[32];
    // With the clock at 2.5 the printed line reads "event LevelStartAction at t=2.50s".
    std::snprintf(at, sizeof at, " at t=%.2fs", scene_.time().time);
    out_ << what << at << std::endl;  // a watcher of a piped run waits for these
}

SessionConfig ConfigForRun(const Options& options, const std::filesystem::path& dataDir, const std::string& version) {
    SessionConfig config;
    config.dataDir = dataDir;
    config.scenePath = SceneForBiome(options.biome);
    config.seed = options.seed;
    config.version = version;
    config.devRecipes = options.devRecipes;
    config.showFps = options.showFps;
    config.navMeshFolders = GeneratedDataFolders(dataDir);
    return config;
}

// The first bound that applies wins: --max-minutes 2 gives 120 seconds even with --until-complete,
// which on its own gives 180 * 60 = 10800.
double RunSeconds(const Options& options) {
    if (options.maxMinutes) return *options.maxMinutes * 60.0;
    if (options.untilComplete) return kDefaultAutoplayMinutes * 60.0;
    return options.seconds;
}

CampSave CampSaveAfterQuit(Scene& scene) {
    bool loaded = false;
    for (game::GameManager* flow : scene.FindAll<game::GameManager>()) {
        // A manager with no loaded player or no storage has nothing to save and is passed over; if
        // that goes for all of them, the answer is NeverLoaded.
        if (!flow->PlayerIsLoaded() || !flow->playerStorageSO) continue;
        loaded = true;
        // One failed save settles the answer, whatever the managers before it reported.
        if (!flow->playerStorageSO->SavePlayer()) return CampSave::NotSaved;
    }
    return loaded ? CampSave::Saved : CampSave::NeverLoaded;
}

const char* InterruptedLine(CampSave save) {
    switch (save) {
        case CampSave::Saved: return "hearthline: interrupted; the camp is saved\n";
        case CampSave::NotSaved: return "hearthline: interrupted; the camp could not be saved\n";
        case CampSave::NeverLoaded: break;
    }
    // Stopped before the save was read: this run changed nothing that could be saved.
    return "hearthline: interrupted before the camp was loaded; the save is as it was\n";
}

int RunExitStatus(Scene& scene, const RunEnd& end, std::ostream& err) {
    if (end.stoppedBy != 0) {
        // The save's outcome changes only this line; the status comes from the signal either way.
        err << InterruptedLine(CampSaveAfterQuit(scene));
        return StopSignals::ExitStatus(end.stoppedBy);
    }
    if (!end.autoplayFailure.empty()) {
        err << "hearthline: the autoplayer stopped: " << end.autoplayFailure << "\n";
        return 1;
    }
    if (end.goalMissed) {
        err << "hearthline: the autoplayer did not bring every technology to its last level within "
            << end.boundSeconds / 60.0 << " simulated minutes\n";
        return 1;
    }
    // The quit has saved (or tried to): a run that ends with the camp not on the disk must not
    // look like one that ended well, or the next start is silently back where saving stopped.
    if (const std::string reason = LastSaveFailure(scene); !reason.empty()) {
        err << "hearthline: the camp is not saved: " << reason << "\n";
        return 1;
    }
    return 0;
}

// Reads the reason already recorded and does not try another save, unlike CampSaveAfterQuit. The
// first reason found is returned, and a scene where no camp was loaded gives an empty one, which
// counts as no failure.
std::string LastSaveFailure(Scene& scene) {
    for (game::GameManager* flow : scene.FindAll<game::GameManager>()) {
        if (!flow->PlayerIsLoaded() || !flow->playerStorageSO) continue;
        if (const std::string& reason = flow->playerStorageSO->NotSavedReason(); !reason.empty()) return reason;
    }
    return {};
}

}  // namespace hl::app
