#pragma once
// RenderScale: how many of the window's pixels the 3D scene is shaded at. The interface is always
// drawn at the window's full size; the scene behind it is drawn at a share of it and stretched,
// since the cost of a frame is its scene's pixels (on software GL nearly all of it; on a phone,
// its heat).
//
// A quality names the rows of pixels the scene needs to look as it should (its detail is a few
// dozen flat faces per object, so a phone's full resolution adds only cost): the share is those
// rows over the window's, never above 1. While frames run late, `FramePaceScale` lowers the share
// further, down to a floor, and raises it back when there is room again.
//
//     FramePaceScale pace(QualityScale(960, windowRows), kLowestSceneScale);
//     each frame:  pace.AfterFrame(msTheFrameTook, msAFrameMayTake);   then draw at pace.Scale()
//
// No GL here: app/gl draws at the share the game view asks for.
#include <cstdint>

namespace hl {

// Below this the scene's edges blur into the stretch: frames stay late rather than go lower.
inline constexpr float kLowestSceneScale = 0.5f;

// The share of the window's height (and width) that gives the scene `sceneRows` rows: 1 for a
// window no taller than that (or a non-positive size).
float QualityScale(int sceneRows, int windowRows);

// Scene pixels for a window side at `scale`: rounded, at least 1.
int ScaledPixels(int windowPixels, float scale);

class FramePaceScale {
public:
    // `top`: the quality's share; `floor`: the lowest the pace may take it (at most `top`).
    FramePaceScale(float top, float floor);

    // A new top (the window was resized or the quality changed): the scale starts from it again.
    void Reset(float top, float floor);
    // The time the last frame's work took (not the pacer's sleep) and the time a frame may take at
    // the frame rate wanted. Steps the scale down when the recent frames ran over most of the
    // budget, up again when they kept well inside it for a while.
    void AfterFrame(double workMs, double budgetMs);
    float Scale() const { return scale_; }

    // Frames between two decisions, and the step a decision takes.
    static constexpr int kFramesPerDecision = 20;
    static constexpr float kStep = 0.1f;

private:
    float top_;
    float floor_;
    float scale_;
    int frames_ = 0;
    int calmDecisions_ = 0;  // decisions in a row that found room
    double worstMs_ = 0;     // of the frames since the last decision
    double sumMs_ = 0;
};

}  // namespace hl
