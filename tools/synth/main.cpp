// hearthline_synth: makes the game's sound clips from their recipes.
//
//   hearthline_synth --data DIR --recipe audio/synth.json [--out OUT] [--clip audio/clips/axe_1.json]...
//
// Renders every clip of the recipe (or only the named ones) and writes each as Ogg Vorbis to
// OUT/<the clip asset's fileName>; without --out it only measures. Either way it prints what it
// measured, one line a clip: length, sample and true peak, the loudness the clip is held to (see
// ClipLoudness), its category's target and the integrated and momentary levels behind it. The
// build runs it; see tools/synth/CMakeLists.txt.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/assets/LoadError.h"
#include "tools/synth/Loudness.h"
#include "tools/synth/OggVorbisWriter.h"
#include "tools/synth/Recipe.h"
#include "tools/synth/Renderer.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::string dataDir, recipePath, outDir;
    std::vector<std::string> only;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) {
            std::cerr << "synth: " << a << " needs a value\n";
            return 2;
        }
        std::string v = argv[++i];
        if (a == "--data") dataDir = v;
        else if (a == "--recipe") recipePath = v;
        else if (a == "--out") outDir = v;
        else if (a == "--clip") only.push_back(v);
        else {
            std::cerr << "synth: unknown option " << a << "\n";
            return 2;
        }
    }
    if (dataDir.empty() || recipePath.empty()) {
        std::cerr << "usage: hearthline_synth --data DIR --recipe FILE [--out DIR] [--clip CLIP]...\n";
        return 2;
    }
    try {
        hl::synth::Recipe recipe = hl::synth::LoadRecipe(dataDir, recipePath);
        for (const std::string& wanted : only) {
            bool known = false;
            for (const auto& clip : recipe.clips) known = known || clip.clipAsset == wanted;
            if (!known) {
                std::cerr << "synth: " << recipePath << " has no recipe for " << wanted << "\n";
                return 1;
            }
        }
        std::printf("%-16s %-10s %7s %8s %8s %8s %8s %8s %8s\n", "clip", "category", "seconds", "peak", "truePeak",
                    "level", "target", "integr.", "moment.");
        for (const auto& clip : recipe.clips) {
            if (!only.empty() && std::find(only.begin(), only.end(), clip.clipAsset) == only.end()) continue;
            std::vector<float> samples = hl::synth::RenderClip(clip, recipe.sampleRate);
            hl::synth::Loudness l = hl::synth::MeasureLoudness(samples, recipe.sampleRate);
            std::printf("%-16s %-10s %7.2f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f\n", clip.name.c_str(),
                        clip.category.name.c_str(), l.seconds, l.samplePeak, l.truePeak, hl::synth::ClipLoudness(l),
                        clip.category.loudness, l.integrated, l.momentaryMax);
            if (!outDir.empty())
                hl::synth::WriteOggVorbis(fs::path(outDir) / clip.fileName, samples, recipe.sampleRate, recipe.quality);
        }
    } catch (const std::exception& e) {
        std::cerr << "synth: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
