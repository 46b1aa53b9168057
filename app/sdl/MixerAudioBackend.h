#pragma once
// MixerAudioBackend: the AudioBackend that is heard, on SDL2_mixer.
//
//   auto audio = hl::sdl::OpenMixerAudio(scene, {hl::sdl::ClipFolders(dataDir)});
//   if (!audio) headless = std::make_unique<HeadlessAudioBackend>(scene);  // no device: silence
//   each frame:        audio->SetListener(cameraFocus, cameraRight);
//   app to background: audio->Pause(true);   back: audio->Pause(false);
//
// OpenMixerAudio starts SDL's audio subsystem and opens the device; when either fails it writes one
// line, "[audio] no sound device (<SDL's reason>); playing on in silence", and answers null. The
// backend offers itself as the scene's AudioBackend service and withdraws when it goes; the audio
// subsystem and the device close with it. One backend at a time (the mixer is one per process).
//
// Clips: each file is loaded once, on first play, and shared by every voice that plays it. The
// file is the clip's `fileName` under the first of `clipFolders` that has it; a clip whose file is
// missing or unreadable throws AudioError (the sound manager logs it and plays on).
//
// Voices: a sound effect plays on a mixer channel of its own; when every channel is busy the
// channels are doubled (up to kMaxChannels, then a play answers kNoVoice). Ids are never reused:
// IsPlaying of an old id is false, Stop of one does nothing, even when its channel has moved on.
//
// A one-shot requested again within kMergeWindow of its last start is not started twice: the
// request answers the voice already playing, raised to the louder of the two volumes. Loops are
// never merged, since each belongs to a source that stops it.
//
// The mix: voices are summed with the master bus's headroom and leave through its soft limiter
// (engine/audio/MasterBus.h), so no mix of the game's sounds reaches full scale. Pause fades the
// output out over a few milliseconds before it holds the voices, and Resume fades it back in.
//
// Music: a clip of `streamFromSeconds` or longer (the main melody) is streamed from its file
// rather than decoded whole into memory. There is one stream: a second one replaces the first,
// whose voice then reports not playing. The stream is not spatial.
//
// Spatial clips (AudioClip::spatial) are panned by where they are, left or right of the listener,
// and lowered with their distance from it on the ground (x, z): full volume within
// `fullVolumeDistance`, falling as fullVolumeDistance / distance beyond it. The position is the one
// the play request gave; the listener moves every frame, so playing voices follow it.
//
// With HEARTHLINE_SOUND_LOG=FILE in the environment, every play is written to FILE as a line
// "<seconds since the device opened> <frames mixed by then> <clip> <volume placed> start|merged|loop|music",
// so a recording of the output (SDL's disk driver) can be read against what was asked for
// (scripts/sound-check): the sound begins in the recording at about that frame (a buffer later),
// whereas the driver's own pace drifts from the clock.
//
// SDL calls its channel-finished hooks on the audio thread. They only count endings in atomics that
// the main thread reads; nothing there touches the mixer or the game. Everything else is main
// thread only.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;  // NOLINT(bugprone-reserved-identifier): SDL_mixer's own name

namespace hl {
class MasterBus;
class Scene;
}  // namespace hl

namespace hl::sdl {

struct MixerAudioOptions {
    std::vector<std::filesystem::path> clipFolders;  // searched in order
    float streamFromSeconds = 20.0f;                 // clip length (the asset's) from which it streams
    float fullVolumeDistance = 12.0f;                // world units
    float panDistance = 20.0f;                       // world units to the side for the widest pan
    float widestPan = 0.7f;                          // 0..1: the far ear keeps 1 - widestPan
    int frequency = 44100;                           // Hz
    int chunkSamples = 1024;                         // per mixing pass: latency against CPU
};

inline constexpr int kMaxChannels = 256;
inline constexpr std::chrono::milliseconds kMergeWindow{40};

class MixerAudioBackend final : public AudioBackend {
public:
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    AudioVoice Play(const AudioPlayRequest& request) override;
    void Stop(AudioVoice voice) override;
    bool IsPlaying(AudioVoice voice) const override;

    // Where the sounds are heard from (the camera's focus on the ground), and which way is right on
    // the screen (a unit vector on the ground). Re-pans the spatial voices playing when it moved.
    void SetListener(Vec3 focus, Vec3 right = Vec3(1, 0, 0));
    // Holds every voice and the music where they are (they keep answering IsPlaying) or lets them go
    // on. Pausing waits for the fade-out, at most about a tenth of a second.
    void Pause(bool paused);

    // Mixer channels allocated now, and the ones a voice is playing on.
    int ChannelCount() const { return static_cast<int>(channels_.size()); }
    int ChannelOf(AudioVoice voice) const;  // -1 when it plays on none (ended, music, unknown)
    bool IsMusic(AudioVoice voice) const { return voice != kNoVoice && voice == music_.voice; }
    // Clip files loaded so far (effects and streams).
    std::size_t LoadedFileCount() const { return chunks_.size() + streams_.size(); }
    // The left and right gains (0..1) and the volume (0..1) a spatial voice is playing at now.
    struct Placement {
        float left = 1.0f, right = 1.0f, volume = 1.0f;
    };
    Placement PlacementOf(AudioVoice voice) const;

private:
    friend class MixerAudioOpening;
    MixerAudioBackend(Scene& scene, MixerAudioOptions options);

    struct Channel {
        AudioVoice voice = kNoVoice;
        std::uint32_t endsBefore = 0;  // the channel's ending count when the voice started
        bool spatial = false;
        Vec3 position{0, 0, 0};
        float volume = 1.0f;
        Placement placement;
    };
    struct Music {
        AudioVoice voice = kNoVoice;
    };

    bool Ended(int channel) const;
    int FreeChannel();
    void Place(int channel);
    std::filesystem::path ClipPath(const AudioClip& clip) const;
    Mix_Chunk* Chunk(const AudioClip& clip);
    Mix_Music* Stream(const AudioClip& clip);
    AudioVoice PlayStream(const AudioPlayRequest& request);
    float Headroom() const;  // the bus's, 1 without a bus
    void LogPlay(const AudioClip& clip, float volume, std::chrono::steady_clock::time_point at, const char* how);

    Scene& scene_;
    MixerAudioOptions options_;
    std::vector<Channel> channels_;
    Music music_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;   // by resolved path
    std::unordered_map<std::string, Mix_Music*> streams_;  // by resolved path
    struct Start {
        AudioVoice voice = kNoVoice;
        std::chrono::steady_clock::time_point at;
    };
    std::unordered_map<const Mix_Chunk*, Start> lastStart_;  // one-shots, by chunk
    std::unique_ptr<MasterBus> bus_;
    std::ofstream playLog_;
    std::chrono::steady_clock::time_point opened_;
    std::uint64_t earlyFrames_ = 0;  // mixed before this backend took the device (see the opening)
    Vec3 listener_{0, 0, 0};
    Vec3 right_{1, 0, 0};
    AudioVoice nextVoice_ = 1;
};

// Opens the device and answers the backend, or logs the one line and answers null (see above).
std::unique_ptr<MixerAudioBackend> OpenMixerAudio(Scene& scene, MixerAudioOptions options);

// The same opening, begun now on a thread of its own: finding the sound device can take SDL a
// tenth of a second or more (ALSA's device detection), which the window spends drawing its first
// frame instead. Finish waits for the device and answers what OpenMixerAudio would (once; null
// after). Made after the window's video is up and finished on the main thread before any sound
// is played (PendingMixerAudio.h does both for a window); a device nobody took is closed when the
// opening goes.
class MixerAudioOpening {
public:
    explicit MixerAudioOpening(MixerAudioOptions options);
    ~MixerAudioOpening();
    MixerAudioOpening(const MixerAudioOpening&) = delete;
    MixerAudioOpening& operator=(const MixerAudioOpening&) = delete;

    std::unique_ptr<MixerAudioBackend> Finish(Scene& scene);
    // Whether Finish would answer without waiting (the thread is done, with a device or without).
    bool Ready() const { return done_.load(); }

private:
    MixerAudioOptions options_;
    std::string failure_;                             // written by the thread, read after it is joined
    std::chrono::steady_clock::time_point openedAt_;  // likewise: when the device began to play
    std::atomic<bool> done_{false};
    std::thread thread_;
    bool taken_ = false;
};

}  // namespace hl::sdl
