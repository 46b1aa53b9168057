#include "engine/render/RenderScale.h"

#include <algorithm>
#include <cmath>

namespace hl {

namespace {
// A frame over this share of its budget is late enough to act on (the swap and the system's own
// hiccups take the rest); under the lower share, for a few decisions running, there is room.
constexpr double kLateShare = 0.9;
constexpr double kRoomShare = 0.6;
constexpr int kCalmDecisionsToRise = 3;
}  // namespace

float QualityScale(int sceneRows, int windowRows) {
    if (sceneRows <= 0 || windowRows <= sceneRows) return 1.0f;
    return static_cast<float>(sceneRows) / static_cast<float>(windowRows);
}

int ScaledPixels(int windowPixels, float scale) {
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(windowPixels) * static_cast<double>(scale))));
}

FramePaceScale::FramePaceScale(float top, float floor) : top_(top), floor_(floor), scale_(top) { Reset(top, floor); }

void FramePaceScale::Reset(float top, float floor) {
    top_ = std::clamp(top, 0.01f, 1.0f);
    floor_ = std::clamp(floor, 0.01f, top_);
    scale_ = top_;
    frames_ = 0;
    calmDecisions_ = 0;
    worstMs_ = sumMs_ = 0;
}

void FramePaceScale::AfterFrame(double workMs, double budgetMs) {
    if (budgetMs <= 0) return;  // no frame rate wanted: nothing to keep up with
    worstMs_ = std::max(worstMs_, workMs);
    sumMs_ += workMs;
    if (++frames_ < kFramesPerDecision) return;
    const double meanMs = sumMs_ / frames_;
    frames_ = 0;
    // The mean decides a step down; a single slow frame (a save, a page fault) does not. Rising
    // needs the worst frame inside the room too, so a scale that only just fits does not see-saw.
    if (meanMs > budgetMs * kLateShare && scale_ > floor_) {
        scale_ = std::max(floor_, scale_ - kStep);
        calmDecisions_ = 0;
    } else if (worstMs_ < budgetMs * kRoomShare && scale_ < top_) {
        if (++calmDecisions_ >= kCalmDecisionsToRise) {
            scale_ = std::min(top_, scale_ + kStep);
            calmDecisions_ = 0;
        }
    } else {
        calmDecisions_ = 0;
    }
    worstMs_ = sumMs_ = 0;
}

}  // namespace hl
