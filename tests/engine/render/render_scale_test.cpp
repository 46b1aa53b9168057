#include "engine/render/RenderScale.h"

#include <gtest/gtest.h>

namespace hl {
namespace {

TEST(QualityScale, GivesTheSceneItsRowsAndNeverMoreThanTheWindow) {
    struct Case {
        int sceneRows, windowRows;
        float scale;
    };
    for (const Case& c : {Case{640, 960, 640.0f / 960.0f}, Case{640, 1920, 1.0f / 3.0f}, Case{800, 800, 1.0f},
                          Case{800, 480, 1.0f}, Case{640, 0, 1.0f}, Case{0, 960, 1.0f}})
        EXPECT_FLOAT_EQ(QualityScale(c.sceneRows, c.windowRows), c.scale) << c.sceneRows << " rows in " << c.windowRows;
    EXPECT_EQ(ScaledPixels(540, 2.0f / 3.0f), 360);
    EXPECT_EQ(ScaledPixels(3, 0.01f), 1);  // never an empty target
}

// Feeds `frames` frames of `ms` each against a 60-a-second budget.
void Feed(FramePaceScale& pace, int frames, double ms) {
    for (int i = 0; i < frames; ++i) pace.AfterFrame(ms, 1000.0 / 60.0);
}

TEST(FramePaceScale, LateFramesStepTheScaleDownToItsFloorAndNoFurther) {
    FramePaceScale pace(1.0f, 0.5f);
    Feed(pace, FramePaceScale::kFramesPerDecision - 1, 30.0);
    EXPECT_FLOAT_EQ(pace.Scale(), 1.0f);  // no decision before a whole window of frames
    Feed(pace, 1, 30.0);
    EXPECT_FLOAT_EQ(pace.Scale(), 0.9f);
    Feed(pace, 20 * FramePaceScale::kFramesPerDecision, 30.0);
    EXPECT_FLOAT_EQ(pace.Scale(), 0.5f);
}

TEST(FramePaceScale, OneSlowFrameDoesNotLowerIt) {
    FramePaceScale pace(1.0f, 0.5f);
    Feed(pace, FramePaceScale::kFramesPerDecision - 1, 8.0);
    Feed(pace, 1, 100.0);  // a save, a page fault: the mean stays inside the budget
    EXPECT_FLOAT_EQ(pace.Scale(), 1.0f);
}

TEST(FramePaceScale, RisesBackOnlyAfterSeveralCalmDecisionsWithTheWorstFrameInside) {
    FramePaceScale pace(1.0f, 0.5f);
    Feed(pace, 5 * FramePaceScale::kFramesPerDecision, 30.0);
    ASSERT_FLOAT_EQ(pace.Scale(), 0.5f);
    // Frames that only just fit (mean inside, worst near the budget) hold it where it is.
    for (int i = 0; i < 10 * FramePaceScale::kFramesPerDecision; ++i) pace.AfterFrame(i % 2 ? 14.0 : 6.0, 1000.0 / 60.0);
    EXPECT_FLOAT_EQ(pace.Scale(), 0.5f);
    Feed(pace, 2 * FramePaceScale::kFramesPerDecision, 5.0);
    EXPECT_FLOAT_EQ(pace.Scale(), 0.5f);
    Feed(pace, FramePaceScale::kFramesPerDecision, 5.0);
    EXPECT_FLOAT_EQ(pace.Scale(), 0.6f);
    Feed(pace, 30 * FramePaceScale::kFramesPerDecision, 5.0);
    EXPECT_FLOAT_EQ(pace.Scale(), 1.0f);  // back to the quality's, not above
}

TEST(FramePaceScale, WithoutABudgetOrAfterAResetItHoldsTheTop) {
    FramePaceScale pace(0.8f, 0.5f);
    for (int i = 0; i < 100; ++i) pace.AfterFrame(50.0, 0.0);  // no frame rate wanted
    EXPECT_FLOAT_EQ(pace.Scale(), 0.8f);
    Feed(pace, 3 * FramePaceScale::kFramesPerDecision, 30.0);
    ASSERT_LT(pace.Scale(), 0.8f);
    pace.Reset(0.4f, 0.5f);  // a floor above the top is the top
    EXPECT_FLOAT_EQ(pace.Scale(), 0.4f);
    Feed(pace, 3 * FramePaceScale::kFramesPerDecision, 30.0);
    EXPECT_FLOAT_EQ(pace.Scale(), 0.4f);
}

}  // namespace
}  // namespace hl
