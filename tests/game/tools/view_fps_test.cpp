#include "game/tools/ViewFPS.h"

#include <gtest/gtest.h>

#include "engine/async/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/ui/OverlayText.h"

namespace hl::game {
namespace {

class ViewFpsTest : public ::testing::Test {
protected:
    ViewFpsTest() {
        scene.SetService<OverlayText>(&overlay);
        GameObject* o = scene.CreateDormant("DevTools");
        fps = o->AddComponent<ViewFPS>();
        fps->fpsRectPosition = {24, 160, 400, 120};
        scene.Birth(o);
    }
    // One frame of 1/60 s of game time that took `realSeconds` of real time.
    void Frame(double realSeconds = kStep) {
        // The step adds its own length to the clock; the rest of the frame's real time goes first.
        scene.SetRealtime(scene.time().realtimeSinceStartup + realSeconds - kStep);
        scene.Step(kStep);
    }
    static constexpr float kStep = 1.0f / 60;
    std::string Drawn() {
        overlay.RunPass();
        EXPECT_EQ(overlay.Labels().size(), 1u);
        return overlay.Labels().empty() ? "<none>" : overlay.Labels()[0].text;
    }

    OverlayText overlay;  // a service outlives the scene that uses it
    Scene scene;
    RoutineScheduler routines{scene};
    ViewFPS* fps = nullptr;
};

TEST_F(ViewFpsTest, SixtyFramesInOneSecondReadFps60AndTheLabelIsEmptyBeforeTheFirstSecond) {
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(Drawn(), "");
    Frame();
    EXPECT_EQ(Drawn(), "FPS: 60");
    const OverlayLabel& label = overlay.Labels()[0];
    EXPECT_EQ(label.rect, (ScreenRect{24, 160, 400, 120}));
    EXPECT_EQ(label.fontSize, 100);
    EXPECT_EQ(label.color, (Color{0, 0, 0, 1}));
}

TEST_F(ViewFpsTest, TheRateCountsFramesOverRealTimeNotGameTime) {
    // Every frame of 1/60 s of game time takes 1/24 s of real time: a second of game time is
    // 2.5 real seconds for 60 frames.
    for (int i = 0; i < 61; ++i) Frame(1.0 / 24);
    EXPECT_EQ(Drawn(), "FPS: 24");
    for (int i = 0; i < 60; ++i) Frame(1.0 / 90);
    EXPECT_EQ(Drawn(), "FPS: 90");
}

TEST_F(ViewFpsTest, ADisabledLabelIsNotDrawn) {
    fps->SetEnabled(false);
    overlay.RunPass();
    EXPECT_TRUE(overlay.Labels().empty());
}

}  // namespace
}  // namespace hl::game
