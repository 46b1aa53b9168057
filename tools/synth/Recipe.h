#pragma once
// The synthesiser's recipe: how each clip of the game is made (data/audio/synth.json; the format is
// in docs/data-format.md). A recipe names the clip asset it renders; the clip asset says how long
// the clip is and which file it plays, so the two cannot disagree.
//
// Reading is strict, as every data file of the game: an unknown member, a wrong type or a value out
// of range is a LoadError naming the recipe file and the JSON path.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tools/synth/Dsp.h"

namespace hl::synth {

// Times in seconds, frequencies in Hz, gains linear.
struct Envelope {
    double attack = 0.002;  // rise from silence
    double hold = 0.0;      // at full level after the attack
    double decay = 0.0;     // then falls by 60 dB over this long; 0: stays at full level
    double duration = -1;   // when >= 0, the release starts this long after the start
    double release = 0.02;  // fade to silence at the end of `duration`
};

struct FilterSpec {
    Biquad::Kind kind = Biquad::Kind::Lowpass;
    double cutoff = 1000.0;
    double to = -1.0;  // when > 0, the cutoff glides there (exponentially) over `sweep`
    double sweep = 0.0;
    double q = 0.707;
};

// Copies of a layer, `every` seconds apart, each a little different when the jitters are set.
struct Repeat {
    int count = 1;
    double every = 0.0;
    double timeJitter = 0.0;   // +- seconds
    double gainJitter = 0.0;   // +- fraction of the gain
    double pitchJitter = 0.0;  // +- fraction of every frequency (the filters follow)
};

struct Wobble {  // vibrato (depth in semitones) or tremolo (depth 0..1)
    double rate = 0.0;
    double depth = 0.0;
};

struct Partial {
    double ratio = 1.0;  // of the layer's frequency
    double gain = 1.0;
    double decay = 0.5;  // seconds to fall by 60 dB
};

struct Note {
    double beat = 0.0;  // from the sequence's start
    double beats = 1.0;
    std::vector<double> frequencies;  // several for a chord
    double gain = 1.0;
};

enum class LayerType {
    Noise,
    Tone,
    Modal,
    Pluck,
    Sequence
};

struct Layer {
    LayerType type = LayerType::Tone;
    double at = 0.0;
    double gain = 1.0;
    Envelope envelope;
    std::vector<FilterSpec> filters;
    Repeat repeat;
    Wobble tremolo;
    // A bed sounds through the whole of a looping clip and is made periodic so the loop has no
    // seam (see Renderer.h).
    bool bed = false;

    NoiseColour::Kind colour = NoiseColour::Kind::White;  // noise
    Oscillator::Wave wave = Oscillator::Wave::Sine;       // tone
    double frequency = 440.0;                             // tone, modal, pluck
    double to = -1.0;                                     // tone: glide target when > 0
    double glide = 0.0;                                   //   over this long
    double detune = 0.0;                                  //   cents
    Wobble vibrato;                                       //   semitones
    std::vector<Partial> partials;                        // modal
    double stringDecay = 1.0;                             // pluck: seconds to -60 dB
    double brightness = 0.5;                              // pluck: 0..1

    double tempo = 120.0;  // sequence: beats a minute
    double legato = 1.0;   //   held part of each note
    std::vector<Note> notes;
    std::shared_ptr<Layer> instrument;  //   plays every note
};

// How loud the clips of one kind are made. Clips are levelled by loudness, not by their peaks, so a
// click and a long rumble of one category sound equally loud; the catalogue's volumes then set how
// the kinds sit against each other in the game.
struct Category {
    std::string name;         // "work"
    double loudness = -20.0;  // LUFS the clip is scaled to (see ClipLoudness in Loudness.h)
    double truePeak = -1.0;   // dBTP it may not pass; a clip whose peak stops it short misses its target
};

struct ClipRecipe {
    std::string clipAsset;  // "audio/clips/axe_1.json", relative to the data folder
    bool loop = false;      // played looping: its end must join its start
    Category category;
    std::uint64_t seed = 1;
    std::vector<Layer> layers;

    // From the clip asset.
    std::string name;
    double length = 0.0;
    std::string fileName;  // relative to the data folder
};

struct Recipe {
    int sampleRate = 44100;
    double quality = 0.4;  // Vorbis quality, -0.1..1
    std::vector<Category> categories;
    std::vector<ClipRecipe> clips;
};

// Reads `recipePath` (relative to `dataDir`) and the clip asset each entry names. Throws LoadError.
Recipe LoadRecipe(const std::filesystem::path& dataDir, const std::string& recipePath);

// "A4" = 440 Hz, "C#3", "Bb2"; false when the text is not a note.
bool NoteFrequency(const std::string& name, double& hz);

}  // namespace hl::synth
