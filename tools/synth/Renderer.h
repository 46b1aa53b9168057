#pragma once
// Renders a clip recipe into samples: mono, at the recipe's sample rate, exactly the clip asset's
// length (rounded to the nearest sample), scaled to its category's loudness (ClipLoudness) or, when
// that would take its true peak past the category's ceiling, to the ceiling.
//
// One-shot clips: whatever still sounds at the end is faded out over the last 10 ms, so the clip
// never ends on a click.
// Looping clips are rendered on a circle: a sound that rings past the end carries on at the start
// (so the last bar's notes fade out under the first), and a bed layer is made exactly periodic:
// its noise repeats with the loop's period, its pitches and wobbles are rounded to a whole number
// of cycles per loop and its filters run round the loop twice, so the last sample leads into the
// first as smoothly as any two neighbours.
//
// The same recipe and seed give the same samples on every machine.
#include <vector>

#include "tools/synth/Recipe.h"

namespace hl::synth {

// Throws LoadError (naming the clip) when the recipe renders to silence.
std::vector<float> RenderClip(const ClipRecipe& clip, int sampleRate);

// How many samples a clip of `seconds` has.
std::size_t SampleCount(double seconds, int sampleRate);

}  // namespace hl::synth
