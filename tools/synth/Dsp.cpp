#include "tools/synth/Dsp.h"

#include <algorithm>
#include <cmath>

namespace hl::synth {

// ---- noise ------------------------------------------------------------------------------------

float NoiseSource::White() {
    // xorshift64*: plenty for audio, and its output is the same on every platform.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    std::uint64_t r = state_ * 0x2545F4914F6CDD1Dull;
    return static_cast<float>(static_cast<double>(r >> 11) * (2.0 / 9007199254740992.0) - 1.0);
}

double NoiseSource::Range(double lo, double hi) { return lo + (hi - lo) * (0.5 + 0.5 * White()); }

float NoiseColour::Next(float white) {
    switch (kind_) {
        case Kind::White:
            return white;
        case Kind::Pink: {
            // Paul Kellet's refined pink filter: a sum of one-pole lowpasses at spread corners.
            b0_ = 0.99886f * b0_ + white * 0.0555179f;
            b1_ = 0.99332f * b1_ + white * 0.0750759f;
            b2_ = 0.96900f * b2_ + white * 0.1538520f;
            b3_ = 0.86650f * b3_ + white * 0.3104856f;
            b4_ = 0.55000f * b4_ + white * 0.5329522f;
            b5_ = -0.7616f * b5_ - white * 0.0168980f;
            float pink = b0_ + b1_ + b2_ + b3_ + b4_ + b5_ + b6_ + white * 0.5362f;
            b6_ = white * 0.115926f;
            return pink * 0.2f;
        }
        case Kind::Brown:
            // A leaky integrator: the leak keeps it from wandering off to a DC offset.
            brown_ = 0.995f * brown_ + 0.05f * white;
            return brown_ * 2.5f;
    }
    return white;
}

// ---- filter -----------------------------------------------------------------------------------

void Biquad::Set(Kind kind, double cutoffHz, double q, double sampleRate) {
    double f = std::clamp(cutoffHz, 10.0, sampleRate * 0.45);
    double w = 2.0 * kPi * f / sampleRate;
    double cw = std::cos(w), sw = std::sin(w);
    double alpha = sw / (2.0 * std::max(q, 0.05));
    double a0 = 1.0 + alpha;
    double b0 = 0, b1 = 0, b2 = 0;
    switch (kind) {
        case Kind::Lowpass:
            b0 = (1.0 - cw) / 2.0, b1 = 1.0 - cw, b2 = (1.0 - cw) / 2.0;
            break;
        case Kind::Highpass:
            b0 = (1.0 + cw) / 2.0, b1 = -(1.0 + cw), b2 = (1.0 + cw) / 2.0;
            break;
        case Kind::Bandpass:  // unity gain at the centre, so a narrow band does not get louder
            b0 = alpha, b1 = 0.0, b2 = -alpha;
            break;
    }
    b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0;
    a1_ = -2.0 * cw / a0, a2_ = (1.0 - alpha) / a0;
}

float Biquad::Process(float x) {
    double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_, x1_ = x;
    y2_ = y1_, y1_ = y;
    return static_cast<float>(y);
}

// ---- oscillator -------------------------------------------------------------------------------

namespace {

// The correction that rounds off a step at phase 0 of a wave advancing `dt` per sample.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

float Oscillator::Next(double frequencyHz, double sampleRate) {
    double dt = std::clamp(frequencyHz / sampleRate, 0.0, 0.5);
    double value = 0.0;
    switch (wave_) {
        case Wave::Sine:
            value = std::sin(2.0 * kPi * phase_);
            break;
        case Wave::Saw:
            value = 2.0 * phase_ - 1.0 - PolyBlep(phase_, dt);
            break;
        case Wave::Triangle:
            // Its partials fall by 12 dB an octave, so it needs no smoothing.
            value = 1.0 - 4.0 * std::fabs(phase_ - 0.5);
            break;
        case Wave::Square:
            value = phase_ < 0.5 ? 1.0 : -1.0;
            value += PolyBlep(phase_, dt);
            value -= PolyBlep(std::fmod(phase_ + 0.5, 1.0), dt);
            break;
    }
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return static_cast<float>(value);
}

// ---- plucked string ---------------------------------------------------------------------------

PluckedString::PluckedString(double frequencyHz, double decaySeconds, double brightness, double sampleRate,
                             NoiseSource& noise) {
    double period = sampleRate / std::clamp(frequencyHz, 20.0, sampleRate / 4.0);
    // The two-point average in the loop delays by half a sample; the line makes up the rest.
    delay_ = period - 0.5;
    loss_ = std::pow(10.0, -3.0 * (period / sampleRate) / std::max(decaySeconds, 0.01));
    line_.assign(static_cast<std::size_t>(std::ceil(period)) + 4, 0.0f);
    // The pluck: one period of noise, softened by a one-pole lowpass for a duller string.
    double smooth = std::clamp(brightness, 0.02, 1.0);
    float y = 0.0f;
    auto fill = static_cast<std::size_t>(period);
    float mean = 0.0f;
    for (std::size_t i = 0; i < fill; ++i) {
        y += static_cast<float>(smooth) * (noise.White() - y);
        line_[i] = y;
        mean += y;
    }
    // Without its average the string would start with a thump that never decays.
    mean /= static_cast<float>(fill);
    for (std::size_t i = 0; i < fill; ++i) line_[i] -= mean;
    write_ = fill;
}

float PluckedString::Next() {
    std::size_t n = line_.size();
    auto at = [&](double back) {
        double pos = static_cast<double>(write_) - back;
        while (pos < 0) pos += static_cast<double>(n);
        auto i0 = static_cast<std::size_t>(pos) % n;
        std::size_t i1 = (i0 + 1) % n;
        double frac = pos - std::floor(pos);
        return line_[i0] * (1.0 - frac) + line_[i1] * frac;
    };
    double a = at(delay_);
    double b = at(delay_ + 1.0);
    // The oldest sample is the string's output; the averaged one goes back in.
    float out = static_cast<float>(a);
    line_[write_] = static_cast<float>(loss_ * 0.5 * (a + b));
    write_ = (write_ + 1) % n;
    return out;
}

}  // namespace hl::synth
