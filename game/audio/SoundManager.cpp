/*
 * Turns sound requests raised as static events into plays on a growing pool of audio players. A
 * play request passes the gate, looks up its catalogue entry, takes a free player and starts it; a
 * one-shot is then left to free itself, while a looping sound gets a routine that polls its
 * condition and frees the player at the end. Requests, routines and stop handlers share the pool,
 * and a play count tells a routine whether its player has since been given to another sound.
 * Errors are thrown by the inner steps and logged at the request's edge.
 */
#include "game/audio/SoundManager.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "engine/async/Awaitables.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace hl::game {
namespace {

std::string TypeName(SoundType type) { return std::to_string(static_cast<int>(type)); }

}  // namespace

// ---- life cycle -------------------------------------------------------------------------------

void SoundManager::OnCreated() {
    try {
        // The first failure leaves the loop, so a broken template logs one line instead of ten.
        // Players made before it stay in the pool, and a count of 0 simply leaves the pool to grow
        // on demand.
        for (int i = 0; i < deffaultAudioSourcesCount; ++i) AddAudioSource();
    } catch (const std::exception& e) {
        ReportProblem(e.what());
    }
}

void SoundManager::OnEnabled() {
    // The events are static and outlive this object, so each subscription here needs its
    // counterpart in OnDisabled; otherwise an event would keep calling a manager that is gone.
    PlaySomeSoundOnce.Subscribe<&SoundManager::PlaySoundOnce>(this);
    PlaySomeSoundOnceAtPosition.Subscribe<&SoundManager::PlaySoundOnceAtPosition>(this);
    PlaySomeSoundContinuous.Subscribe<&SoundManager::PlaySoundContinuous>(this);
    PlaySomeSoundContinuousAtTransform.Subscribe<&SoundManager::PlaySoundContinuousAtTransform>(this);
    StopSomeSoundNow.Subscribe<&SoundManager::StopSomeSound>(this);
    StopAllSoundNow.Subscribe<&SoundManager::StopAllSound>(this);
    StopAllSoundWithoutMelodyNow.Subscribe<&SoundManager::StopAllSoundNotMusic>(this);
    cancellationTokenSource = CancellationSource{};
}

void SoundManager::OnDisabled() {
    PlaySomeSoundOnce.Unsubscribe<&SoundManager::PlaySoundOnce>(this);
    PlaySomeSoundOnceAtPosition.Unsubscribe<&SoundManager::PlaySoundOnceAtPosition>(this);
    PlaySomeSoundContinuous.Unsubscribe<&SoundManager::PlaySoundContinuous>(this);
    PlaySomeSoundContinuousAtTransform.Unsubscribe<&SoundManager::PlaySoundContinuousAtTransform>(this);
    StopSomeSoundNow.Unsubscribe<&SoundManager::StopSomeSound>(this);
    StopAllSoundNow.Unsubscribe<&SoundManager::StopAllSound>(this);
    StopAllSoundWithoutMelodyNow.Unsubscribe<&SoundManager::StopAllSoundNotMusic>(this);
}

void SoundManager::OnDestroyed() {
    // Cancelling comes first so that a loop whose own condition is destroying this manager finds
    // its token cancelled when the condition returns, and leaves its player alone.
    cancellationTokenSource.Cancel();
    // The routines' frames point at this manager; none may wait on past its end.
    loops.StopAll();
}

// ---- play requests ----------------------------------------------------------------------------

void SoundManager::PlaySoundOnce(SoundType _soundType) {
    if (_soundType == SoundType::None || !IsAllowed(_soundType)) return;
    try {
        // The lookup precedes taking a player, so a request for an unknown sound cannot enlarge
        // the pool.
        const SomeSound& sound = SoundToPlay(_soundType);
        AudioSourceObject& player = GetFreeAudioSource();
        freeSource = &player;
        // A reused player may still stand where an earlier positioned sound left it.
        player.transform().SetPosition(transform().Position());
        player.PlaySound(&sound, false);
    } catch (const std::exception& e) {
        ReportProblem(e.what());
    }
}

void SoundManager::PlaySoundOnceAtPosition(SoundType _soundType, Vec3 _position) {
    if (_soundType == SoundType::None || !IsAllowed(_soundType)) return;
    try {
        const SomeSound& sound = SoundToPlay(_soundType);
        AudioSourceObject& player = GetFreeAudioSource();
        freeSource = &player;
        player.transform().SetPosition(_position);
        player.PlaySound(&sound, false);
    } catch (const std::exception& e) {
        ReportProblem(e.what());
    }
}

void SoundManager::PlaySoundContinuous(SoundType _soundType, SoundCondition _factor) {
    // One copy of a looping sound at a time.
    if (_soundType == SoundType::None || CheckSource(_soundType) || !IsAllowed(_soundType)) return;
    // An empty std::function throws when called, and the routine calls it only after starting the
    // sound. Refusing it here keeps that sound from being heard at all.
    if (!_factor) {
        ReportProblem(("a continuous request for sound " + TypeName(_soundType) + " came without a condition").c_str());
        return;
    }
    loops.Start(LoopWhile(_soundType, std::move(_factor), cancellationTokenSource.Token()));
}

void SoundManager::PlaySoundContinuousAtTransform(SoundType _soundType, SoundCondition _factor, Transform* _position) {
    // No copy check: each transform may carry its own loop of the same sound.
    if (_soundType == SoundType::None || !IsAllowed(_soundType)) return;
    if (!_factor) {
        ReportProblem(("a continuous request for sound " + TypeName(_soundType) + " came without a condition").c_str());
        return;
    }
    // The Ref lets the routine notice that the transform has been destroyed. A null transform ends
    // the loop at its first look, right after the play began.
    loops.Start(LoopAtTransform(_soundType, std::move(_factor), Ref<Transform>(_position), cancellationTokenSource.Token()));
}

Routine SoundManager::LoopWhile(SoundType type, SoundCondition factor, CancellationToken token) {
    // Declared outside the try so the clean-up after it can see them. If starting the play throws,
    // `player` is still null and nothing is stopped; if the condition throws later, the player is
    // set and gets freed.
    Ref<AudioSourceObject> player;
    std::uint64_t play = 0;
    try {
        const SomeSound& sound = SoundToPlay(type);
        AudioSourceObject& taken = GetFreeAudioSource();
        taken.PlaySound(&sound, true);
        player = &taken;
        // Read after PlaySound, which advances the count, so that it identifies this very play.
        play = taken.PlayCount();
        for (;;) {
            // Read before the condition runs: a condition may destroy this manager, and then
            // nothing of it may be touched again (its cancelled token ends the wait below).
            int interval = dellayToCheskSoundMs;
            // The checks run left to right, so the condition is not called once the token is
            // cancelled or the player is gone. With an interval of 250, a condition that turns
            // false just after a look is noticed about 250 ms later.
            if (token.IsCancelled() || !player || !factor() || !IsAllowed(type)) break;
            co_await SoundPollWait(interval, token);
        }
    } catch (const std::exception& e) {
        ReportProblem(e.what());
    }
    if (!token.IsCancelled()) StopOwnPlay(player, play);
}

Routine SoundManager::LoopAtTransform(SoundType type, SoundCondition factor, Ref<Transform> target,
                                      CancellationToken token) {
    Ref<AudioSourceObject> player;
    std::uint64_t play = 0;
    try {
        const SomeSound& sound = SoundToPlay(type);
        AudioSourceObject& taken = GetFreeAudioSource();
        // Placed before the start, so the sound begins at the target rather than at the player's
        // previous spot.
        if (Transform* at = target.Get()) taken.transform().SetPosition(at->Position());
        taken.PlaySound(&sound, true);
        player = &taken;
        play = taken.PlayCount();
        for (;;) {
            int interval = dellayToCheskSoundMs;  // read before the condition, as above
            if (token.IsCancelled() || !player || !target || !factor() || !IsAllowed(type)) break;
            // The condition may have destroyed the player or the transform as well.
            AudioSourceObject* p = player.Get();
            Transform* at = target.Get();
            if (!p || !at) break;
            // The player follows in steps, once per look: at 250 ms that is about four moves a
            // second.
            p->transform().SetPosition(at->Position());
            co_await SoundPollWait(interval, token);
        }
    } catch (const std::exception& e) {
        ReportProblem(e.what());
    }
    if (!token.IsCancelled()) StopOwnPlay(player, play);
}

void SoundManager::StopOwnPlay(const Ref<AudioSourceObject>& player, std::uint64_t playCount) {
    // A stop request may have freed the player meanwhile and another request taken it; that
    // other sound is not this loop's to end.
    AudioSourceObject* p = player.Get();
    // Example: the loop began play 5, a stop request freed the player, and a new request made it
    // play 6. Since 6 differs from 5, the new sound goes on.
    if (p && p->PlayCount() == playCount) p->StopSound();
}

// ---- stop requests ----------------------------------------------------------------------------

void SoundManager::StopSomeSound(SoundType _soundType) {
    // Frees every player of the type, including several transform loops of one sound. The routines
    // behind them are not cancelled here; they end at a later look of their own.
    for (const Ref<AudioSourceObject>& ref : audioSourceObjects)
        if (AudioSourceObject* player = ref.Get(); player && player->SourceSoundType() == _soundType) player->StopSound();
}

void SoundManager::StopAllSound() {
    for (const Ref<AudioSourceObject>& ref : audioSourceObjects)
        if (AudioSourceObject* player = ref.Get()) player->StopSound();
}

void SoundManager::StopAllSoundNotMusic() {
    // Free players carry type None and pass this test too, which is harmless because StopSound is
    // legal at any time.
    for (const Ref<AudioSourceObject>& ref : audioSourceObjects)
        if (AudioSourceObject* player = ref.Get(); player && player->SourceSoundType() != SoundType::MainMelody)
            player->StopSound();
}

bool SoundManager::CheckSource(SoundType _soundType) const {
    for (const Ref<AudioSourceObject>& ref : audioSourceObjects)
        if (AudioSourceObject* player = ref.Get(); player && player->SourceSoundType() == _soundType)
            return player->IsBusy();
    return false;
}

// ---- the pool ---------------------------------------------------------------------------------

const SomeSound& SoundManager::SoundToPlay(SoundType type) const {
    if (!soundStorageSO) throw std::runtime_error("no sound catalogue on \"" + gameObject().Path() + "\"");
    const SomeSound* sound = soundStorageSO->GetConcreteSound(type);
    if (!sound) throw std::runtime_error("\"" + soundStorageSO->AssetPath() + "\" has no sound " + TypeName(type));
    // PlaySound would ignore an entry without clips silently; throwing here gets the reason
    // logged.
    if (sound->audioClip.empty())
        throw std::runtime_error("\"" + soundStorageSO->AssetPath() + "\" has no clip for sound " + TypeName(type));
    return *sound;
}

AudioSourceObject& SoundManager::GetFreeAudioSource() {
    // Nothing is reserved by this search: the player stays free until PlaySound takes it, so
    // callers start it before asking for another. The returned reference is to the component, not
    // to the vector's element, so pool growth does not invalidate it.
    for (const Ref<AudioSourceObject>& ref : audioSourceObjects)
        if (AudioSourceObject* player = ref.Get(); player && !player->IsBusy()) return *player;
    // AddAudioSource hands back a fresh, free player or throws, so one more search is enough.
    return AddAudioSource();
}

AudioSourceObject& SoundManager::AddAudioSource() {
    if (!audioSourcePrefab) throw std::runtime_error("no audio player template on \"" + gameObject().Path() + "\"");
    Transform* parent = audioParent.Get();
    GameObject* object = Instantiate(scene(), *audioSourcePrefab, parent ? &parent->gameObject() : nullptr);
    auto* player = object->GetComponent<AudioSourceObject>();
    if (!player) {
        // At once rather than at the end of the frame: a queued object that its parent's own
        // immediate destruction frees first is left dangling in the scene's queue.
        scene().DestroyImmediate(object);
        throw std::runtime_error("the audio player template \"" + audioSourcePrefab->AssetPath() +
                                 "\" has no AudioSourceObject on its root");
    }
    // Added only after the check above, at the end, which keeps the pool in creation order for the
    // search.
    audioSourceObjects.emplace_back(player);
    return *player;
}

void SoundManager::ReportProblem(const char* what) { log::Error("audio", std::string("Problem with SoundManager - ") + what); }

}  // namespace hl::game
