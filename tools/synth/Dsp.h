#pragma once
// The synthesiser's building blocks: a seeded noise source, a biquad filter, an anti-aliased
// oscillator and a plucked string. Everything works on one sample at a time so the renderer can
// change a parameter (a filter sweep, a pitch glide) while it runs. Sample rates are in Hz, times
// in seconds, levels linear (1 = full scale).
#include <cstdint>
#include <vector>

namespace hl::synth {

inline constexpr double kPi = 3.14159265358979323846;

// A small, fast generator of its own, so a recipe sounds the same with every standard library.
class NoiseSource {
public:
    explicit NoiseSource(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    // Uniform in [-1, 1).
    float White();
    // Uniform in [lo, hi).
    double Range(double lo, double hi);

private:
    std::uint64_t state_;
};

// Turns white noise into pink (-3 dB an octave) or brown (-6 dB an octave) noise at about the same
// loudness.
class NoiseColour {
public:
    enum class Kind {
        White,
        Pink,
        Brown
    };
    explicit NoiseColour(Kind kind) : kind_(kind) {}
    float Next(float white);

private:
    Kind kind_;
    float b0_ = 0, b1_ = 0, b2_ = 0, b3_ = 0, b4_ = 0, b5_ = 0, b6_ = 0;
    float brown_ = 0;
};

// Second-order filter on the cookbook formulas. `q` is the resonance (0.707 is flat).
class Biquad {
public:
    enum class Kind {
        Lowpass,
        Highpass,
        Bandpass
    };
    void Set(Kind kind, double cutoffHz, double q, double sampleRate);
    float Process(float x);

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Sine, triangle, square and saw. The square and saw have their steps smoothed (poly-BLEP), so high
// notes do not fold back into the audible band as hiss.
class Oscillator {
public:
    enum class Wave {
        Sine,
        Triangle,
        Square,
        Saw
    };
    Oscillator(Wave wave, double phase) : wave_(wave), phase_(phase) {}
    // One sample at `frequencyHz`, then the phase moves on.
    float Next(double frequencyHz, double sampleRate);

private:
    Wave wave_;
    double phase_;  // 0..1
};

// A plucked string (Karplus-Strong): a burst of noise circulating in a delay line one period long,
// averaged on every pass so the high partials die first. `decaySeconds` is how long the fundamental
// takes to fall by 60 dB; `brightness` (0..1) is how much treble the pluck starts with.
class PluckedString {
public:
    PluckedString(double frequencyHz, double decaySeconds, double brightness, double sampleRate, NoiseSource& noise);
    float Next();

private:
    std::vector<float> line_;
    std::size_t write_ = 0;
    double delay_;  // samples, fractional
    double loss_;   // per pass
};

}  // namespace hl::synth
