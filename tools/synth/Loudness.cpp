/*
 * Turns samples into loudness figures. Each channel passes through two filters in a row and is
 * squared, the channels' powers are added sample by sample, and the means of overlapping blocks
 * are gated and averaged into one level. Power stays linear until the end, since means are taken
 * of power and not of decibels. Peaks come from the unweighted samples, and the loudest channel
 * counts. Both MeasureLoudness overloads check their input and share Measure; MomentaryLoudness
 * uses the same weighting and blocks without gate or peaks.
 */
#include "tools/synth/Loudness.h"

#include <algorithm>
#include <cmath>

#include "tools/synth/Dsp.h"

namespace hl::synth {
namespace {

// A biquad in direct form I with coefficients computed for any sample rate; the K-weighting's two
// stages are given as analogue prototypes (a shelf that models the head, and a high-pass), so the
// 48 kHz coefficients of the recommendation come out exactly and 44.1 kHz is just as right.
struct Stage {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double Process(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value moves first; the other way round x1 would end up in both places.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// Bilinear transform with the corner prewarped by tan, which needs a sample rate above 2 * f0,
// about 3364 Hz. The gain is 1 at DC and rises to vh, about 1.585 (4 dB), at the top.
Stage HeadShelf(int sampleRate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    double k = std::tan(kPi * f0 / sampleRate);
    double vh = std::pow(10.0, gainDb / 20.0);
    double vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1.0 + k / q + k * k;
    Stage s;
    s.b0 = (vh + vb * k / q + k * k) / a0;
    s.b1 = 2.0 * (k * k - vh) / a0;
    s.b2 = (vh - vb * k / q + k * k) / a0;
    s.a1 = 2.0 * (k * k - 1.0) / a0;
    s.a2 = (1.0 - k / q + k * k) / a0;
    return s;
}

Stage LowCut(int sampleRate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    double k = std::tan(kPi * f0 / sampleRate);
    double a0 = 1.0 + k / q + k * k;
    Stage s;
    // These sum to zero, so a constant offset is removed. They are not divided by a0, which leaves
    // the passband a hair above 1 (about 1.005 at 48 kHz).
    s.b0 = 1.0, s.b1 = -2.0, s.b2 = 1.0;
    s.a1 = 2.0 * (k * k - 1.0) / a0;
    s.a2 = (1.0 - k / q + k * k) / a0;
    return s;
}

double PowerToLufs(double meanSquare) { return meanSquare > 0.0 ? -0.691 + 10.0 * std::log10(meanSquare) : kSilentLufs; }

// Mean power of each block, `step` samples apart; a recording shorter than a block is one block of
// it and silence.
std::vector<double> BlockPowers(const std::vector<double>& power, std::size_t block, std::size_t step) {
    // prefix[i] is the sum of the first i powers, so a block's sum is one subtraction however much
    // the blocks overlap.
    std::vector<double> prefix(power.size() + 1, 0.0);
    for (std::size_t i = 0; i < power.size(); ++i) prefix[i + 1] = prefix[i] + power[i];
    std::vector<double> blocks;
    if (power.size() <= block) {
        // Dividing by the full block is what pads with silence: a steady 100 ms sound reads about
        // 6 dB lower than the same sound held for 400 ms.
        blocks.push_back(prefix.back() / static_cast<double>(block));
        return blocks;
    }
    // The step must not be zero. One second at 44.1 kHz, with blocks of 17640 and steps of 4410,
    // gives 7 blocks; a tail that fills no whole block is left out.
    for (std::size_t start = 0; start + block <= power.size(); start += step)
        blocks.push_back((prefix[start + block] - prefix[start]) / static_cast<double>(block));
    return blocks;
}

// The first pass finds the mean that sets the second pass's gate. With as many blocks at -20 LUFS
// as at -40, the mean is about -23, the gate about -33, and the result -20.
double Gated(const std::vector<double>& blocks) {
    auto meanAbove = [&](double gateLufs) {
        double sum = 0.0;
        std::size_t n = 0;
        for (double b : blocks)
            if (PowerToLufs(b) > gateLufs) sum += b, ++n;
        return n ? sum / static_cast<double>(n) : 0.0;
    };
    double ungated = meanAbove(-70.0);
    if (ungated <= 0.0) return kSilentLufs;
    return PowerToLufs(meanAbove(PowerToLufs(ungated) - 10.0));
}

// The largest magnitude between and at the samples, interpolated at quarter steps with a
// Hann-windowed sinc of 12 neighbours each side.
double TruePeak(const std::vector<float>& x) {
    constexpr int kTaps = 12;
    constexpr int kPhases = 4;
    // Row 0 stays unfilled: phase 0 is the sample itself, which is compared directly.
    double kernel[kPhases][2 * kTaps];
    for (int p = 1; p < kPhases; ++p)
        for (int k = -kTaps + 1; k <= kTaps; ++k) {
            // With p from 1 to 3, t is never a whole number, so the division by t below cannot
            // meet zero.
            double t = static_cast<double>(k) - static_cast<double>(p) / kPhases;  // sample k, seen from n + p/4
            double sinc = std::sin(kPi * t) / (kPi * t);
            double window = 0.5 + 0.5 * std::cos(kPi * t / (kTaps + 1));
            kernel[p][k + kTaps - 1] = sinc * window;
        }
    double peak = 0.0;
    auto n = static_cast<std::ptrdiff_t>(x.size());
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        peak = std::max(peak, static_cast<double>(std::fabs(x[static_cast<std::size_t>(i)])));
        for (int p = 1; p < kPhases; ++p) {
            double sum = 0.0;
            for (int k = -kTaps + 1; k <= kTaps; ++k) {
                std::ptrdiff_t j = i + k;
                // Neighbours past either end count as silence.
                if (j >= 0 && j < n) sum += x[static_cast<std::size_t>(j)] * kernel[p][k + kTaps - 1];
            }
            peak = std::max(peak, std::fabs(sum));
        }
    }
    return peak;
}

double SamplePeak(const std::vector<float>& x) {
    float peak = 0.0f;
    for (float s : x) peak = std::max(peak, std::fabs(s));
    return peak;
}

// Needs at least one channel, none empty and all of one length, which its callers check.
Loudness Measure(const std::vector<const std::vector<float>*>& channels, int sampleRate) {
    Loudness l;
    std::size_t length = channels.front()->size();
    l.seconds = static_cast<double>(length) / sampleRate;
    std::vector<double> power(length, 0.0);
    double truePeak = 0.0, samplePeak = 0.0;
    for (const std::vector<float>* c : channels) {
        std::vector<double> p = WeightedPower(*c, sampleRate);
        for (std::size_t i = 0; i < length; ++i) power[i] += p[i];
        truePeak = std::max(truePeak, TruePeak(*c));
        samplePeak = std::max(samplePeak, SamplePeak(*c));
    }
    auto block = static_cast<std::size_t>(std::llround(kBlockSeconds * sampleRate));
    std::vector<double> blocks = BlockPowers(power, block, block / 4);
    l.integrated = Gated(blocks);
    // BlockPowers returns at least one block here, so there is a maximum to read.
    l.momentaryMax = PowerToLufs(*std::max_element(blocks.begin(), blocks.end()));
    l.truePeak = ToDecibels(truePeak);
    l.samplePeak = ToDecibels(samplePeak);
    return l;
}

}  // namespace

std::vector<double> WeightedPower(const std::vector<float>& x, int sampleRate) {
    // New filters for each call, so no channel starts with another's history.
    Stage shelf = HeadShelf(sampleRate), cut = LowCut(sampleRate);
    std::vector<double> out(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        double y = cut.Process(shelf.Process(x[i]));
        out[i] = y * y;
    }
    return out;
}

double ToDecibels(double linear) { return linear > 0.0 ? 20.0 * std::log10(linear) : kSilentLufs; }
double FromDecibels(double db) { return std::pow(10.0, db / 20.0); }

Loudness MeasureLoudness(const std::vector<float>& mono, int sampleRate) {
    if (mono.empty()) return {};
    return Measure({&mono}, sampleRate);
}

Loudness MeasureLoudness(const std::vector<float>& left, const std::vector<float>& right, int sampleRate) {
    // Channels of different lengths read as silence, with no error raised.
    if (left.empty() || left.size() != right.size()) return {};
    return Measure({&left, &right}, sampleRate);
}

std::vector<double> MomentaryLoudness(const std::vector<float>& left, const std::vector<float>& right, int sampleRate,
                                      double stepSeconds) {
    std::vector<double> out;
    if (left.empty() || left.size() != right.size()) return out;
    std::vector<double> power = WeightedPower(left, sampleRate);
    std::vector<double> p = WeightedPower(right, sampleRate);
    for (std::size_t i = 0; i < power.size(); ++i) power[i] += p[i];
    auto block = static_cast<std::size_t>(std::llround(kBlockSeconds * sampleRate));
    // At least one sample, or the block loop would stand still.
    auto step = std::max<std::size_t>(1, static_cast<std::size_t>(std::llround(stepSeconds * sampleRate)));
    for (double b : BlockPowers(power, block, step)) out.push_back(PowerToLufs(b));
    return out;
}

// A clip this short has one block, so the two figures differ just when that block is at or under
// -70 LUFS: the gate then makes `integrated` silent while the maximum keeps the level.
double ClipLoudness(const Loudness& l) { return l.seconds < kBlockSeconds ? l.momentaryMax : l.integrated; }

}  // namespace hl::synth
