#include "app/AwayCatchUp.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/fx/ParticleSystem.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerStorage.h"
#include "game/ui/PromoPanelController.h"

namespace hl::app {

namespace {
constexpr float kStep = 1.0f / 60.0f;
}

AwayCatchUp::AwayCatchUp(GameSession& session, std::optional<double> askedSeconds, bool skip, WallClock clock)
    : session_(session), clock_(clock ? std::move(clock) : WallClock([] { return std::chrono::system_clock::now(); })) {
    startedAt_ = clock_();
    game::PlayerStorage& storage = session_.playerStorage();
    const double cap = storage.gameStorageSO ? storage.gameStorageSO->GameBaseParameters().MaxAwaySeconds()
                                             : game::GameBaseParameters{}.MaxAwaySeconds();
    if (skip) {
        decision_.reason = "playing nothing: --no-away";
    } else if (askedSeconds) {
        decision_ = game::AskedAwayTime(*askedSeconds, cap);
    } else {
        // Read before the first step: the save writer does not exist yet, so nothing else uses
        // the store.
        decision_ = game::DecideAwayTime(session_.store().Find(game::SavedAtKey(storage.saveKeyString)), startedAt_, cap);
    }
    framesToPlay_ = static_cast<std::int64_t>(std::llround(decision_.playSeconds * 60.0));
    log::Info("away", decision_.reason);
    session_.KeepSavedAt([this] { return StandsAt(); });
    if (!Playing()) finished_ = true;
    wallStart_ = std::chrono::steady_clock::now();
}

AwayCatchUp::~AwayCatchUp() {
    // The session outlives this object and saves again as it ends; those saves must still say
    // where the camp stands, so a moment not yet caught up to is fixed by value.
    if (!finished_) fixedAt_ = StandsAt();
    if (fixedAt_) session_.KeepSavedAt([at = *fixedAt_] { return at; });
    else session_.KeepSavedAt(clock_);
}

std::chrono::system_clock::time_point AwayCatchUp::StandsAt() const {
    if (fixedAt_) return *fixedAt_;
    if (finished_) return clock_();
    // The camp saved now has lived up to the start of its absence plus what has been played.
    const auto missing = std::chrono::duration<double>(static_cast<double>(framesToPlay_ - framesPlayed_) / 60.0);
    return startedAt_ - std::chrono::duration_cast<std::chrono::system_clock::duration>(missing);
}

double AwayCatchUp::Progress() const {
    if (framesToPlay_ <= 0) return 1.0;
    return static_cast<double>(framesPlayed_) / static_cast<double>(framesToPlay_);
}

bool AwayCatchUp::PlaySlice(std::int64_t maxFrames) {
    // The loading panel covers the camp while it catches up, so the slice plays it unseen: its
    // effects make no particles and its idle animators rest, which changes nothing it does. The
    // window's drawing between slices sees the scene as it was.
    Scene& scene = session_.scene();
    const bool drawn = scene.Drawn();
    scene.SetDrawn(false);
    for (std::int64_t i = 0; i < maxFrames && Playing(); ++i) {
        session_.Step(kStep);
        ++framesPlayed_;
        if (!before_ && PlayerLoaded()) before_ = Count();
    }
    scene.SetDrawn(drawn);
    return Playing();
}

bool AwayCatchUp::PlayFor(std::chrono::steady_clock::duration wall) {
    const auto until = std::chrono::steady_clock::now() + wall;
    // The clock is read once every few frames: a frame of a small camp is a few microseconds.
    do PlaySlice(8);
    while (Playing() && std::chrono::steady_clock::now() < until);
    return Playing();
}

void AwayCatchUp::Finish() {
    if (finished_) return;
    // Saved with the moment it stands at before anything says "now": a kill right after loses
    // nothing, and a catch-up stopped early leaves the rest for the next launch.
    session_.playerStorage().SavePlayer();
    const bool complete = !Playing();
    if (!complete) fixedAt_ = StandsAt();
    finished_ = true;
    // Weather that starts full starts full again, rather than the first snow falling in from
    // the sky once the panel goes (in a scene nobody draws it stays empty).
    if (framesPlayed_ > 0)
        for (ParticleSystem* effect : session_.scene().FindAll<ParticleSystem>()) effect->Refill();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
    const game::AwayReport r = Report();
    char line[240];
    std::snprintf(line, sizeof line,
                  "%s %.0f s of %.0f s away in %lld frames, %.2f s wall; buildings finished %d, resources stored %d, "
                  "newcomers waiting %d",
                  complete ? "caught up" : "stopped after", SecondsPlayed(), decision_.awaySeconds,
                  static_cast<long long>(framesPlayed_), wall, r.buildingsFinished, r.resourcesStored,
                  r.newcomersWaiting);
    log::Info("away", line);
}

bool AwayCatchUp::PlayerLoaded() const {
    for (const game::GameManager* flow : session_.scene().FindAll<game::GameManager>())
        if (flow->PlayerIsLoaded()) return true;
    return false;
}

AwayCatchUp::Tally AwayCatchUp::Count() const {
    const game::Player& player = session_.playerStorage().ConcretePlayer();
    Tally t;
    for (const game::Technology& tech : player.PlayerTechnologies()) t.levels += tech.TechnologyLevel();
    for (const auto& warehouse : player.PlayerWarehouses()) t.stored += warehouse->ResourceCells();
    for (const auto& survivor : player.Injureds())
        if (!survivor->IsActive()) ++t.waiting;
    return t;
}

game::AwayReport AwayCatchUp::Report() const {
    game::AwayReport r;
    r.awaySeconds = decision_.awaySeconds;
    r.playedSeconds = SecondsPlayed();
    if (!before_) return r;
    const Tally now = Count();
    // No skill is bought while away (nobody taps), so every level gained is a building's.
    r.buildingsFinished = now.levels - before_->levels;
    r.resourcesStored = now.stored > before_->stored ? now.stored - before_->stored : 0;
    r.newcomersWaiting = now.waiting;
    return r;
}

void AwayCatchUp::ShowProgress() {
    // The camp's own steps may take the loading panel down (the level starts); it is put back
    // before each drawn frame until the catch-up is over.
    for (game::PromoPanelController* loading : session_.scene().FindAll<game::PromoPanelController>()) {
        if (loading->panelContainer) loading->panelContainer->SetActive(true);
        if (loading->loadingSlider) loading->loadingSlider->SetValue(static_cast<float>(Progress()));
    }
}

void AwayCatchUp::HideProgress() {
    for (game::PromoPanelController* loading : session_.scene().FindAll<game::PromoPanelController>())
        if (loading->panelContainer) loading->panelContainer->SetActive(false);
}

void AwayCatchUp::ShowReport() {
    const game::AwayReport r = Report();
    if (r.playedSeconds <= 0) return;
    for (game::AwayPanel* panel : session_.scene().FindAll<game::AwayPanel>()) panel->Show(r);
}

}  // namespace hl::app
