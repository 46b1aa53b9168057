// The loudness meter against the reference cases of the loudness recommendation: a 1 kHz tone's
// level, the gates that leave quiet passages out of a programme's loudness, the weighting that
// hears low rumble less, and true peaks that fall between samples.
#include "tools/synth/Loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tools/synth/Dsp.h"

namespace hl::synth {
namespace {

constexpr int kRate = 48000;

std::vector<float> Sine(double hz, double peakDb, double seconds, double phase = 0.0, int rate = kRate) {
    std::vector<float> s(static_cast<std::size_t>(seconds * rate));
    double a = FromDecibels(peakDb);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(a * std::sin(2.0 * kPi * hz * static_cast<double>(i) / rate + phase));
    return s;
}

std::vector<float> Then(std::vector<float> a, const std::vector<float>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(LoudnessMeter, ReadsTheReferenceTonesAtTheirLevel) {
    struct Case {
        const char* what;
        std::vector<float> left, right;
        double integrated;
    };
    std::vector<float> tone = Sine(1000, -23, 20);
    std::vector<float> silence(tone.size(), 0.0f);
    const Case cases[] = {
        {"stereo 1 kHz at -23 dBFS", tone, tone, -23.0},
        {"the same in one channel", tone, silence, -26.0},
        {"-33 dBFS", Sine(1000, -33, 20), Sine(1000, -33, 20), -33.0},
        // Quiet passages under the relative gate do not pull the programme down.
        {"-36, -23, -36 dBFS", Then(Then(Sine(1000, -36, 10), tone), Sine(1000, -36, 10)),
         Then(Then(Sine(1000, -36, 10), tone), Sine(1000, -36, 10)), -23.0},
        // Nor does near-silence under the absolute gate.
        {"-72, -26, -72 dBFS", Then(Then(Sine(1000, -72, 10), Sine(1000, -26, 20)), Sine(1000, -72, 10)),
         Then(Then(Sine(1000, -72, 10), Sine(1000, -26, 20)), Sine(1000, -72, 10)), -26.0},
    };
    for (const Case& c : cases) {
        Loudness l = MeasureLoudness(c.left, c.right, kRate);
        EXPECT_NEAR(l.integrated, c.integrated, 0.1) << c.what;
    }
    // The same tone at 44.1 kHz reads the same: the weighting is made for the rate.
    std::vector<float> cd = Sine(1000, -23, 10, 0.0, 44100);
    EXPECT_NEAR(MeasureLoudness(cd, cd, 44100).integrated, -23.0, 0.1);
}

TEST(LoudnessMeter, HearsRumbleLessThanTheMiddleAndTheTopMore) {
    double low = MeasureLoudness(Sine(25, -20, 5), kRate).integrated;
    double mid = MeasureLoudness(Sine(1000, -20, 5), kRate).integrated;
    double high = MeasureLoudness(Sine(6000, -20, 5), kRate).integrated;
    EXPECT_LT(low, mid - 5.0);
    EXPECT_NEAR(high, mid + 3.7, 0.6);  // the shelf that models the head
}

TEST(LoudnessMeter, MeasuresAShortClipAsOneBlockPaddedWithSilence) {
    // 100 ms of tone in a 400 ms block is a quarter of the power: 6 dB under the tone held.
    Loudness click = MeasureLoudness(Sine(1000, -20, 0.1), kRate);
    Loudness held = MeasureLoudness(Sine(1000, -20, 2.0), kRate);
    EXPECT_NEAR(click.momentaryMax, held.momentaryMax - 6.02, 0.2);
    EXPECT_DOUBLE_EQ(ClipLoudness(click), click.momentaryMax);
    EXPECT_DOUBLE_EQ(ClipLoudness(held), held.integrated);
}

TEST(LoudnessMeter, FindsTruePeaksBetweenTheSamples) {
    // A quarter of the sample rate sampled 45 degrees off its crests: every sample is at 0.707 of
    // the wave's peak.
    std::vector<float> s = Sine(kRate / 4.0, 0.0, 1.0, kPi / 4.0);
    Loudness l = MeasureLoudness(s, kRate);
    EXPECT_NEAR(l.samplePeak, -3.01, 0.05);
    EXPECT_NEAR(l.truePeak, 0.0, 0.3);
    Loudness low = MeasureLoudness(Sine(100, -6, 1.0), kRate);
    EXPECT_NEAR(low.truePeak, -6.0, 0.05);
    EXPECT_EQ(MeasureLoudness(std::vector<float>(1000, 0.0f), kRate).integrated, kSilentLufs);
}

TEST(LoudnessMeter, FollowsARecordingBlockByBlock) {
    std::vector<float> s = Then(Sine(1000, -40, 2), Sine(1000, -20, 2));
    std::vector<double> m = MomentaryLoudness(s, s, kRate, 0.5);
    ASSERT_EQ(m.size(), 8u);  // blocks starting at 0, 0.5, ... 3.5 s; the last that fits starts at 3.5
    EXPECT_NEAR(m.front(), -40.0, 0.2);
    EXPECT_NEAR(m.back(), -20.0, 0.2);
}

}  // namespace
}  // namespace hl::synth
