// Vibration on SDL: the pattern's timing over uneven frames, the device seam, the setting's gate,
// and what happens with no device attached (as on this machine).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/sdl/RumbleSchedule.h"
#include "app/sdl/SdlHaptics.h"
#include "game/audio/VibrationController.h"
#include "tests/window/LogCapture.h"

namespace hl::sdl {
namespace {

// Checks vibration at two levels. The RumbleSchedule tests feed in clock readings by hand and look
// at what Advance answers: zero for nothing to send, otherwise the length of the pulse to start
// now. The SdlHaptics tests put a fake device behind such patterns, with the clock and the
// device's log held by the fixture, so moving the clock and calling Update plays one frame. Both
// levels compare lists of start time and length. The last test builds SdlHaptics without the fake.
struct Pulse {
    std::int64_t atMs;
    std::int64_t lengthMs;
    friend bool operator==(const Pulse&, const Pulse&) = default;
};

// Lets a failed comparison print pulses readably, such as 26ms@1064.
std::ostream& operator<<(std::ostream& out, const Pulse& p) { return out << p.lengthMs << "ms@" << p.atMs; }

// Steps a schedule through frames `frameMs` apart and lists the pulses it asks for.
std::vector<Pulse> PlayOverFrames(const std::vector<std::int64_t>& pattern, int repeat, std::int64_t startMs,
                                  std::int64_t frameMs, std::int64_t untilMs) {
    RumbleSchedule schedule;
    schedule.Start(pattern, repeat, startMs);
    std::vector<Pulse> pulses;
    // The time limit is what ends a looping pattern, since Playing() stays true for as long as it
    // repeats.
    for (std::int64_t t = startMs; t <= untilMs && schedule.Playing(); t += frameMs)
        if (std::int64_t ms = schedule.Advance(t)) pulses.push_back({t, ms});
    return pulses;
}

const std::vector<std::int64_t>& Explosion() { return game::VibrationController::ExplosionPattern; }

TEST(RumbleSchedule, KeepsThePatternsBeatOnTheClockWhateverTheFrameRate) {
    struct Case {
        const char* name;
        std::int64_t frameMs;
        std::vector<Pulse> pulses;
    };
    // The explosion: pulses due at 1000, 1060 and 1120, 30 ms each. A frame that lands inside a
    // pulse plays only what is left of it, so the next pulse still comes on time.
    const Case cases[] = {
        {"every millisecond", 1, {{1000, 30}, {1060, 30}, {1120, 30}}},
        {"60 frames a second", 16, {{1000, 30}, {1064, 26}, {1128, 22}}},
        {"30 frames a second", 33, {{1000, 30}, {1066, 24}, {1132, 18}}},
        {"frames slower than a beat", 70, {{1000, 30}, {1070, 20}, {1140, 10}}},
    };
    // Repeat -1 plays the pattern once. At 16 ms a frame, the first frame past 1060 is 1064, 4 ms
    // late, so 26 of the 30 ms are left; 1128 is 8 ms late for 1120 and leaves 22.
    for (const Case& c : cases)
        EXPECT_EQ(PlayOverFrames(Explosion(), -1, 1000, c.frameMs, 5000), c.pulses) << c.name;
}

// Times here count from 0: pulses at 0..30, 60..90 and 120..150, then a pause to 180. The call at
// 125 is 5 ms into the third pulse and gets the remaining 25, and the schedule stops playing at
// exactly 180.
TEST(RumbleSchedule, EndsAfterItsLastPauseAndSkipsAPulseAStalledFrameMissedWhole) {
    RumbleSchedule schedule;
    schedule.Start(Explosion(), -1, 0);
    EXPECT_EQ(schedule.Advance(0), 30);
    EXPECT_EQ(schedule.Advance(10), 0) << "a pulse is asked for once";
    EXPECT_EQ(schedule.Advance(95), 0) << "the second pulse (60..90) went by during the stall";
    EXPECT_EQ(schedule.Advance(125), 25);
    EXPECT_TRUE(schedule.Playing());
    EXPECT_EQ(schedule.Advance(179), 0);
    EXPECT_TRUE(schedule.Playing()) << "the closing pause is part of the pattern";
    EXPECT_EQ(schedule.Advance(180), 0);
    EXPECT_FALSE(schedule.Playing());
}

TEST(RumbleSchedule, LoopsFromTheRepeatIndexAndCatchesUpAfterALongPause) {
    // 100 off, 50 on, then loop over [20 off, 30 on] from index 2: a loop of 50 ms from t=150.
    const std::vector<std::int64_t> pattern{100, 50, 20, 30};
    EXPECT_EQ(PlayOverFrames(pattern, 2, 0, 10, 330),
              (std::vector<Pulse>{{100, 50}, {170, 30}, {220, 30}, {270, 30}, {320, 30}}));

    RumbleSchedule schedule;
    schedule.Start(pattern, 2, 0);
    EXPECT_EQ(schedule.Advance(100), 50);
    // An hour later, 25 ms into a loop: 5 ms into its pulse.
    const std::int64_t later = 150 + 72'000 * 50 + 25;
    // 72,000 loops of 50 ms make the hour. Of the 25 ms into the current loop, 20 are pause, so 5
    // of the 30 ms pulse are gone and 25 remain. The loop ends at later + 25, and the next pulse
    // is due 20 ms after that.
    EXPECT_EQ(schedule.Advance(later), 25);
    EXPECT_TRUE(schedule.Playing());
    EXPECT_EQ(schedule.Advance(later + 25), 0);
    EXPECT_EQ(schedule.Advance(later + 45), 30) << "and the beat goes on from there";
}

TEST(RumbleSchedule, PlaysOnceWhenTheRepeatCouldNeverMoveOnAndReadsNegativeTimesAsZero) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> pattern;
        int repeat;
        bool dropped;
        std::vector<Pulse> pulses;
    };
    // Entries alternate off and on, starting with off. In the negative case -20 and -5 count as 0,
    // so the 10 ms pulse follows straight on from the 40 ms one. A zero on-time sends nothing but
    // the pauses around it still add up: 10 + 0 + 10 puts the next pulse at 20.
    const Case cases[] = {
        {"a loop of zero length", {0, 40, 0, 0}, 2, true, {{0, 40}}},
        {"a repeat past the end", {0, 40}, 7, true, {{0, 40}}},
        {"negative durations", {-20, 40, -5, 10}, -1, false, {{0, 40}, {40, 10}}},
        {"an on-time of zero", {10, 0, 10, 15}, -1, false, {{20, 15}}},
        {"an empty pattern", {}, -1, false, {}},
    };
    for (const Case& c : cases) {
        RumbleSchedule schedule;
        schedule.Start(c.pattern, c.repeat, 0);
        // Only a repeat that was asked for and refused counts as dropped; -1 asks for none.
        EXPECT_EQ(schedule.RepeatDropped(), c.dropped) << c.name;
        EXPECT_EQ(PlayOverFrames(c.pattern, c.repeat, 0, 5, 1000), c.pulses) << c.name;
    }
}

// A rumble device that writes down what it was told, on the test's clock.
struct FakeDevice final : RumbleDevice {
    // Kept outside the device, so a test can still read it, and change its switches, after
    // SdlHaptics has let the device go.
    struct Log {
        std::vector<Pulse> pulses;
        int stops = 0;
        bool answers = true;
        bool attached = true;
    };
    // The clock is held by reference, so each pulse is stamped with the time at which it was sent,
    // not the time the device was made.
    FakeDevice(Log& log, const std::int64_t& now) : log_(log), now_(now) {}
    bool Rumble(std::int64_t ms) override {
        // A refused pulse is not logged, so the list holds just those the device accepted.
        if (!log_.answers) return false;
        log_.pulses.push_back({now_, ms});
        return true;
    }
    void Stop() override { ++log_.stops; }
    bool Attached() const override { return log_.attached; }
    std::string Describe() const override { return "test pad"; }

    Log& log_;
    const std::int64_t& now_;
};

struct HapticsFixture : ::testing::Test {
    std::int64_t now = 1000;
    FakeDevice::Log device;
    bool deviceAttached = true;  // what the finder sees
    test::LogCapture logs;

    // The finder reads deviceAttached each time it is called, so flipping the flag changes what a
    // later Rescan finds. Both lambdas point back at the fixture, which must outlive the result.
    std::unique_ptr<SdlHaptics> Make() {
        return std::make_unique<SdlHaptics>(
            [this]() -> std::unique_ptr<RumbleDevice> {
                if (!deviceAttached) return nullptr;
                return std::make_unique<FakeDevice>(device, now);
            },
            [this] { return now; });
    }
    int LinesWith(const std::string& text) const {
        return static_cast<int>(std::count_if(logs.lines.begin(), logs.lines.end(),
                                              [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }
};

TEST_F(HapticsFixture, PlaysThePatternThroughUpdateAndStartsItsFirstPulseAtOnce) {
    auto haptics = Make();
    ASSERT_TRUE(haptics->HasDevice());
    EXPECT_EQ(LinesWith("vibrating through test pad"), 1);
    haptics->VibratePattern(Explosion(), -1);
    EXPECT_EQ(device.pulses, (std::vector<Pulse>{{1000, 30}})) << "before any frame";
    for (now = 1016; now <= 1300; now += 16) haptics->Update();
    EXPECT_EQ(device.pulses, (std::vector<Pulse>{{1000, 30}, {1064, 26}, {1128, 22}}));
}

TEST_F(HapticsFixture, APulseOrACancelEndsThePatternPlaying) {
    // The 45 ms pulse at 1010 replaces the pattern, so its beats at 1060 and 1120 never reach the
    // device.
    auto haptics = Make();
    haptics->VibratePattern(Explosion(), -1);
    now = 1010;
    haptics->Vibrate(45);
    for (now = 1020; now <= 1300; now += 10) haptics->Update();
    EXPECT_EQ(device.pulses, (std::vector<Pulse>{{1000, 30}, {1010, 45}}));

    device.pulses.clear();
    haptics->VibratePattern({0, 10, 10}, 0);  // loops for ever
    int stopsBefore = device.stops;
    now += 20;
    haptics->Cancel();
    EXPECT_EQ(device.stops, stopsBefore + 1);
    // A hundred milliseconds of frames cover five rounds of the 20 ms loop, enough for a pattern
    // that survived the cancel to show itself.
    for (int i = 0; i < 10; ++i, now += 10) haptics->Update();
    EXPECT_EQ(device.pulses.size(), 1u) << "nothing after the cancel";

    haptics->Vibrate(0);
    haptics->Vibrate(-5);
    EXPECT_EQ(device.pulses.size(), 1u) << "a pulse of no length is not sent";
}

TEST_F(HapticsFixture, TheSettingGatesEveryPulseButNotTheCancel) {
    auto haptics = Make();
    game::VibrationController::SetHaptics(haptics.get());
    game::VibrationController::SetCanVibration(false);
    game::VibrationController::Vibrate();
    game::VibrationController::Vibrate(80);
    game::VibrationController::Vibrate(Explosion(), -1);
    // 320 ms of frames outlast the 180 ms pattern, so a beat held back and sent late would be
    // caught too.
    for (int i = 0; i < 20; ++i, now += 16) haptics->Update();
    EXPECT_TRUE(device.pulses.empty());
    int stopsBefore = device.stops;
    game::VibrationController::Cancel();
    EXPECT_EQ(device.stops, stopsBefore + 1);

    game::VibrationController::SetCanVibration(true);
    game::VibrationController::Vibrate();
    EXPECT_EQ(device.pulses, (std::vector<Pulse>{{now, game::VibrationController::DefaultPulseMilliseconds}}));
    // The controller's haptics are set through a static call, while this object is freed when the
    // test returns; the pointer has to be cleared first.
    game::VibrationController::SetHaptics(nullptr);
}

// The notice is given once per spell without a device: the first request logs it, later ones stay
// quiet, and finding a device arms it again.
TEST_F(HapticsFixture, WithoutADeviceNothingIsSentAndTheLogSaysSoOnceUntilOneComes) {
    deviceAttached = false;
    auto haptics = Make();
    EXPECT_FALSE(haptics->HasDevice());
    EXPECT_TRUE(logs.lines.empty()) << "nothing to say before anything is asked";
    haptics->Vibrate(30);
    haptics->VibratePattern(Explosion(), -1);
    haptics->Update();
    haptics->Cancel();
    haptics->Vibrate(30);
    EXPECT_EQ(LinesWith("no rumble device attached"), 1);
    EXPECT_EQ(logs.lines.size(), 1u);

    deviceAttached = true;  // a pad is plugged in
    haptics->Rescan();
    ASSERT_TRUE(haptics->HasDevice());
    haptics->Vibrate(30);
    EXPECT_EQ(device.pulses, (std::vector<Pulse>{{now, 30}}));

    // Both switches are needed: the first makes the current device report itself gone, the second
    // keeps the finder from handing out a new one.
    device.attached = deviceAttached = false;  // and pulled out again
    haptics->Rescan();
    EXPECT_FALSE(haptics->HasDevice());
    haptics->Vibrate(30);
    haptics->Vibrate(30);
    EXPECT_EQ(LinesWith("was unplugged"), 1);
    EXPECT_EQ(LinesWith("no rumble device attached"), 2) << "said again, once, for the new spell";
}

TEST_F(HapticsFixture, ADeviceThatStopsAnsweringIsDroppedWithOneLine) {
    auto haptics = Make();
    haptics->VibratePattern({0, 10, 10}, 0);
    device.answers = false;
    // The loop is 10 ms on and 10 off, so at 20 ms the next pulse is due and Update meets the
    // refusal.
    now += 20;
    haptics->Update();
    EXPECT_FALSE(haptics->HasDevice());
    for (int i = 0; i < 5; ++i, now += 10) haptics->Update();
    haptics->Vibrate(30);
    EXPECT_EQ(LinesWith("stopped answering"), 1);
    EXPECT_EQ(LinesWith("no rumble device attached"), 0) << "the drop already said it";
}

TEST(SdlHaptics, OnAMachineWithNoRumbleDeviceEveryCallIsANoOpWithOneLogLine) {
    // Set up before the haptics so that lines logged while they are constructed are captured as
    // well.
    test::LogCapture logs;
    SdlHaptics haptics;
    if (haptics.HasDevice()) GTEST_SKIP() << "a rumble device is attached here; this checks the case of none";
    haptics.Vibrate(30);
    haptics.VibratePattern(Explosion(), -1);
    haptics.Update();
    haptics.Rescan();
    haptics.Cancel();
    haptics.Vibrate(30);
    long said = std::count_if(logs.lines.begin(), logs.lines.end(),
                              [](const std::string& l) { return l.find("no rumble device attached") != std::string::npos; });
    EXPECT_EQ(said, 1);
}

}  // namespace
}  // namespace hl::sdl
