#pragma once
// AwayCatchUp: plays the time the camp was left alone, right after the scene is loaded and before
// anyone takes control: fixed 1/60 s steps with no input, what the camp would have done with its
// player watching and not tapping. A window runs it in slices between drawn frames; the headless
// player runs it whole.
//
// Every save of the session writes, beside the record, the moment the saved camp stands at. While
// the catch-up plays, that is the moment it has caught up to, not now: a run killed half-way
// leaves a camp and a moment that agree, and the next launch plays only what is still missing.
// Once the catch-up is over (and saved), saves write the wall clock again.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "app/GameSession.h"
#include "game/player/AwayTime.h"
#include "game/ui/AwayPanel.h"

namespace hl::app {

class AwayCatchUp {
public:
    using WallClock = std::function<std::chrono::system_clock::time_point()>;

    // Decides from the store (or from `askedSeconds`, the command line's --away) how much to play,
    // logs why, and makes the session's saves write their moment. Call after LoadScene, before
    // the first step. `skip` (--no-away) plays nothing, and the saves still write their moment.
    AwayCatchUp(GameSession& session, std::optional<double> askedSeconds, bool skip, WallClock clock = {});
    ~AwayCatchUp();
    AwayCatchUp(const AwayCatchUp&) = delete;
    AwayCatchUp& operator=(const AwayCatchUp&) = delete;

    const game::AwayDecision& Decision() const { return decision_; }
    std::int64_t FramesToPlay() const { return framesToPlay_; }
    std::int64_t FramesPlayed() const { return framesPlayed_; }
    double SecondsPlayed() const { return static_cast<double>(framesPlayed_) / 60.0; }
    // 0 before the first frame, 1 once every frame is played (also when there are none).
    double Progress() const;
    bool Playing() const { return framesPlayed_ < framesToPlay_; }

    // Plays at most `maxFrames` more frames; false once nothing is left to play.
    bool PlaySlice(std::int64_t maxFrames);
    // Plays frames until `wall` has passed (at least one); what the window does between two
    // drawn frames, so that its picture keeps moving while the camp catches up.
    bool PlayFor(std::chrono::steady_clock::duration wall);
    // Ends the catch-up where it is (all played, or stopped early): the camp is saved with the
    // moment it stands at, and later saves write the wall clock. Logs one line. Idempotent.
    void Finish();

    // The window between slices: the loading panel stays up over the camp, its bar at Progress().
    // After Finish, takes the panel down. UI state only; nothing of the camp changes.
    void ShowProgress();
    void HideProgress();
    // What the catch-up did so far, counted from the camp as it was once its player had loaded.
    game::AwayReport Report() const;
    // Shows the "While you were away" panel of the scene with Report(); nothing when nothing was
    // played. Call after Finish.
    void ShowReport();

private:
    // The camp's figures the report compares.
    struct Tally {
        int levels = 0;
        int stored = 0;
        int waiting = 0;
    };
    std::chrono::system_clock::time_point StandsAt() const;
    bool PlayerLoaded() const;
    Tally Count() const;

    GameSession& session_;
    WallClock clock_;
    game::AwayDecision decision_;
    std::chrono::system_clock::time_point startedAt_;  // the wall clock when the run began
    std::int64_t framesToPlay_ = 0;
    std::int64_t framesPlayed_ = 0;
    bool finished_ = false;
    std::optional<Tally> before_;  // taken at the first frame that has the player loaded
    // Where saves keep saying the camp stands once a catch-up stopped before its end.
    std::optional<std::chrono::system_clock::time_point> fixedAt_;
    std::chrono::steady_clock::time_point wallStart_;
};

}  // namespace hl::app
