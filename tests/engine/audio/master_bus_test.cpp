// The master bus: a mix under the knee comes out as the voices were asked to play; louder mixes
// are held under the ceiling however hot they are, and recover once the burst has passed; a fade
// reaches silence in a few milliseconds without a step, and comes back.
#include "engine/audio/MasterBus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace hl {
namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// Stereo frames of a sine of `level` (as the voices asked for it, before the mixing headroom).
std::vector<float> Sine(float level, std::size_t frames, double hz = 220.0) {
    std::vector<float> s(2 * frames);
    for (std::size_t i = 0; i < frames; ++i)
        s[2 * i] = s[2 * i + 1] = level * MasterBus::kHeadroom * static_cast<float>(std::sin(2.0 * kPi * hz * static_cast<double>(i) / kRate));
    return s;
}

float Peak(const std::vector<float>& s, std::size_t from = 0) {
    float p = 0.0f;
    for (std::size_t i = from; i < s.size(); ++i) p = std::max(p, std::fabs(s[i]));
    return p;
}

TEST(MasterBus, PassesAMixUnderTheKneeAsItWasAskedFor) {
    std::vector<float> in = Sine(0.5f, 4410), out = in;
    MasterBus bus(kRate);
    bus.Process(out.data(), 4410);
    for (std::size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(out[i], in[i] * MasterBus::kMakeUp, 1e-5f) << i;
}

TEST(MasterBus, HoldsLoudMixesUnderTheCeilingAndLouderStaysLouder) {
    float previous = 0.0f;
    for (float level : {0.7f, 0.9f, 1.0f, 1.5f, 1.99f}) {
        std::vector<float> s = Sine(level, 8820);
        MasterBus bus(kRate);
        bus.Process(s.data(), 8820);
        float peak = Peak(s);
        EXPECT_LT(peak, MasterBus::kCeiling) << level;
        EXPECT_GT(peak, MasterBus::kKnee) << level;
        EXPECT_GT(peak, previous) << level;
        previous = peak;
    }
}

TEST(MasterBus, NoSampleOfAClampedMixReachesFullScale) {
    // The worst the mixer can hand over: a square wave at the format's limits.
    std::vector<std::int16_t> s(2 * 4096);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = (i / 200) % 2 ? 32767 : -32768;
    MasterBus bus(kRate);
    bus.Process(s.data(), 4096);
    int loudest = 0;
    for (std::int16_t x : s) loudest = std::max(loudest, std::abs(static_cast<int>(x)));
    EXPECT_LE(loudest, static_cast<int>(MasterBus::kCeiling * 32768.0f));
}

TEST(MasterBus, RecoversAfterABurst) {
    std::size_t burst = 2205, rest = 22050;
    std::vector<float> s = Sine(1.8f, burst);
    std::vector<float> quiet = Sine(0.3f, rest);
    s.insert(s.end(), quiet.begin(), quiet.end());
    std::vector<float> in = s;
    MasterBus bus(kRate);
    bus.Process(s.data(), burst + rest);
    // Half a second after the burst the quiet part plays at its own level again.
    std::size_t later = 2 * (burst + rest - 4410);
    for (std::size_t i = later; i < s.size(); ++i) ASSERT_NEAR(s[i], in[i] * MasterBus::kMakeUp, 1e-4f) << i;
    EXPECT_LT(Peak(s, 2 * burst), MasterBus::kCeiling);
}

TEST(MasterBus, FadesToSilenceWithinMillisecondsWithoutAStepAndBack) {
    MasterBus bus(kRate);
    std::size_t frames = 2205;  // 50 ms
    std::vector<float> a = Sine(1.0f, frames, 50.0);
    bus.Process(a.data(), frames);
    EXPECT_FALSE(bus.Silent());
    bus.FadeOut();
    std::vector<float> b = Sine(1.0f, frames, 50.0);
    bus.Process(b.data(), frames);
    EXPECT_TRUE(bus.Silent());
    auto fadeFrames = static_cast<std::size_t>(MasterBus::kFadeSeconds * kRate) + 1;
    EXPECT_EQ(Peak(b, 2 * fadeFrames), 0.0f) << "silent once the fade has run";
    float step = 0.0f;
    for (std::size_t i = 2; i < b.size(); i += 2) step = std::max(step, std::fabs(b[i] - b[i - 2]));
    // A 50 Hz wave moves about 0.006 a sample at this level; a cut would jump by up to 0.9.
    EXPECT_LT(step, 0.02f);
    bus.FadeIn();
    std::vector<float> c = Sine(1.0f, frames, 50.0);
    bus.Process(c.data(), frames);
    EXPECT_FALSE(bus.Silent());
    EXPECT_GT(Peak(c, 2 * fadeFrames), 0.5f);
}

}  // namespace
}  // namespace hl
