/*
 * Turns one clip recipe into finished mono samples. RenderClip hands the recipe to a ClipRenderer,
 * which walks the layers, their repeats and the notes of sequences, and makes one LayerVoice for
 * each copy to be heard. Each voice renders its copy alone, and a Mixdown sums the copies into the
 * clip at their start times. Only then is the whole clip faded, measured and scaled, since
 * loudness depends on the complete mix. Every random value comes from a seed derived from the
 * clip's seed and the layer, repeat and note indices, so changing those formulas or the order of
 * draws changes how existing recipes sound.
 */
#include "tools/synth/Renderer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/assets/LoadError.h"
#include "tools/synth/Loudness.h"

namespace hl::synth {
namespace {

// An exponential decay is a straight line in dB, so -80 dB takes 80/60 = 1.333 of the decay time,
// rounded up here.
constexpr double kFallen = 1.34;  // decay times to -80 dB, from a decay given to -60 dB
// 60 dB is a factor of 1000 in amplitude, so exp(-kLn1000 * t / decay) reaches 0.001 at t = decay.
constexpr double kLn1000 = 6.907755278982137;
constexpr std::size_t kSweepStep = 32;  // samples between filter updates while a cutoff glides

// What a repeat or a note changes in one copy of a layer.
struct Variation {
    double pitch = 1.0;
    double gain = 1.0;
    double frequency = -1.0;  // a note's frequency, replacing the layer's own
    double duration = -1.0;   // a note's held length, replacing the envelope's
};

// Attack is linear, decay exponential: with a decay of 0.4 s, 0.2 s after the hold the level is
// about 0.032 (-30 dB). An attack of 0 never divides, because t is not below 0.
double EnvelopeAt(const Envelope& e, double duration, double t) {
    double level = 1.0;
    if (t < e.attack) level = t / e.attack;
    else if (e.decay > 0.0 && t > e.attack + e.hold) level = std::exp(-kLn1000 * (t - e.attack - e.hold) / e.decay);
    // The release multiplies whatever level the attack or decay has reached, so a note let go
    // early fades from there without a jump.
    if (duration >= 0.0 && t > duration) level *= e.release > 0.0 ? std::max(0.0, 1.0 - (t - duration) / e.release) : 0.0;
    return level;
}

// How long one copy of the layer sounds before it has died away, in seconds; `rest` when it sounds on.
double NaturalLength(const Layer& l, double duration, double rest) {
    // The cases run in order of precedence: a set duration ends in true silence after the release,
    // an envelope decay comes next, and only then the sound's own decay. An attack of 0.002 s and
    // a decay of 0.3 s give 0.002 + 0.3 * 1.34 = 0.404 s.
    const Envelope& e = l.envelope;
    double length = rest;
    if (duration >= 0.0) length = duration + e.release;
    else if (e.decay > 0.0) length = e.attack + e.hold + e.decay * kFallen;
    else if (l.type == LayerType::Pluck) length = e.attack + l.stringDecay * kFallen;
    else if (l.type == LayerType::Modal) {
        double longest = 0.0;
        for (const Partial& p : l.partials) longest = std::max(longest, p.decay);
        length = e.attack + longest * kFallen;
    }
    return std::min(length, rest);
}

// A frequency moved to the nearest one with a whole number of cycles in `period` seconds.
double WholeCycles(double hz, double period) {
    // Zero stays zero, so a wobble that is off is not raised to one cycle.
    if (hz <= 0.0) return hz;
    // Over 2 s, 440.3 Hz makes 880.6 cycles, rounded to 881, giving 440.5 Hz. The floor of one
    // cycle keeps a slow wobble from rounding to a standstill.
    return std::max(1.0, std::round(hz * period)) / period;
}

// One copy of a layer: source, envelope, filters, tremolo and gain, in that order. Generators and
// filters carry state from sample to sample, so a voice is rendered once, from its start. It
// refers to the layer rather than copying it, so the layer must outlive it.
class LayerVoice {
public:
    // `periodSamples` > 0 makes a bed of that period.
    LayerVoice(const Layer& l, const Variation& v, std::uint64_t seed, int sampleRate, std::size_t periodSamples)
        : l_(l), v_(v), sr_(sampleRate), noise_(seed), colour_(l.colour), osc_(l.wave, 0.0), period_(periodSamples) {
        frequency_ = (v.frequency > 0.0 ? v.frequency : l.frequency) * v.pitch * std::pow(2.0, l.detune / 1200.0);
        tremoloRate_ = l.tremolo.rate;
        vibratoRate_ = l.vibrato.rate;
        if (period_ > 0) {
            double seconds = static_cast<double>(period_) / sr_;
            frequency_ = WholeCycles(frequency_, seconds);
            tremoloRate_ = WholeCycles(tremoloRate_, seconds);
            vibratoRate_ = WholeCycles(vibratoRate_, seconds);
            // One period of noise is drawn ahead so that both laps of a bed read identical values.
            loopNoise_.resize(period_);
            for (float& s : loopNoise_) s = noise_.White();
        }
        osc_ = Oscillator(l.wave, noise_.Range(0.0, 1.0));
        if (l.type == LayerType::Pluck)
            string_.emplace(frequency_, l.stringDecay, l.brightness, static_cast<double>(sr_), noise_);
        for (std::size_t k = 0; k < l.partials.size(); ++k) partialPhase_.push_back(noise_.Range(0.0, 2.0 * kPi));
        filters_.resize(l.filters.size());
        // Filters without a glide are set only here; Render updates them only when one of the
        // layer's filters sweeps.
        SetFilters(0.0);
    }

    // The samples of one copy, `count` long.
    std::vector<float> Render(std::size_t count) {
        std::vector<float> out(count);
        double duration = v_.duration >= 0.0 ? v_.duration : l_.envelope.duration;
        bool sweeping = std::any_of(l_.filters.begin(), l_.filters.end(), [](const FilterSpec& f) { return f.to > 0.0; });
        for (std::size_t i = 0; i < count; ++i) {
            double t = static_cast<double>(i) / sr_;
            if (sweeping && i % kSweepStep == 0) SetFilters(t);
            double x = Source(i, t);
            // A bed skips the envelope, as an attack or decay would make one lap differ from the
            // next.
            if (period_ == 0) x *= EnvelopeAt(l_.envelope, duration, t);
            for (Biquad& f : filters_) x = f.Process(static_cast<float>(x));
            // Tremolo only lowers the level: a depth of 0.4 moves the factor between 0.6 and 1.
            if (l_.tremolo.depth > 0.0)
                x *= 1.0 - l_.tremolo.depth * (0.5 + 0.5 * std::sin(2.0 * kPi * tremoloRate_ * t));
            out[i] = static_cast<float>(x * l_.gain * v_.gain);
        }
        return out;
    }

private:
    void SetFilters(double t) {
        for (std::size_t k = 0; k < filters_.size(); ++k) {
            const FilterSpec& f = l_.filters[k];
            double cutoff = f.cutoff * v_.pitch;
            if (f.to > 0.0) {
                // With no sweep time the cutoff sits at its target from the start. Otherwise 1000
                // to 4000 Hz is at 2000 Hz halfway, equal times covering equal intervals. The
                // copy's pitch scales both ends.
                double along = f.sweep > 0.0 ? std::min(t / f.sweep, 1.0) : 1.0;
                cutoff *= std::pow(f.to / f.cutoff, along);
            }
            filters_[k].Set(f.kind, cutoff, f.q, sr_);
        }
    }

    double Pitch(double t) const {
        double hz = frequency_;
        if (l_.to > 0.0) {
            double along = l_.glide > 0.0 ? std::min(t / l_.glide, 1.0) : 1.0;
            // The glide is applied as a ratio, so notes keep its interval: a layer going from 440
            // to 220 Hz takes a 660 Hz note down to 330 Hz.
            hz *= std::pow(l_.to / l_.frequency, along);
        }
        if (l_.vibrato.depth > 0.0) hz *= std::pow(2.0, l_.vibrato.depth * std::sin(2.0 * kPi * vibratoRate_ * t) / 12.0);
        return hz;
    }

    double Source(std::size_t i, double t) {
        switch (l_.type) {
            case LayerType::Noise:
                return colour_.Next(period_ > 0 ? loopNoise_[i % period_] : noise_.White());
            case LayerType::Tone:
                return osc_.Next(Pitch(t), sr_);
            case LayerType::Modal: {
                double sum = 0.0;
                for (std::size_t k = 0; k < l_.partials.size(); ++k) {
                    const Partial& p = l_.partials[k];
                    double hz = frequency_ * p.ratio;
                    // At 44100 Hz the limit is 19845 Hz; partials past half the rate would fold
                    // back as false lower tones.
                    if (hz >= sr_ * 0.45) continue;  // above what the rate can carry
                    sum += p.gain * std::exp(-kLn1000 * t / p.decay) * std::sin(2.0 * kPi * hz * t + partialPhase_[k]);
                }
                return sum;
            }
            case LayerType::Pluck:
                return string_->Next();
            // AddSequence expands a sequence into copies of its instrument, so the sequence itself
            // has no source.
            case LayerType::Sequence:
                break;
        }
        return 0.0;
    }

    const Layer& l_;
    Variation v_;
    int sr_;
    NoiseSource noise_;
    NoiseColour colour_;
    Oscillator osc_;
    std::optional<PluckedString> string_;
    std::vector<double> partialPhase_;
    std::vector<Biquad> filters_;
    std::vector<float> loopNoise_;
    std::size_t period_;
    double frequency_ = 440.0;
    double tremoloRate_ = 0.0;
    double vibratoRate_ = 0.0;
};

// The clip being built: copies are added at their start, wrapping round on a loop.
class Mixdown {
public:
    Mixdown(std::size_t length, bool loop) : samples(length, 0.0f), loop_(loop) {}

    void Add(std::size_t start, const std::vector<float>& copy) {
        std::size_t n = samples.size();
        for (std::size_t i = 0; i < copy.size(); ++i) {
            std::size_t at = start + i;
            if (at >= n) {
                if (!loop_) break;
                // In a loop of 1000 samples, position 1050 lands on 50. The modulo also covers
                // copies that pass the end more than once.
                at %= n;
            }
            samples[at] += copy[i];
        }
    }

    std::vector<float> samples;

private:
    bool loop_;
};

// Builds one clip and is spent by Render, which moves the samples out. length_ must stay declared
// before mix_, which is constructed from it.
class ClipRenderer {
public:
    ClipRenderer(const ClipRecipe& clip, int sampleRate)
        : clip_(clip), sr_(sampleRate), length_(SampleCount(clip.length, sampleRate)), mix_(length_, clip.loop) {}

    std::vector<float> Render() {
        for (std::size_t k = 0; k < clip_.layers.size(); ++k) AddLayer(clip_.layers[k], clip_.seed * 7919 + k * 104729);
        Finish();
        return std::move(mix_.samples);
    }

private:
    void AddLayer(const Layer& l, std::uint64_t seed) {
        // The jitter has its own generator, because the first copy's voice uses the plain layer
        // seed and would otherwise draw the same sequence.
        NoiseSource jitter(seed ^ 0xA5A5A5A5ull);
        for (int r = 0; r < l.repeat.count; ++r) {
            Variation v;
            v.gain = 1.0 + jitter.Range(-l.repeat.gainJitter, l.repeat.gainJitter);
            v.pitch = 1.0 + jitter.Range(-l.repeat.pitchJitter, l.repeat.pitchJitter);
            double start = l.at + r * l.repeat.every + jitter.Range(-l.repeat.timeJitter, l.repeat.timeJitter);
            std::uint64_t copySeed = seed + static_cast<std::uint64_t>(r) * 2654435761ull;
            // Jitter can push a start below zero; it is clamped because AddCopy converts it to an
            // unsigned index.
            if (l.type == LayerType::Sequence) AddSequence(l, v, std::max(0.0, start), copySeed);
            else AddCopy(l, v, std::max(0.0, start), copySeed);
        }
    }

    void AddSequence(const Layer& l, const Variation& v, double start, std::uint64_t seed) {
        // A sequence must have an instrument. Its envelope, filters and tremolo shape the notes;
        // from the sequence layer come the timing, gain and repeats.
        const Layer& instrument = *l.instrument;
        double beat = 60.0 / l.tempo;
        // Tones and noise sound on until told to stop, so the note's length ends them; modal and
        // plucked notes ring out by their own decay. At tempo 120 and legato 0.9, a one-beat note
        // is held 0.45 s before its release.
        bool held = instrument.type == LayerType::Tone || instrument.type == LayerType::Noise;
        std::uint64_t n = 0;
        for (const Note& note : l.notes)
            for (double hz : note.frequencies) {
                Variation nv = v;
                nv.frequency = hz;
                nv.gain = v.gain * note.gain * l.gain;
                if (held) nv.duration = note.beats * beat * l.legato;
                AddCopy(instrument, nv, start + note.beat * beat, seed + 977 * ++n);
            }
    }

    void AddCopy(const Layer& l, const Variation& v, double start, std::uint64_t seed) {
        auto first = static_cast<std::size_t>(std::llround(start * sr_));
        if (l.bed && clip_.loop) {
            // Twice round the loop; the second lap has the filters settled into the loop's period.
            LayerVoice voice(l, v, seed, sr_, length_);
            std::vector<float> laps = voice.Render(2 * length_);
            mix_.Add(first, std::vector<float>(laps.begin() + static_cast<std::ptrdiff_t>(length_), laps.end()));
            return;
        }
        // Also keeps the remaining time below from going negative.
        if (!clip_.loop && first >= length_) return;
        // On a loop a copy may ring for one full clip length wherever it starts; in a one-shot
        // only what is left before the end is rendered.
        double rest = clip_.loop ? clip_.length : clip_.length - static_cast<double>(first) / sr_;
        double duration = v.duration >= 0.0 ? v.duration : l.envelope.duration;
        std::size_t count = SampleCount(NaturalLength(l, duration, rest), sr_);
        LayerVoice voice(l, v, seed, sr_, 0);
        mix_.Add(first, voice.Render(count));
    }

    void Finish() {
        std::vector<float>& s = mix_.samples;
        if (!clip_.loop) {
            std::size_t fade = std::min(s.size(), SampleCount(0.010, sr_));
            // Counts back from the end: the last sample is multiplied by 0, the one before by
            // 1/441 at 44100 Hz. Loops skip this, as it would cut a dip at the seam.
            for (std::size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
        }
        Loudness raw = MeasureLoudness(s, sr_);
        // The negated comparison also catches NaN. This must precede the levelling, which would
        // ask for an enormous gain on silence.
        if (!(raw.samplePeak > -120.0) || !std::isfinite(raw.samplePeak))
            throw LoadError(clip_.clipAsset, "/", "the recipe for clip \"" + clip_.name + "\" renders to silence");
        // To the category's loudness, unless that would push the true peak past its ceiling. The
        // absolute gate lets more of a quiet tail count once the clip is louder, so measure again.
        for (int pass = 0; pass < 3; ++pass) {
            Loudness l = pass == 0 ? raw : MeasureLoudness(s, sr_);
            // With a target of -20, a level of -26, a true peak of -4 and a ceiling of -1, the
            // gain is min(6, 3) = 3 dB and the clip stays at about -23.
            double gainDb = std::min(clip_.category.loudness - ClipLoudness(l), clip_.category.truePeak - l.truePeak);
            if (pass > 0 && std::fabs(gainDb) < 0.01) break;
            auto scale = static_cast<float>(FromDecibels(gainDb));
            for (float& x : s) x *= scale;
        }
    }

    const ClipRecipe& clip_;
    int sr_;
    std::size_t length_;
    Mixdown mix_;
};

}  // namespace

std::size_t SampleCount(double seconds, int sampleRate) {
    // Negative times become 0 before the conversion to an unsigned count.
    return static_cast<std::size_t>(std::llround(std::max(0.0, seconds) * sampleRate));
}

std::vector<float> RenderClip(const ClipRecipe& clip, int sampleRate) { return ClipRenderer(clip, sampleRate).Render(); }

}  // namespace hl::synth
