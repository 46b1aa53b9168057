// The recipe reader: notes, strict members, and errors that name the file and the place. The
// renderer: lengths, seeds, plucked-string pitch, and the loop seam made by the circle.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/assets/LoadError.h"
#include "tools/synth/Loudness.h"
#include "tools/synth/Recipe.h"
#include "tools/synth/Renderer.h"

namespace hl::synth {
namespace {

namespace fs = std::filesystem;

// Pitches count semitones from A4 at 440 Hz, each a factor of 2^(1/12): C4 lies nine below, so 440
// * 2^(-9/12) = 261.6256. The table is rounded to four decimals, which the 0.001 tolerance
// absorbs.
TEST(NoteNames, GiveEqualTemperedFrequencies) {
    struct Case {
        const char* name;
        double hz;
    };
    const Case cases[] = {{"A4", 440.0}, {"A3", 220.0}, {"C4", 261.6256}, {"C#4", 277.1826}, {"Bb2", 116.5409}, {"E5", 659.2551}, {"A0", 27.5}};
    for (const Case& c : cases) {
        double hz = 0;
        ASSERT_TRUE(NoteFrequency(c.name, hz)) << c.name;
        EXPECT_NEAR(hz, c.hz, 0.001) << c.name;
    }
    // Each entry breaks the form in its own way: no text, a letter past G, no octave (plain and
    // after a sharp), octave first, an unknown accidental, and a second octave digit.
    for (const char* bad : {"", "H4", "A", "A#", "4A", "Ax4", "A44"}) {
        double hz = 0;
        EXPECT_FALSE(NoteFrequency(bad, hz)) << bad;
    }
}

// Gives each test a temporary asset tree with three clip assets and turns JSON snippets into a
// loaded Recipe. Tests rely on the lengths set here: beep lasts 0.5 s, hum and buzz 1.0 s. Three
// assets are needed because a recipe may not use the same clip twice.
class RecipeFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the writes, since an ofstream does not create missing directories.
        fs::create_directories(root / "audio/clips");
        Write("audio/clips/beep.json", R"({"kind": "AudioClip", "fields": {"name": "beep", "length": 0.5, "fileName": "audio/files/beep.ogg"}})");
        Write("audio/clips/hum.json", R"({"kind": "AudioClip", "fields": {"name": "hum", "length": 1.0, "fileName": "audio/files/hum.ogg"}})");
        Write("audio/clips/buzz.json", R"({"kind": "AudioClip", "fields": {"name": "buzz", "length": 1.0, "fileName": "audio/files/buzz.ogg"}})");
    }
    void TearDown() override { fs::remove_all(root); }
    // The stream is a temporary, so the text is flushed and the file closed by the end of the
    // statement, before LoadRecipe reads it.
    void Write(const std::string& path, const std::string& text) const { std::ofstream(root / path) << text; }
    Recipe Load(const std::string& clips) {
        return LoadWith(R"({"work": {"loudness": -20, "truePeak": -1}})", clips);
    }
    Recipe LoadWith(const std::string& categories, const std::string& clips) {
        // Both arguments are pasted in as raw JSON, so each must be a complete value. Every call
        // replaces synth.json, which lets the table tests load one case after another. At 8000
        // samples a second a one-second clip is 8000 samples, and the index arithmetic below
        // builds on that.
        Write("synth.json", R"({"sampleRate": 8000, "categories": )" + categories + R"(, "clips": )" + clips + "}");
        return LoadRecipe(root, "synth.json");
    }

    // The process id keeps test processes running side by side out of each other's files. Tests
    // within one process share the path and depend on TearDown emptying it between them.
    fs::path root = fs::temp_directory_path() / ("hl_synth_recipe_" + std::to_string(::getpid()));
};

TEST_F(RecipeFiles, TakeTheLengthAndFileFromTheClipAsset) {
    Recipe r = Load(R"([{"category": "work", "clip": "audio/clips/beep.json", "layers": [{"type": "tone", "frequency": "A4"}]}])");
    ASSERT_EQ(r.clips.size(), 1u);
    EXPECT_EQ(r.clips[0].name, "beep");
    EXPECT_DOUBLE_EQ(r.clips[0].length, 0.5);
    EXPECT_EQ(r.clips[0].fileName, "audio/files/beep.ogg");
    // The length comes from the asset, not the recipe: 0.5 s * 8000 = 4000 samples.
    EXPECT_EQ(RenderClip(r.clips[0], r.sampleRate).size(), 4000u);
}

TEST_F(RecipeFiles, ReadASequencesNotesChordsRestsAndGains) {
    // In the notes text ":" sets beats, "@" the gain and "+" joins a chord; without ":" a note or
    // rest lasts one beat. A4 fills 0 to 0.5, the rest runs to 1.5, the bar line takes no time,
    // and the chord holds until 3.5, where G4 starts. Positions are checked in beats, so the tempo
    // does not enter into them.
    Recipe r = Load(R"([{"category": "work", "clip": "audio/clips/beep.json", "layers": [{"type": "sequence", "tempo": 120,
        "notes": "A4:0.5 r | C4+E4:2@0.5 G4", "instrument": {"type": "pluck", "decay": 0.3}}]}])");
    const std::vector<Note>& notes = r.clips[0].layers[0].notes;
    // The rest moves the time on but leaves no entry of its own.
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_DOUBLE_EQ(notes[0].beats, 0.5);
    EXPECT_DOUBLE_EQ(notes[1].beat, 1.5);  // after the half beat and the one-beat rest
    ASSERT_EQ(notes[1].frequencies.size(), 2u);
    EXPECT_DOUBLE_EQ(notes[1].gain, 0.5);
    EXPECT_DOUBLE_EQ(notes[2].beat, 3.5);
}

TEST_F(RecipeFiles, RefuseBadInputNamingTheFileAndThePlace) {
    struct Case {
        const char* clips;
        const char* where;
    };
    // A wrong or unknown member is named by its own path. A missing "type" is reported at the
    // layer, while a missing "instrument" or "category" gets the path it would have had. A bed is
    // refused in a clip that does not loop, and also in a loop when the tone glides. For a
    // repeated clip the second entry is blamed.
    const Case cases[] = {
        {R"([{"category": "work", "clip": "audio/clips/beep.json", "layers": [{"type": "tone", "frequncy": 3}]}])", "/clips/0/layers/0/frequncy"},
        {R"([{"category": "work", "clip": "audio/clips/beep.json", "layers": [{"type": "drum"}]}])", "/clips/0/layers/0/type"},
        {R"([{"category": "work", "clip": "audio/clips/beep.json", "layers": [{"gain": 1}]}])", "/clips/0/layers/0"},
        {R"([{"category": "work", "clip": "audio/clips/beep.json", "layers": [{"type": "tone", "frequency": "Q9"}]}])", "/clips/0/layers/0/frequency"},
        {R"([{"category": "work", "clip": "audio/clips/beep.json", "layers": [{"type": "tone", "gain": -1}]}])", "/clips/0/layers/0/gain"},
        {R"([{"category": "work", "clip": "audio/clips/beep.json", "layers": [{"type": "sequence", "notes": "A4:x",
             "instrument": {"type": "pluck"}}]}])",
         "/clips/0/layers/0/notes"},
        {R"([{"category": "work", "clip": "audio/clips/beep.json", "layers": [{"type": "sequence", "notes": "A4"}]}])", "/clips/0/layers/0/instrument"},
        {R"([{"category": "work", "clip": "audio/clips/beep.json", "layers": [{"type": "modal", "partials": []}]}])", "/clips/0/layers/0/partials"},
        {R"([{"category": "work", "clip": "audio/clips/beep.json", "layers": [{"type": "noise", "bed": true}]}])", "/clips/0/layers/0/bed"},
        {R"([{"category": "work", "clip": "audio/clips/hum.json", "loop": true, "layers": [{"type": "tone", "bed": true, "to": 300}]}])", "/clips/0/layers/0/bed"},
        {R"([{"category": "work", "clip": "audio/clips/beep.json", "layers": []}])", "/clips/0/layers"},
        {R"([{"category": "worky", "clip": "audio/clips/beep.json", "layers": [{"type": "tone"}]}])", "/clips/0/category"},
        {R"([{"clip": "audio/clips/beep.json", "layers": [{"type": "tone"}]}])", "/clips/0/category"},
        {R"([{"category": "work", "clip": "audio/clips/beep.json", "layers": [{"type": "tone"}]},
             {"category": "work", "clip": "audio/clips/beep.json", "layers": [{"type": "tone"}]}])",
         "/clips/1/clip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clips);
        try {
            Load(c.clips);
            // Reached only if the load succeeds. The failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.File(), "synth.json");
            EXPECT_EQ(e.Where(), c.where) << e.what();
        }
    }
}

TEST_F(RecipeFiles, RefuseCategoriesWithoutALoudnessOrOutOfRange) {
    const char* clips = R"([{"category": "work", "clip": "audio/clips/beep.json", "layers": [{"type": "tone"}]}])";
    struct Case {
        const char* categories;
        const char* where;
    };
    // The clips are valid throughout, so the error has to come from the categories: a missing
    // loudness, one above the range, a positive peak, an unknown member, and an array in place of
    // an object.
    const Case cases[] = {
        {R"({"work": {"truePeak": -1}})", "/categories/work/loudness"},
        {R"({"work": {"loudness": 3}})", "/categories/work/loudness"},
        {R"({"work": {"loudness": -20, "truePeak": 1}})", "/categories/work/truePeak"},
        {R"({"work": {"loudness": -20, "peak": 0.8}})", "/categories/work/peak"},
        {R"([{"loudness": -20}])", "/categories"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.categories);
        try {
            LoadWith(c.categories, clips);
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.Where(), c.where) << e.what();
        }
    }
}

// A quiet recipe and a loud one of the same category come out equally loud; a spiky one stops at
// its true-peak ceiling instead of clipping on the way to its loudness.
TEST_F(RecipeFiles, LevelClipsToTheirCategorysLoudnessUnderItsPeakCeiling) {
    // The gains 0.01 and 50 lie about 74 dB apart, yet both soft clips must measure the same. The
    // hot category asks for more than its ceiling allows: for scale, a sine peaking at -6 dB has
    // an RMS level near -9 dB, well under -3.
    Recipe r = LoadWith(R"({"soft": {"loudness": -30, "truePeak": -1}, "hot": {"loudness": -3, "truePeak": -6}})",
                        R"([{"category": "soft", "clip": "audio/clips/hum.json", "layers": [{"type": "tone", "frequency": 500, "gain": 0.01}]},
                            {"category": "soft", "clip": "audio/clips/buzz.json", "layers": [{"type": "noise", "gain": 50}]},
                            {"category": "hot", "clip": "audio/clips/beep.json", "layers": [{"type": "tone", "frequency": 500}]}])");
    Loudness hum = MeasureLoudness(RenderClip(r.clips[0], r.sampleRate), r.sampleRate);
    Loudness buzz = MeasureLoudness(RenderClip(r.clips[1], r.sampleRate), r.sampleRate);
    Loudness beep = MeasureLoudness(RenderClip(r.clips[2], r.sampleRate), r.sampleRate);
    EXPECT_NEAR(hum.integrated, -30.0, 0.1);
    EXPECT_NEAR(buzz.integrated, -30.0, 0.1);
    // Checked from both sides: the clip must reach its ceiling, not merely stay below it.
    EXPECT_NEAR(beep.truePeak, -6.0, 0.05);
    EXPECT_LT(beep.integrated, -8.0) << "held down by its ceiling, well short of -3 LUFS";
}

TEST_F(RecipeFiles, NameTheClipAssetThatIsMissing) {
    try {
        Load(R"([{"category": "work", "clip": "audio/clips/none.json", "layers": [{"type": "tone"}]}])");
        ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
        // The error names the asset path rather than synth.json, although the recipe is what
        // refers to it.
        EXPECT_EQ(e.File(), "audio/clips/none.json") << e.what();
    }
}

TEST_F(RecipeFiles, RenderTheSameSamplesForTheSameSeedAndOthersForAnother) {
    const char* clips = R"([{"category": "work", "clip": "audio/clips/beep.json", "seed": 3, "layers": [{"type": "noise", "envelope": {"decay": 0.2}}]},
                            {"category": "work", "clip": "audio/clips/hum.json", "seed": 4, "layers": [{"type": "noise", "envelope": {"decay": 0.2}}]}])";
    // Two separate loads, so equal samples show that the noise depends on the recipe and not on
    // what was loaded or rendered before.
    Recipe a = Load(clips), b = Load(clips);
    std::vector<float> first = RenderClip(a.clips[0], a.sampleRate);
    EXPECT_EQ(first, RenderClip(b.clips[0], b.sampleRate));
    std::vector<float> other = RenderClip(a.clips[1], a.sampleRate);
    // The clips have 4000 and 8000 samples, so whole vectors would differ by size alone. Comparing
    // the first 100 makes the contents decide.
    EXPECT_NE(std::vector<float>(first.begin(), first.begin() + 100), std::vector<float>(other.begin(), other.begin() + 100));
}

// Counts rising zero crossings of the part of `s` from `from` to `to` seconds.
double MeasuredPitch(const std::vector<float>& s, int rate, double from, double to) {
    auto a = static_cast<std::size_t>(from * rate), b = static_cast<std::size_t>(to * rate);
    int crossings = 0;
    // Zero counts as already risen, so a run such as -0.1, 0, 0.1 gives one crossing, not two. One
    // crossing more or less shifts the result by 1 / (to - from), about 1.7 Hz over 0.6 s, which
    // is why callers allow a few hertz.
    for (std::size_t i = a + 1; i < b; ++i) crossings += s[i - 1] < 0.0f && s[i] >= 0.0f;
    return crossings / (to - from);
}

TEST_F(RecipeFiles, PlayAPluckedStringInTune) {
    Recipe r = Load(R"([{"category": "work", "clip": "audio/clips/hum.json", "layers": [{"type": "pluck", "frequency": 220, "decay": 2, "brightness": 0.2},
                                                                   {"type": "tone", "frequency": 220, "to": 110, "glide": 0.2}]}])");
    ClipRecipe string = r.clips[0];
    // Each copy keeps a single layer, because crossings counted in the mix would belong to neither
    // pitch.
    string.layers.resize(1);
    // Once the pluck's noise has died down to its partials, the fundamental dominates.
    EXPECT_NEAR(MeasuredPitch(RenderClip(string, r.sampleRate), r.sampleRate, 0.3, 0.9), 220.0, 4.0);
    ClipRecipe glide = r.clips[0];
    glide.layers.erase(glide.layers.begin());
    // The glide is over at 0.2 s, so the window from 0.4 s holds only the final pitch.
    EXPECT_NEAR(MeasuredPitch(RenderClip(glide, r.sampleRate), r.sampleRate, 0.4, 0.9), 110.0, 3.0);
}

TEST_F(RecipeFiles, CarryASoundPastTheEndOfALoopOnToItsStart) {
    // A beep in the last tenth of a second rings past the end of the loop: the rest of it must be
    // heard at the start, and a one-shot must cut it instead.
    const char* layers = R"([{"type": "tone", "frequency": 440, "at": 0.9, "envelope": {"duration": 0.3, "release": 0.01}}])";
    // Both clips share the same layer and differ in "loop". The beep runs from 0.9 to 1.2 s in a
    // 1.0 s clip, so 0.2 s is left over: 0.1 s falls inside the carried part and 0.3 s after it.
    Recipe r = Load(std::string(R"([{"category": "work", "clip": "audio/clips/hum.json", "loop": true, "layers": )") + layers + "}, " +
                    R"({"category": "work", "clip": "audio/clips/buzz.json", "layers": )" + layers + "}]");
    std::vector<float> loop = RenderClip(r.clips[0], r.sampleRate);
    auto loudAt = [&](const std::vector<float>& s, double t) {
        auto i = static_cast<std::size_t>(t * r.sampleRate);
        float m = 0;
        // Forty samples are 5 ms, over two cycles of 440 Hz, so the maximum catches a crest even
        // if t falls on a zero crossing.
        for (std::size_t k = i; k < i + 40; ++k) m = std::max(m, std::fabs(s[k]));
        return m;
    };
    EXPECT_GT(loudAt(loop, 0.1), 0.1f);   // the carried-over part
    EXPECT_LT(loudAt(loop, 0.3), 0.01f);  // and nothing after it
    std::vector<float> oneShot = RenderClip(r.clips[1], r.sampleRate);
    EXPECT_LT(loudAt(oneShot, 0.1), 0.01f);  // the one-shot ends with its clip
    // Shows that the silence at 0.1 s comes from the cut and not from an empty render.
    EXPECT_GT(loudAt(oneShot, 0.95), 0.1f);
}

TEST_F(RecipeFiles, MakeABedThatRepeatsWithTheLoop) {
    // Neither 57.3 Hz nor the 3.3 Hz tremolo fits a whole number of cycles into one second. Left
    // running freely, the tone would reach the join 0.3 of a cycle out of step.
    Recipe r = Load(R"([{"category": "work", "clip": "audio/clips/hum.json", "loop": true, "layers": [
        {"type": "noise", "colour": "brown", "bed": true, "filter": {"type": "lowpass", "cutoff": 300}},
        {"type": "tone", "wave": "saw", "frequency": 57.3, "bed": true, "tremolo": {"rate": 3.3, "depth": 0.5}}]}])");
    std::vector<float> s = RenderClip(r.clips[0], r.sampleRate);
    // Played twice in a row, the join is as smooth as the inside: compare with the largest step.
    float largest = 0;
    for (std::size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(std::fabs(s.front() - s.back()), largest);
    // A saw's own jumps can make the largest inner step big, so a fixed limit is checked as well.
    EXPECT_LT(std::fabs(s.front() - s.back()), 0.05f);
}

TEST_F(RecipeFiles, RefuseARecipeThatRendersSilence) {
    Recipe r = Load(R"([{"category": "work", "clip": "audio/clips/beep.json", "layers": [{"type": "tone", "gain": 0}]}])");
    // No gain can lift silence to a target loudness. A gain of 0 passes the loader, unlike a
    // negative one, so the error comes from rendering.
    EXPECT_THROW(RenderClip(r.clips[0], r.sampleRate), LoadError);
}

}  // namespace
}  // namespace hl::synth
