#include "app/sdl/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/MasterBus.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace hl::sdl {
namespace {

// Written by SDL's audio thread (and by halts on the main thread), read by the main thread. A
// channel's count moves on each time a sound on it ends; the music flag says the stream ended.
std::array<std::atomic<std::uint32_t>, kMaxChannels> channelEndings{};
std::atomic<bool> musicEnded{true};
std::atomic<bool> backendOpen{false};
// Frames the device mixed (silence) between its opening and the backend's taking it over, so the
// sound log's frame counts stay those of the output's recording.
std::atomic<std::uint64_t> framesBeforeBackend{0};

void CountEarlyFrames(void*, Uint8*, int bytes) {
    framesBeforeBackend.fetch_add(static_cast<std::uint64_t>(bytes) / 4, std::memory_order_relaxed);
}

// A count needs no resetting between sounds, as a flag would: a voice compares it with the value
// noted at its start. The release here pairs with the acquire in Ended.
void OnChannelFinished(int channel) {
    if (channel >= 0 && channel < kMaxChannels) channelEndings[static_cast<std::size_t>(channel)].fetch_add(1, std::memory_order_release);
}

void OnMusicFinished() { musicEnded.store(true, std::memory_order_release); }

// The mixer has summed every voice into `stream` (S16 stereo, checked at opening).
void OnMixed(void* bus, Uint8* stream, int bytes) {
    static_cast<MasterBus*>(bus)->Process(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / 4);
}

// Long enough for the audio thread to mix the fade into a buffer or two; a device that has stalled
// is paused anyway.
constexpr auto kLongestFade = std::chrono::milliseconds(120);

constexpr int kFirstChannels = 16;

// Maps 0..1 to SDL_mixer's 0..128 and clamps the rest: 0.5 gives 64, 1.7 gives 128.
int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

// ---- opening and closing ----------------------------------------------------------------------

namespace {

// The device's part of the opening, on whichever thread: empty when the device is open, else why not.
std::string OpenDevice(const MixerAudioOptions& options) {
    bool wasOpen = false;
    if (!backendOpen.compare_exchange_strong(wasOpen, true)) return "the mixer is already open in this program";
    std::string why;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
    } else if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        // Ogg Vorbis is what every clip is; without its decoder nothing could be played.
        why = std::string("no Ogg Vorbis decoder: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else if (Mix_OpenAudio(options.frequency, MIX_DEFAULT_FORMAT, 2, options.chunkSamples) != 0) {
        why = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (!why.empty()) {
        backendOpen.store(false);
        return why;
    }
    framesBeforeBackend.store(0);
    Mix_SetPostMix(CountEarlyFrames, nullptr);
    return why;
}

void CloseDevice() {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    backendOpen.store(false);
}

}  // namespace

MixerAudioOpening::MixerAudioOpening(MixerAudioOptions options) : options_(std::move(options)) {
    thread_ = std::thread([this] {
        failure_ = OpenDevice(options_);
        openedAt_ = std::chrono::steady_clock::now();
        done_.store(true);
    });
}

MixerAudioOpening::~MixerAudioOpening() {
    if (thread_.joinable()) thread_.join();
    if (!taken_ && failure_.empty()) CloseDevice();
}

std::unique_ptr<MixerAudioBackend> MixerAudioOpening::Finish(Scene& scene) {
    if (thread_.joinable()) thread_.join();
    if (taken_) return nullptr;
    taken_ = true;
    if (!failure_.empty()) {
        log::Info("audio", "no sound device (" + failure_ + "); playing on in silence");
        return nullptr;
    }
    std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend(scene, std::move(options_)));
    // The device has been mixing (silence) since it opened: the sound log counts from then, as a
    // recording of the output does.
    backend->opened_ = openedAt_;
    const char* driver = SDL_GetCurrentAudioDriver();
    log::Info("audio", std::string("playing through SDL_mixer on the ") + (driver ? driver : "unknown") + " driver");
    return backend;
}

std::unique_ptr<MixerAudioBackend> OpenMixerAudio(Scene& scene, MixerAudioOptions options) {
    MixerAudioOpening opening(std::move(options));
    return opening.Finish(scene);
}

MixerAudioBackend::MixerAudioBackend(Scene& scene, MixerAudioOptions options) : scene_(scene), options_(std::move(options)) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 1 && format == AUDIO_S16SYS && channels == 2) {
        bus_ = std::make_unique<MasterBus>(frequency);
        Mix_SetPostMix(OnMixed, bus_.get());
    } else {
        Mix_SetPostMix(nullptr, nullptr);
        log::Info("audio", "the device took another format than 16-bit stereo; mixing without the master bus's limiter");
    }
    // The post-mix hook is swapped under the audio lock: nothing counts early frames any more.
    earlyFrames_ = framesBeforeBackend.load();
    if (const char* path = std::getenv("HEARTHLINE_SOUND_LOG"); path && *path) {
        playLog_.open(path, std::ios::trunc);
        if (!playLog_) log::Info("audio", std::string("cannot write the sound log ") + path);
    }
    opened_ = std::chrono::steady_clock::now();
    Mix_AllocateChannels(kFirstChannels);
    channels_.resize(kFirstChannels);
    Mix_ChannelFinished(OnChannelFinished);
    Mix_HookMusicFinished(OnMusicFinished);
    scene_.SetService<AudioBackend>(this);
}

MixerAudioBackend::~MixerAudioBackend() {
    if (scene_.GetService<AudioBackend>() == this) scene_.SetService<AudioBackend>(nullptr);
    // Nothing may still be mixing from a chunk or stream when it is freed.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_SetPostMix(nullptr, nullptr);
    Mix_ChannelFinished(nullptr);
    Mix_HookMusicFinished(nullptr);
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    for (auto& [path, stream] : streams_) Mix_FreeMusic(stream);
    CloseDevice();
}

// ---- clip files -------------------------------------------------------------------------------

std::filesystem::path MixerAudioBackend::ClipPath(const AudioClip& clip) const {
    std::optional<std::filesystem::path> path = FindClipFile(clip, options_.clipFolders);
    if (!path) {
        std::string where;
        for (const auto& folder : options_.clipFolders) where += (where.empty() ? "" : ", ") + folder.string();
        throw AudioError("clip \"" + clip.name + "\": no file \"" + clip.fileName + "\" in " + (where.empty() ? "no folder" : where));
    }
    return *path;
}

Mix_Chunk* MixerAudioBackend::Chunk(const AudioClip& clip) {
    std::string path = ClipPath(clip).string();
    if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) throw AudioError("clip \"" + clip.name + "\": cannot read \"" + path + "\": " + Mix_GetError());
    // The mixer sums the voices with the bus's headroom; the channel volumes stay the requests'.
    Mix_VolumeChunk(chunk, MixVolume(Headroom()));
    chunks_.emplace(path, chunk);
    return chunk;
}

Mix_Music* MixerAudioBackend::Stream(const AudioClip& clip) {
    std::string path = ClipPath(clip).string();
    if (auto it = streams_.find(path); it != streams_.end()) return it->second;
    Mix_Music* stream = Mix_LoadMUS(path.c_str());
    if (!stream) throw AudioError("clip \"" + clip.name + "\": cannot stream \"" + path + "\": " + Mix_GetError());
    streams_.emplace(path, stream);
    return stream;
}

// ---- voices -----------------------------------------------------------------------------------

bool MixerAudioBackend::Ended(int channel) const {
    const Channel& c = channels_[static_cast<std::size_t>(channel)];
    // Example: a voice starts when the count is 4. When its sound finishes the hook makes it 5,
    // and 5 != 4 reads as ended. A voice that was stopped or did not start is kNoVoice, which also
    // frees the channel.
    return c.voice == kNoVoice ||
           channelEndings[static_cast<std::size_t>(channel)].load(std::memory_order_acquire) != c.endsBefore;
}

// Takes the lowest ended channel. With all 16 busy it grows to 32 and answers 16, the first new
// one; at 256 it answers -1. Growing can move the entries of channels_, so take references to them
// after this call, as Play does.
int MixerAudioBackend::FreeChannel() {
    for (int i = 0; i < ChannelCount(); ++i)
        if (Ended(i)) return i;
    if (ChannelCount() >= kMaxChannels) return -1;
    int first = ChannelCount();
    int grown = std::min(kMaxChannels, ChannelCount() * 2);
    Mix_AllocateChannels(grown);
    channels_.resize(static_cast<std::size_t>(grown));
    return first;
}

// Example with the default options, the listener at the origin and right along +x: a sound at x =
// 24 has volume 12 / 24 = 0.5, side 24 / 20 clamped to 1 and pan 0.7, so left is 0.3 and right 1.
// At x = 10 it keeps full volume, with left 0.65 and right 1.
void MixerAudioBackend::Place(int channel) {
    Channel& c = channels_[static_cast<std::size_t>(channel)];
    Placement p;
    p.volume = c.volume;
    if (c.spatial) {
        Vec3 offset = c.position - listener_;
        // Height is dropped, so a sound straight above the listener is centred and at full volume.
        offset.y = 0.0f;
        float distance = std::sqrt(offset.x * offset.x + offset.z * offset.z);
        if (distance > options_.fullVolumeDistance) p.volume *= options_.fullVolumeDistance / distance;
        float side = std::clamp((offset.x * right_.x + offset.z * right_.z) / options_.panDistance, -1.0f, 1.0f);
        float pan = side * options_.widestPan;
        // Balance rather than a constant-power law: a sound in front plays at its full volume.
        p.left = std::min(1.0f, 1.0f - pan);
        p.right = std::min(1.0f, 1.0f + pan);
    }
    c.placement = p;
    Mix_Volume(channel, MixVolume(p.volume));
    // Full gains on both sides take the panning effect off the channel again.
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround(p.left * 255.0f)), static_cast<Uint8>(std::lround(p.right * 255.0f)));
}

AudioVoice MixerAudioBackend::Play(const AudioPlayRequest& request) {
    if (!request.clip) throw AudioError("no clip to play");
    const AudioClip& clip = *request.clip;
    if (clip.length >= options_.streamFromSeconds) return PlayStream(request);

    Mix_Chunk* chunk = Chunk(clip);
    auto now = std::chrono::steady_clock::now();
    if (!request.loop) {
        // Several requests in one frame (clicks, blows) would otherwise stack sample-aligned copies
        // that only add level and clip; they are one sound, so they are one voice.
        if (auto it = lastStart_.find(chunk); it != lastStart_.end() && now - it->second.at < kMergeWindow) {
            int channel = ChannelOf(it->second.voice);
            if (channel >= 0) {
                Channel& c = channels_[static_cast<std::size_t>(channel)];
                if (request.volume > c.volume) {
                    c.volume = std::clamp(request.volume, 0.0f, 1.0f);
                    Place(channel);
                }
                LogPlay(clip, c.placement.volume, now, "merged");
                return c.voice;
            }
        }
    }
    int channel = FreeChannel();
    if (channel < 0) return kNoVoice;
    Channel& c = channels_[static_cast<std::size_t>(channel)];
    // Read before the play: any ending counted from here on is this voice's.
    c.endsBefore = channelEndings[static_cast<std::size_t>(channel)].load(std::memory_order_acquire);
    c.voice = nextVoice_++;
    c.spatial = clip.spatial;
    c.position = request.position;
    c.volume = std::clamp(request.volume, 0.0f, 1.0f);
    Place(channel);
    if (Mix_PlayChannel(channel, chunk, request.loop ? -1 : 0) < 0) {
        log::Info("audio", "clip \"" + clip.name + "\" did not start: " + Mix_GetError());
        c.voice = kNoVoice;
        return kNoVoice;
    }
    if (!request.loop) lastStart_[chunk] = {c.voice, now};
    LogPlay(clip, c.placement.volume, now, request.loop ? "loop" : "start");
    return c.voice;
}

AudioVoice MixerAudioBackend::PlayStream(const AudioPlayRequest& request) {
    Mix_Music* stream = Stream(*request.clip);
    // The halt ends the old stream (its hook, if any, runs inside it) before the flag is reset.
    Mix_HaltMusic();
    music_.voice = kNoVoice;
    musicEnded.store(false, std::memory_order_release);
    Mix_VolumeMusic(MixVolume(request.volume * Headroom()));
    if (Mix_PlayMusic(stream, request.loop ? -1 : 1) != 0) {
        musicEnded.store(true, std::memory_order_release);
        log::Info("audio", "clip \"" + request.clip->name + "\" did not start: " + Mix_GetError());
        return kNoVoice;
    }
    music_.voice = nextVoice_++;
    LogPlay(*request.clip, request.volume, std::chrono::steady_clock::now(), "music");
    return music_.voice;
}

int MixerAudioBackend::ChannelOf(AudioVoice voice) const {
    if (voice == kNoVoice) return -1;
    // An ended voice may still be written in its entry until the channel is reused, hence the
    // check with Ended.
    for (int i = 0; i < ChannelCount(); ++i)
        if (channels_[static_cast<std::size_t>(i)].voice == voice) return Ended(i) ? -1 : i;
    return -1;
}

void MixerAudioBackend::Stop(AudioVoice voice) {
    if (IsMusic(voice)) {
        Mix_HaltMusic();
        // Set here as well, so the flag is true whether or not the halt ran the hook.
        musicEnded.store(true, std::memory_order_release);
        music_.voice = kNoVoice;
        return;
    }
    int channel = ChannelOf(voice);
    // An ended voice stops here, so a newer sound on its old channel is not halted by mistake.
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    channels_[static_cast<std::size_t>(channel)].voice = kNoVoice;
}

bool MixerAudioBackend::IsPlaying(AudioVoice voice) const {
    if (IsMusic(voice)) return !musicEnded.load(std::memory_order_acquire);
    return ChannelOf(voice) >= 0;
}

MixerAudioBackend::Placement MixerAudioBackend::PlacementOf(AudioVoice voice) const {
    int channel = ChannelOf(voice);
    // Music and ended or unknown voices get the default placement, full gain on both sides.
    return channel < 0 ? Placement{} : channels_[static_cast<std::size_t>(channel)].placement;
}

// ---- listener and pause -----------------------------------------------------------------------

void MixerAudioBackend::SetListener(Vec3 focus, Vec3 right) {
    float length = std::sqrt(right.x * right.x + right.z * right.z);
    // Flattened onto the ground and scaled to length 1: (2, 5, 0) becomes (1, 0, 0). A direction
    // with almost no ground part falls back to +x rather than dividing by nearly zero.
    Vec3 flatRight = length > 1e-6f ? Vec3(right.x / length, 0.0f, right.z / length) : Vec3(1, 0, 0);
    Vec3 moved = focus - listener_;
    // A change in height alone does not count, since Place ignores it.
    bool changed = std::fabs(moved.x) + std::fabs(moved.z) > 1e-3f || std::fabs(flatRight.x - right_.x) + std::fabs(flatRight.z - right_.z) > 1e-4f;
    listener_ = focus;
    right_ = flatRight;
    if (!changed) return;
    for (int i = 0; i < ChannelCount(); ++i)
        if (!Ended(i) && channels_[static_cast<std::size_t>(i)].spatial) Place(i);
}

void MixerAudioBackend::LogPlay(const AudioClip& clip, float volume, std::chrono::steady_clock::time_point at, const char* how) {
    if (!playLog_.is_open()) return;
    playLog_ << std::chrono::duration<double>(at - opened_).count() << ' ' << (bus_ ? bus_->FramesProcessed() + earlyFrames_ : 0) << ' '
             << clip.name << ' ' << volume << ' ' << how << '\n';
    playLog_.flush();
}

float MixerAudioBackend::Headroom() const { return bus_ ? MasterBus::kHeadroom : 1.0f; }

void MixerAudioBackend::Pause(bool paused) {
    if (paused) {
        // Cut mid-wave, the output would click: fade first, then hold the voices where they are.
        if (bus_) {
            bus_->FadeOut();
            auto start = std::chrono::steady_clock::now();
            while (!bus_->Silent() && std::chrono::steady_clock::now() - start < kLongestFade)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
        if (bus_) bus_->FadeIn();
    }
}

}  // namespace hl::sdl
