/*
 * Checks which vibration calls get through to the device, by putting a recording device behind the
 * static controller and comparing the recorded text with what is expected. Calls pass the
 * controller's on/off switch first, and what gets through is appended to the list in order.
 * Controller and switch are shared by the whole process, so the fixture sets both before each test
 * and resets them afterwards.
 */
#include "game/audio/VibrationController.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hl::game {
namespace {

// Writes down every call the way it would reach the device.
class HapticsCallLog : public hl::Haptics {
public:
    void Vibrate(std::int64_t milliseconds) override { calls.push_back("vibrate " + std::to_string(milliseconds)); }
    void VibratePattern(const std::vector<std::int64_t>& pattern, int repeat) override {
        // Steps and repeat are joined into one string, so a pattern of 0 and 30 sent with -1 reads
        // "pattern 0 30 repeat -1".
        std::string call = "pattern";
        for (std::int64_t step : pattern) call += " " + std::to_string(step);
        calls.push_back(call + " repeat " + std::to_string(repeat));
    }
    void Cancel() override { calls.push_back("cancel"); }
    std::vector<std::string> calls;
};

class VibrationControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        VibrationController::SetHaptics(&device);
        VibrationController::SetCanVibration(true);
    }
    void TearDown() override {
        // The device is a member of the fixture and dies with it, so the controller must let go of
        // it here.
        VibrationController::SetHaptics(nullptr);
        VibrationController::SetCanVibration(true);
    }
    // What a button press and the train explosion send.
    static void PlayButtonAndExplosion() {
        VibrationController::Vibrate(30);
        VibrationController::Vibrate(VibrationController::ExplosionPattern, -1);
        // Without an argument the pulse is expected to reach the device as "vibrate 30", the same
        // as the first call.
        VibrationController::Vibrate();
        VibrationController::Cancel();
    }
    HapticsCallLog device;
};

TEST_F(VibrationControllerTest, SwitchDecidesWhetherPulsesGoOutButCancelAlwaysDoes) {
    struct Case {
        bool canVibration;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {true, {"vibrate 30", "pattern 0 30 30 30 30 30 30 repeat -1", "vibrate 30", "cancel"}},
        {false, {"cancel"}},
    };
    for (const Case& c : cases) {
        device.calls.clear();
        VibrationController::SetCanVibration(c.canVibration);
        EXPECT_EQ(VibrationController::CanVibration(), c.canVibration);
        PlayButtonAndExplosion();
        EXPECT_EQ(device.calls, c.expected) << "CanVibration " << c.canVibration;
    }
}

TEST_F(VibrationControllerTest, SwitchIsOnUntilSomeoneTurnsItOffAndBackOn) {
    EXPECT_TRUE(VibrationController::CanVibration());
    VibrationController::SetCanVibration(false);
    VibrationController::Vibrate(30);
    VibrationController::SetCanVibration(true);
    VibrationController::Vibrate(30);
    // One entry for two equal calls: the pulse sent while off is dropped and not replayed later.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"vibrate 30"}));
}

TEST_F(VibrationControllerTest, WithoutADeviceEveryCallIsHarmless) {
    VibrationController::SetHaptics(nullptr);
    PlayButtonAndExplosion();
    EXPECT_TRUE(device.calls.empty());
    // The answer stays true with no device set.
    EXPECT_TRUE(VibrationController::HasVibrator());
}

}  // namespace
}  // namespace hl::game
