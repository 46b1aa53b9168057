// Every clip the game's data names has a recipe, and each recipe renders a clip that lasts its
// asset's length, is heard, has headroom, starts and ends without a click, and (for a loop) joins
// its end to its start as smoothly as any two neighbouring samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "tools/synth/Dsp.h"
#include "tools/synth/Loudness.h"
#include "tools/synth/Recipe.h"
#include "tools/synth/Renderer.h"

namespace hl::synth {
namespace {

namespace fs = std::filesystem;

const fs::path kData = HEARTHLINE_SOURCE_DATA_DIR;

double Rms(const std::vector<float>& s) {
    double sum = 0.0;
    for (float x : s) sum += static_cast<double>(x) * x;
    return std::sqrt(sum / static_cast<double>(s.size()));
}

// The step between neighbouring samples that only one in a thousand exceeds.
double TypicalLargeStep(const std::vector<float>& s) {
    std::vector<float> steps;
    for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::fabs(s[i] - s[i - 1]));
    auto at = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 999 / 1000);
    std::nth_element(steps.begin(), at, steps.end());
    return *at;
}

class ShippedClips : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        recipe = new Recipe(LoadRecipe(kData, "audio/synth.json"));
        for (const ClipRecipe& clip : recipe->clips) rendered->emplace(clip.name, RenderClip(clip, recipe->sampleRate));
    }
    static void TearDownTestSuite() {
        delete recipe;
        rendered->clear();
    }
    static Recipe* recipe;
    static std::map<std::string, std::vector<float>>* rendered;
};

Recipe* ShippedClips::recipe = nullptr;
std::map<std::string, std::vector<float>>* ShippedClips::rendered = new std::map<std::string, std::vector<float>>;

TEST_F(ShippedClips, EveryClipAssetHasARecipeAndEveryRecipeAClipAsset) {
    std::set<std::string> assets, recipes;
    for (const auto& entry : fs::directory_iterator(kData / "audio/clips"))
        if (entry.path().extension() == ".json") assets.insert("audio/clips/" + entry.path().filename().string());
    for (const ClipRecipe& clip : recipe->clips) recipes.insert(clip.clipAsset);
    EXPECT_EQ(assets, recipes);
    EXPECT_GE(assets.size(), 20u);
}

TEST_F(ShippedClips, EachLastsItsAssetsLength) {
    for (const ClipRecipe& clip : recipe->clips) {
        double seconds = static_cast<double>(rendered->at(clip.name).size()) / recipe->sampleRate;
        EXPECT_NEAR(seconds, clip.length, 0.001) << clip.name;
    }
}

// A clip that misses its loudness is one whose peaks stopped it short: its recipe is too spiky
// for its category, and the mix would hear it quieter than its kind.
TEST_F(ShippedClips, EachMeetsItsCategorysLoudnessUnderItsPeakCeiling) {
    for (const ClipRecipe& clip : recipe->clips) {
        const std::vector<float>& s = rendered->at(clip.name);
        ASSERT_TRUE(std::all_of(s.begin(), s.end(), [](float x) { return std::isfinite(x); })) << clip.name;
        Loudness l = MeasureLoudness(s, recipe->sampleRate);
        EXPECT_NEAR(ClipLoudness(l), clip.category.loudness, 0.2) << clip.name << " (" << clip.category.name << ")";
        EXPECT_LE(l.truePeak, clip.category.truePeak + 0.05) << clip.name;
    }
}

// How loud each sound of the catalogue plays: its clips' loudness and the catalogue's volume. The
// balance is a design: the tools sound as loud as each other, the music sits under them without
// hiding, the beast's steps are a soft background and a click is short and under the work.
TEST_F(ShippedClips, TheCataloguesVolumesSetTheBalance) {
    Json catalogue = ParseJsonFile(kData / "audio/sounds.json", "audio/sounds.json");
    std::map<int, double> played;  // by sound type: the loudest of its clips, LUFS
    for (const Json& sound : catalogue["fields"]["someSounds"]) {
        double volumeDb = ToDecibels(sound["soundVolume"].get<double>());
        double loudest = kSilentLufs;
        for (const Json& asset : sound["audioClip"]) {
            std::string name = fs::path(asset.get<std::string>()).stem().string();
            ASSERT_TRUE(rendered->count(name)) << name;
            loudest = std::max(loudest, ClipLoudness(MeasureLoudness(rendered->at(name), recipe->sampleRate)));
        }
        played[sound["soundType"].get<int>()] = loudest + volumeDb;
    }
    enum : int {
        kClick = 1,
        kMusic = 5,
        kHammer = 7,
        kAxe,
        kPick,
        kSpear,
        kKnife,
        kUnload,
        kBeastSteps = 16
    };
    double quietestWork = 0.0, loudestWork = kSilentLufs;
    for (int work : {kHammer, kAxe, kPick, kSpear, kKnife, kUnload}) {
        quietestWork = std::min(quietestWork, played.at(work));
        loudestWork = std::max(loudestWork, played.at(work));
    }
    EXPECT_LE(loudestWork - quietestWork, 6.0) << "the work sounds keep within 3 LU of their middle";
    double work = (loudestWork + quietestWork) / 2.0;
    EXPECT_GE(work - played.at(kMusic), 6.0);
    EXPECT_LE(work - played.at(kMusic), 8.0);
    EXPECT_NEAR(work - played.at(kBeastSteps), 12.0, 2.0);
    EXPECT_LT(played.at(kClick), quietestWork);
    for (const ClipRecipe& clip : recipe->clips)
        if (clip.name == "button_click") {
            EXPECT_LE(clip.length, 0.15);
        }
}

// The share of a clip's power between two frequencies, through two cascaded sections each side.
double BandShare(const std::vector<float>& s, double lo, double hi, int sampleRate) {
    Biquad high[2], low[2];
    for (Biquad& f : high) f.Set(Biquad::Kind::Highpass, lo, 0.707, sampleRate);
    for (Biquad& f : low) f.Set(Biquad::Kind::Lowpass, hi, 0.707, sampleRate);
    double all = 0.0, band = 0.0;
    for (float x : s) {
        float y = x;
        if (lo > 0.0) y = high[1].Process(high[0].Process(y));
        if (hi < sampleRate / 2.0) y = low[1].Process(low[0].Process(y));
        all += static_cast<double>(x) * x;
        band += static_cast<double>(y) * y;
    }
    return band / all;
}

// A phone's speaker plays nothing under about 60 Hz: a heavy sound carries its weight above that,
// and wood sounds like wood by its knock in the middle.
TEST_F(ShippedClips, HeavySoundsWeighAboveTheRumbleAndTheAxeKnocks) {
    struct Case {
        const char* clip;
        double lo, hi;
        double atLeast;  // of the clip's power
    };
    const Case cases[] = {
        {"beast_step_1", 60, 300, 0.45},
        {"beast_step_2", 60, 300, 0.45},
        {"train_run", 60, 300, 0.35},
        {"train_explosion", 60, 300, 0.35},
        {"axe_1", 400, 1000, 0.2},
        {"axe_2", 400, 1000, 0.2},
    };
    for (const Case& c : cases) {
        const std::vector<float>& s = rendered->at(c.clip);
        EXPECT_GT(BandShare(s, c.lo, c.hi, recipe->sampleRate), c.atLeast) << c.clip;
        EXPECT_LT(BandShare(s, 0, 25, recipe->sampleRate), 0.05) << c.clip << ": rumble under hearing";
    }
}

// The mean frequency of a sound's tonal part, under the hiss of its strike (from how fast it
// moves against how loud it is).
double MeanFrequency(const std::vector<float>& s, int sampleRate) {
    Biquad low[2];
    for (Biquad& f : low) f.Set(Biquad::Kind::Lowpass, 4000.0, 0.707, sampleRate);
    double moved = 0.0, level = 0.0, previous = 0.0;
    for (float x : s) {
        double y = low[1].Process(low[0].Process(x));
        moved += (y - previous) * (y - previous);
        level += y * y;
        previous = y;
    }
    return std::sqrt(moved / level) * sampleRate / (2.0 * 3.14159265358979323846);
}

// Two takes that play in turn must be told apart, or the pair is one sound twice.
TEST_F(ShippedClips, TheTakesOfASoundDifferInPitch) {
    for (const char* pair : {"axe", "pick", "hammer", "beast_step"}) {
        double first = MeanFrequency(rendered->at(std::string(pair) + "_1"), recipe->sampleRate);
        double second = MeanFrequency(rendered->at(std::string(pair) + "_2"), recipe->sampleRate);
        EXPECT_GT(std::max(first, second) / std::min(first, second), 1.1) << pair << ": " << first << " and " << second << " Hz";
    }
}

TEST_F(ShippedClips, OneShotsStartAndEndAtSilence) {
    for (const ClipRecipe& clip : recipe->clips) {
        if (clip.loop) continue;
        const std::vector<float>& s = rendered->at(clip.name);
        EXPECT_LT(std::fabs(s.front()), 0.02f) << clip.name;
        EXPECT_LT(std::fabs(s.back()), 0.001f) << clip.name;
    }
}

TEST_F(ShippedClips, LoopsJoinWithoutAClick) {
    int loops = 0;
    for (const ClipRecipe& clip : recipe->clips) {
        if (!clip.loop) continue;
        ++loops;
        const std::vector<float>& s = rendered->at(clip.name);
        double seam = std::fabs(s.front() - s.back());
        EXPECT_LE(seam, TypicalLargeStep(s)) << clip.name;
        // The level just before the seam carries on after it: no dip or swell at the join.
        std::size_t window = static_cast<std::size_t>(recipe->sampleRate) / 10;
        std::vector<float> before(s.end() - static_cast<std::ptrdiff_t>(window), s.end());
        std::vector<float> after(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(window));
        EXPECT_NEAR(Rms(before), Rms(after), 0.5 * std::max(Rms(before), Rms(after))) << clip.name;
    }
    EXPECT_EQ(loops, 2);  // the train's run and the main melody
}

TEST_F(ShippedClips, TheMainMelodyLastsAtLeastAMinute) {
    for (const ClipRecipe& clip : recipe->clips)
        if (clip.name == "main_melody") {
            EXPECT_TRUE(clip.loop);
            EXPECT_GE(clip.length, 60.0);
        }
}

}  // namespace
}  // namespace hl::synth
