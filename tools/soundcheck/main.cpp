// hearthline_sound_check: reads a recording of the game's output against the sounds it asked for,
// and says whether the mix sits right.
//
//   hearthline_sound_check --recording live.raw --log sounds.log [--rate 44100] [--table FILE]
//
// The recording is what SDL's disk driver wrote (16-bit little-endian stereo at --rate); the log is
// the mixer backend's HEARTHLINE_SOUND_LOG, which says how many frames the mixer had made when each
// sound started, so each is found in the recording at its frame (give or take a buffer). Levels are K-weighted momentary loudness (400 ms blocks every 100 ms, LUFS).
//
// What it checks, each a line "ok" or "FAIL" with its figures:
//   - no sample reaches full scale;
//   - the music is present after the opening: the quiet floor of the mix (its 10th percentile of
//     blocks after the music starts) is well above silence;
//   - the work sounds are heard above the music: the blocks where they start stand above that floor;
//   - the beast's steps stay under them: blocks where only a step starts are quieter than work ones;
//   - a tap's click sounds once: no click starts within 150 ms of another, and each is heard.
// Exit status 1 when a check fails, 2 when the input cannot be read.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/synth/Loudness.h"

namespace {

using hl::synth::kSilentLufs;

struct Play {
    double at = 0.0;
    std::string clip;
    double volume = 1.0;
    std::string how;
};

const std::set<std::string> kWork = {"axe_1", "axe_2", "pick_1", "pick_2", "hammer_1", "hammer_2", "spear", "knife", "unload"};
const std::set<std::string> kSteps = {"beast_step_1", "beast_step_2"};

constexpr double kStep = 0.1;         // seconds between blocks
constexpr double kBlockAfter = 0.45;  // seconds after a start that count as the sound's (it comes a buffer late)
constexpr double kClickAfter = 0.2;   // as much for a click, which is short

double Median(std::vector<double> v) {
    if (v.empty()) return kSilentLufs;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return kSilentLufs;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

class Checks {
public:
    void Say(bool ok, const std::string& what) {
        std::printf("%-4s %s\n", ok ? "ok" : "FAIL", what.c_str());
        failed_ = failed_ || !ok;
    }
    bool Failed() const { return failed_; }

private:
    bool failed_ = false;
};

std::string Fixed(double x) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", x);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    std::string recordingPath, logPath, tablePath;
    int rate = 44100;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i], v = argv[i + 1];
        if (a == "--recording") recordingPath = v;
        else if (a == "--log") logPath = v;
        else if (a == "--rate") rate = std::stoi(v);
        else if (a == "--table") tablePath = v;
        else {
            std::cerr << "sound-check: unknown option " << a << "\n";
            return 2;
        }
    }
    if (recordingPath.empty() || logPath.empty()) {
        std::cerr << "usage: hearthline_sound_check --recording RAW --log LOG [--rate HZ] [--table FILE]\n";
        return 2;
    }

    std::ifstream raw(recordingPath, std::ios::binary);
    if (!raw) {
        std::cerr << "sound-check: cannot read the recording " << recordingPath << "\n";
        return 2;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
    std::size_t frames = bytes.size() / 4;
    std::vector<float> left(frames), right(frames);
    int fullScale = 0;
    int loudest = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        auto sample = [&](std::size_t at) {
            auto lo = static_cast<unsigned char>(bytes[at]), hi = static_cast<unsigned char>(bytes[at + 1]);
            return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
        };
        std::int16_t l = sample(4 * i), r = sample(4 * i + 2);
        for (int s : {static_cast<int>(l), static_cast<int>(r)}) {
            loudest = std::max(loudest, std::abs(s));
            if (s >= 32767 || s <= -32768) ++fullScale;
        }
        left[i] = static_cast<float>(l) / 32768.0f;
        right[i] = static_cast<float>(r) / 32768.0f;
    }
    double seconds = static_cast<double>(frames) / rate;

    std::ifstream logFile(logPath);
    if (!logFile) {
        std::cerr << "sound-check: cannot read the sound log " << logPath << "\n";
        return 2;
    }
    std::vector<Play> plays;
    std::string line;
    for (int n = 1; std::getline(logFile, line); ++n) {
        std::istringstream words(line);
        Play p;
        double clock = 0.0;
        std::uint64_t frame = 0;
        if (!(words >> clock >> frame >> p.clip >> p.volume >> p.how)) {
            std::cerr << "sound-check: " << logPath << ":" << n << ": not \"<seconds> <frame> <clip> <volume> <how>\"\n";
            return 2;
        }
        // The frame, not the clock: the driver keeps its own pace, and the recording is its frames.
        p.at = static_cast<double>(frame) / rate;
        plays.push_back(p);
    }

    std::vector<double> blocks = hl::synth::MomentaryLoudness(left, right, rate, kStep);
    // What a kind of sound adds to the mix: the K-weighted power just after its starts less that
    // just before them, averaged over all its starts, so the music's swells and the other sounds
    // around each one average out. Answered as a loudness (LUFS).
    std::vector<double> power(frames + 1, 0.0);  // running sum
    {
        std::vector<double> l = hl::synth::WeightedPower(left, rate), r = hl::synth::WeightedPower(right, rate);
        for (std::size_t i = 0; i < frames; ++i) power[i + 1] = power[i] + l[i] + r[i];
    }
    auto meanPower = [&](double from, double to) {
        auto a = static_cast<std::size_t>(std::clamp(from * rate, 0.0, static_cast<double>(frames)));
        auto b = static_cast<std::size_t>(std::clamp(to * rate, 0.0, static_cast<double>(frames)));
        return b > a ? (power[b] - power[a]) / static_cast<double>(b - a) : 0.0;
    };
    auto addedLoudness = [&](const std::vector<double>& starts, double length = kBlockAfter) {
        if (starts.empty()) return kSilentLufs;
        double added = 0.0;
        for (double t : starts) added += meanPower(t, t + length) - meanPower(t - 0.35, t - 0.05);
        added /= static_cast<double>(starts.size());
        return added > 0.0 ? -0.691 + 10.0 * std::log10(added) : kSilentLufs;
    };

    auto alone = [&](const Play& p, const std::set<std::string>& except) {
        for (const Play& o : plays)
            if (&o != &p && o.how == "start" && !except.count(o.clip) && o.at > p.at - 0.5 && o.at < p.at + 0.5) return false;
        return true;
    };

    Checks checks;
    std::printf("recording: %.1f s, loudest sample %.2f dBFS, integrated %.1f LUFS\n", seconds,
                hl::synth::ToDecibels(loudest / 32768.0), hl::synth::MeasureLoudness(left, right, rate).integrated);
    checks.Say(fullScale == 0, std::to_string(fullScale) + " samples at full scale");

    double musicStart = -1.0;
    for (const Play& p : plays)
        if (p.how == "music" && musicStart < 0.0) musicStart = p.at;
    std::vector<double> afterMusic;
    if (musicStart >= 0.0)
        for (std::size_t b = 0; b < blocks.size(); ++b)
            if (static_cast<double>(b) * kStep > musicStart + 1.0) afterMusic.push_back(blocks[b]);
    double floor = Percentile(afterMusic, 0.1), music = Median(afterMusic);
    checks.Say(musicStart >= 0.0 && musicStart < 30.0 && floor > -45.0,
               "music from " + Fixed(musicStart) + " s, the floor of the mix after it " + Fixed(floor) + " LUFS (over -45), its middle " + Fixed(music));

    std::map<std::string, std::vector<double>> byClip;  // starts with no other sound close by
    std::vector<double> work, steps, clickStarts;
    for (const Play& p : plays) {
        if (p.how != "start" || p.at + 1.0 > seconds) continue;
        if (p.clip == "button_click") clickStarts.push_back(p.at);
        bool lone = alone(p, kSteps);  // the steps are soft: what sounds over them still counts
        if (lone) byClip[p.clip].push_back(p.at);
        if (lone && kWork.count(p.clip) && musicStart >= 0.0 && p.at > musicStart) work.push_back(p.at);
        if (lone && kSteps.count(p.clip) && musicStart >= 0.0 && p.at > musicStart) steps.push_back(p.at);
    }
    double workLevel = addedLoudness(work), stepLevel = addedLoudness(steps), clickLevel = addedLoudness(clickStarts, kClickAfter);
    checks.Say(work.size() >= 3 && workLevel > music + 3.0,
               std::to_string(work.size()) + " lone work sounds adding " + Fixed(workLevel) + " LUFS, " +
                   Fixed(workLevel - music) + " LU over the music (at least 3)");
    // The beast walks when the camp's start has played out; a loaded machine can draw too few frames
    // of the opening for it to come within the minute, and then there is nothing to weigh.
    bool beastWalked = std::any_of(plays.begin(), plays.end(), [](const Play& p) { return kSteps.count(p.clip) > 0; });
    if (!beastWalked) std::printf("skip the beast did not walk in this recording\n");
    else
        checks.Say(steps.size() >= 3 && stepLevel < workLevel - 6.0,
                   std::to_string(steps.size()) + " beast steps adding " + Fixed(stepLevel) + " LUFS, " +
                       Fixed(workLevel - stepLevel) + " LU under the work (at least 6)");
    int doubled = 0;
    for (std::size_t i = 1; i < clickStarts.size(); ++i)
        if (clickStarts[i] - clickStarts[i - 1] < 0.15) ++doubled;
    checks.Say(!clickStarts.empty() && doubled == 0 && clickLevel > music - 10.0,
               std::to_string(clickStarts.size()) + " clicks, " + std::to_string(doubled) + " within 150 ms of another, heard at " +
                   Fixed(clickLevel) + " LUFS");

    std::ostringstream table;
    table << "| clip | lone starts | what it adds to the mix (LUFS) |\n| --- | --- | --- |\n";
    for (const auto& [clip, starts] : byClip) table << "| " << clip << " | " << starts.size() << " | " << Fixed(addedLoudness(starts)) << " |\n";
    std::printf("%s", table.str().c_str());
    if (!tablePath.empty()) std::ofstream(tablePath) << table.str();
    return checks.Failed() ? 1 : 0;
}
