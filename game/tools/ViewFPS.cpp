/*
 * Measures the frame rate in a coroutine and draws the latest text from the overlay's pass. The
 * two sides share only the fps string, so drawing never waits for a measurement.
 */
#include "game/tools/ViewFPS.h"

#include <cmath>
#include <cstdint>

#include "engine/async/Awaitables.h"
#include "engine/core/Scene.h"
#include "engine/ui/OverlayText.h"

namespace hl::game {

void ViewFPS::OnEnabled() {
    overlay_ = scene().GetService<OverlayText>();
    if (overlay_) overlay_->pass.Subscribe<&ViewFPS::Draw>(this);
}

void ViewFPS::OnDisabled() {
    // Uses the pointer kept from enabling, so the subscription is removed from the same overlay
    // that received it.
    if (overlay_) overlay_->pass.Unsubscribe<&ViewFPS::Draw>(this);
    overlay_ = nullptr;
}

void ViewFPS::OnFirstUpdate() { measuring_ = MeasureRoutine(); }

Routine ViewFPS::MeasureRoutine() {
    for (;;) {
        // Frames are divided by real time: at half game speed a one-second wait lasts two real
        // seconds, and 116 frames give 58.
        const std::int64_t frames = scene().time().frameCount;
        const double since = scene().time().realtimeSinceStartup;
        co_await WaitSeconds(frequency);
        const double elapsed = scene().time().realtimeSinceStartup - since;
        // A clock that did not move gives no rate; keep the last one rather than divide by zero.
        if (elapsed > 0.0)
            fps = "FPS: " + std::to_string(std::llround(static_cast<double>(scene().time().frameCount - frames) / elapsed));
    }
}

void ViewFPS::Draw(OverlayText& overlay) {
    style_.fontSize = fontSize;
    style_.textColor = textColor;
    overlay.DrawLabel(fpsRectPosition, fps, style_.fontSize, style_.textColor);
}

}  // namespace hl::game
