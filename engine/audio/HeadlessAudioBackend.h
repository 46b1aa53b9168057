#pragma once
// HeadlessAudioBackend: plays without a sound device, on the scene's simulated clock, and keeps a
// record of every play for tests and headless runs.
//
//   Scene scene;
//   HeadlessAudioBackend audio(scene);   // offers itself as the scene's AudioBackend service
//
// Timing: a voice plays from the moment Play is called for its clip's `length` in seconds of
// unscaled time (the scene's realtimeSinceStartup, which headless runs advance by the fixed
// step), so a clip still ends while the game is paused. Time moves only between frames: a
// 0.5 s clip started during frame N answers IsPlaying through frame N+29 and not from frame N+30
// on, at 1/60 s steps (1 µs of slack absorbs rounding of summed steps). A looping voice plays
// until stopped.
//
// Lifetime: construct it after its scene and destroy it before the scene, or at any time; when it
// goes it withdraws itself as the scene's service, so sources fall silent instead of dangling.
//
// MarkUnplayable(fileName) stands in for a clip file that is missing on the device: playing any
// clip with that file throws AudioError, as the real backend does.
//
// The record is kept unless the backend is built without it (a game session, where nobody reads
// it: a whole game plays thousands of sounds). Without it a play costs no allocation once the
// list of sounding voices has grown to the most that sound at once.
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace hl {

class Scene;

class HeadlessAudioBackend final : public AudioBackend {
public:
    struct Played {
        AudioVoice voice = kNoVoice;
        const AudioClip* clip = nullptr;
        std::string clipName;
        bool loop = false;
        float volume = 1.0f;
        Vec3 position{0, 0, 0};
        double startedAt = 0.0;           // seconds of the scene's real time
        std::optional<double> stoppedAt;  // set by Stop while it was still playing
    };

    explicit HeadlessAudioBackend(Scene& scene, bool keepRecord = true);
    HeadlessAudioBackend(const HeadlessAudioBackend&) = delete;
    HeadlessAudioBackend& operator=(const HeadlessAudioBackend&) = delete;
    ~HeadlessAudioBackend() override;

    AudioVoice Play(const AudioPlayRequest& request) override;
    void Stop(AudioVoice voice) override;
    bool IsPlaying(AudioVoice voice) const override;

    void MarkUnplayable(std::string fileName);

    // Every play since construction or the last ClearRecord, in the order they started; always
    // empty when built without a record.
    const std::vector<Played>& Record() const { return record_; }
    // The clip names of Record(), for compact assertions.
    std::vector<std::string> PlayedNames() const;
    void ClearRecord();
    // Voices sounding right now.
    std::size_t PlayingCount() const;

private:
    struct Voice {
        AudioVoice id = kNoVoice;
        double startedAt = 0.0;
        double length = 0.0;
        bool loop = false;
        std::size_t recordIndex = 0;  // valid while recordEpoch matches
        std::size_t recordEpoch = 0;
    };

    double Now() const;
    bool Sounding(const Voice& voice) const;
    void Forget();  // drops voices that have played out
    const Voice* Find(AudioVoice id) const;

    Scene& scene_;
    bool keepRecord_;
    // The voices not yet forgotten, in the order they started. A list rather than a map: a few
    // dozen sound at once at most, and a map would allocate a node for every play.
    std::vector<Voice> voices_;
    std::vector<Played> record_;
    std::size_t recordEpoch_ = 0;  // bumped by ClearRecord so old voices do not write into new records
    std::set<std::string, std::less<>> unplayable_;
    AudioVoice nextVoice_ = 1;
};

}  // namespace hl
