/*
 * Models each voice as a start time and a length, and works out from the scene's clock whether it
 * still sounds whenever that is asked. Voices that have played out stay in the list until the next
 * Play sweeps them or Stop removes them. With a record kept, a voice also carries the index and
 * epoch of its entry, through which Stop notes the end time.
 */
#include "engine/audio/HeadlessAudioBackend.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/core/Scene.h"

namespace hl {
namespace {

// Summed 1/60 s steps land a hair short of a clip's end; without slack a 0.5 s clip would still
// sound one frame too long.
constexpr double kSlackSeconds = 1e-6;

}  // namespace

HeadlessAudioBackend::HeadlessAudioBackend(Scene& scene, bool keepRecord) : scene_(scene), keepRecord_(keepRecord) {
    scene_.SetService<AudioBackend>(this);
}

HeadlessAudioBackend::~HeadlessAudioBackend() {
    // Another backend may have taken over the service since, and its registration has to survive
    // this one's end.
    if (scene_.GetService<AudioBackend>() == this) scene_.SetService<AudioBackend>(nullptr);
}

double HeadlessAudioBackend::Now() const { return scene_.time().realtimeSinceStartup; }

bool HeadlessAudioBackend::Sounding(const Voice& voice) const {
    // A 0.5 s clip started at 2.0 has ended by 2.4999999, because the slack lifts that sum past
    // 2.5.
    return voice.loop || Now() + kSlackSeconds < voice.startedAt + voice.length;
}

void HeadlessAudioBackend::Forget() {
    std::erase_if(voices_, [this](const Voice& voice) { return !Sounding(voice); });
}

const HeadlessAudioBackend::Voice* HeadlessAudioBackend::Find(AudioVoice id) const {
    auto it = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& voice) { return voice.id == id; });
    return it == voices_.end() ? nullptr : &*it;
}

AudioVoice HeadlessAudioBackend::Play(const AudioPlayRequest& request) {
    if (!request.clip) throw AudioError("no clip to play");
    const AudioClip& clip = *request.clip;
    if (unplayable_.count(clip.fileName))
        throw AudioError("cannot open \"" + clip.fileName + "\" of clip \"" + clip.name + "\"");
    // A long run plays thousands of strokes; keep only the voices that still sound.
    Forget();

    // Drawn only after the checks that throw, so a failed play uses up no id and leaves no record
    // entry.
    AudioVoice id = nextVoice_++;
    if (keepRecord_) {
        Played played;
        played.voice = id;
        played.clip = &clip;
        played.clipName = clip.name;
        played.loop = request.loop;
        played.volume = request.volume;
        played.position = request.position;
        played.startedAt = Now();
        record_.push_back(std::move(played));
    }
    voices_.push_back(Voice{id, Now(), static_cast<double>(clip.length), request.loop,
                            keepRecord_ ? record_.size() - 1 : 0, recordEpoch_});
    return id;
}

void HeadlessAudioBackend::Stop(AudioVoice voice) {
    const Voice* found = Find(voice);
    if (!found) return;
    // A voice that played out unswept keeps stoppedAt empty. After ClearRecord the index may lie
    // past the end or name another play's entry, hence the epoch test.
    if (keepRecord_ && Sounding(*found) && found->recordEpoch == recordEpoch_)
        record_[found->recordIndex].stoppedAt = Now();
    // Comes last because found points into voices_ and the erase invalidates it.
    voices_.erase(voices_.begin() + (found - voices_.data()));
}

bool HeadlessAudioBackend::IsPlaying(AudioVoice voice) const {
    const Voice* found = Find(voice);
    return found && Sounding(*found);
}

void HeadlessAudioBackend::MarkUnplayable(std::string fileName) { unplayable_.insert(std::move(fileName)); }

std::vector<std::string> HeadlessAudioBackend::PlayedNames() const {
    std::vector<std::string> names;
    std::transform(record_.begin(), record_.end(), std::back_inserter(names), [](const Played& p) { return p.clipName; });
    return names;
}

void HeadlessAudioBackend::ClearRecord() {
    record_.clear();
    ++recordEpoch_;
}

std::size_t HeadlessAudioBackend::PlayingCount() const {
    return static_cast<std::size_t>(
        std::count_if(voices_.begin(), voices_.end(), [this](const Voice& voice) { return Sounding(voice); }));
}

}  // namespace hl
