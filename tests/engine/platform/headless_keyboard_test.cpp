#include "engine/platform/HeadlessKeyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Scene.h"

namespace hl {
namespace {

// Writes down, in every update, whether "N" went down and whether it is held.
struct Watcher : Component {
    const KeyboardState* keys = nullptr;
    std::vector<std::pair<bool, bool>> seen;  // (went down, held) per frame
    void OnUpdate() override { seen.emplace_back(keys->WentDown("N"), keys->IsHeld("N")); }
};

class HeadlessKeyboardTest : public ::testing::Test {
protected:
    HeadlessKeyboardTest() {
        scene.AddSystem(FrameStage::Input, &keys);
        watcher = scene.CreateObject("Watcher")->AddComponent<Watcher>();
        watcher->keys = &keys;
    }
    ~HeadlessKeyboardTest() override { scene.RemoveSystem(&keys); }
    void Frame() { scene.Step(1.0f / 60); }

    Scene scene;
    HeadlessKeyboard keys;
    Watcher* watcher = nullptr;
};

TEST_F(HeadlessKeyboardTest, APressGoesDownInTheNextFrameOnlyAndStaysHeldUntilReleased) {
    keys.Press("N");
    EXPECT_FALSE(keys.WentDown("N"));  // published by the next Input stage, before the updates
    Frame();
    keys.Press("N");  // a held key repeating is not a new press
    Frame();
    Frame();
    keys.Release("N");
    Frame();
    using P = std::pair<bool, bool>;
    EXPECT_EQ(watcher->seen, (std::vector<P>{{true, true}, {false, true}, {false, true}, {false, false}}));
}

TEST_F(HeadlessKeyboardTest, APressAndReleaseBetweenTwoFramesStillCountsAsOnePress) {
    keys.Press("N");
    keys.Release("N");
    Frame();
    Frame();
    using P = std::pair<bool, bool>;
    EXPECT_EQ(watcher->seen, (std::vector<P>{{true, false}, {false, false}}));
    keys.Press("N");
    Frame();
    EXPECT_EQ(watcher->seen.back(), P(true, true));
    EXPECT_FALSE(keys.IsHeld("Q"));
}

}  // namespace
}  // namespace hl
