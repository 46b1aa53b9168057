#pragma once
// Loudness as people hear it, not as a meter of peaks reads it: K-weighted loudness after
// ITU-R BS.1770 / EBU R128, in LUFS (LU for differences), and the true peak in dBTP.
//
//   Loudness m = MeasureLoudness(samples, 44100);           // mono
//   Loudness s = MeasureLoudness(left, right, 44100);       // stereo: the channels' powers add
//
// `integrated` is the gated mean over 400 ms blocks (75% overlap; an absolute gate at -70 LUFS and
// a relative one 10 LU under the mean). `momentaryMax` is the loudest single block. A clip shorter
// than a block is measured as if padded with silence to 400 ms, so a click has a momentary level
// that compares with a longer sound's. `truePeak` looks between the samples (4x oversampled), so a
// file that reads under full scale also plays under it after the player's resampling.
// Silence reads as kSilentLufs.
#include <vector>

namespace hl::synth {

inline constexpr double kSilentLufs = -120.0;
inline constexpr double kBlockSeconds = 0.4;

struct Loudness {
    double integrated = kSilentLufs;    // LUFS
    double momentaryMax = kSilentLufs;  // LUFS
    double truePeak = kSilentLufs;      // dBTP
    double samplePeak = kSilentLufs;    // dBFS
    double seconds = 0.0;
};

Loudness MeasureLoudness(const std::vector<float>& mono, int sampleRate);
Loudness MeasureLoudness(const std::vector<float>& left, const std::vector<float>& right, int sampleRate);

// The momentary loudness of every 400 ms block that starts a multiple of `stepSeconds` in (LUFS),
// for following a long recording over time.
std::vector<double> MomentaryLoudness(const std::vector<float>& left, const std::vector<float>& right, int sampleRate,
                                      double stepSeconds = 0.1);

// The K-weighted square of every sample (the power the loudness averages).
std::vector<double> WeightedPower(const std::vector<float>& x, int sampleRate);

// The level a clip is held to: its momentary maximum when it is shorter than a block, else its
// integrated loudness.
double ClipLoudness(const Loudness& l);

double ToDecibels(double linear);  // kSilentLufs for 0
double FromDecibels(double db);

}  // namespace hl::synth
