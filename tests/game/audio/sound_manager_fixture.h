#pragma once
// A scene with a routine scheduler, the headless audio backend and a sound manager built from the
// shipped player template, playing either the shipped catalogue or a small one made in the test.
// Frames are fixed 1/60 s steps; log lines are captured; the sound gates are opened before and
// after every test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/async/RoutineScheduler.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioKinds.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/audio/AudioSourceObject.h"
#include "game/audio/SoundManager.h"
#include "game/audio/SoundsStorage.h"
#include "tests/support/Frame.h"

namespace hl::game::testing {

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAudioKinds(assetKinds, componentKinds);
        assetKinds.Register<SoundsStorage>("SoundsStorage");
        componentKinds.Register<AudioSourceObject>("AudioSourceObject");
        componentKinds.Register<SoundManager>("SoundManager");
        database = std::make_unique<AssetDatabase>(HEARTHLINE_SOURCE_DATA_DIR, assetKinds, componentKinds);
        playerTemplate = database->Load<Prefab>("prefabs/audio_player.json");
        shipped = database->Load<SoundsStorage>("audio/sounds.json");
        previousSink = log::SetSink([this](std::string_view line) { logLines.emplace_back(line); });
        OpenGates();
    }
    void TearDown() override {
        log::SetSink(previousSink);
        OpenGates();
    }
    static void OpenGates() {
        SoundManager::CanPlayMusic = true;
        SoundManager::CanPlaySounds = true;
    }

    // A manager on "Sound" whose players go under "Sound/Players" (or under `parent`).
    SoundManager* MakeManager(const SoundsStorage* catalogue, int count = 10, GameObject* parent = nullptr) {
        GameObject* object = scene.CreateDormant("Sound");
        object->transform().SetPosition({0, 5, 0});
        GameObject* players = scene.CreateDormant("Players", object);
        auto* manager = object->AddComponent<SoundManager>();
        manager->soundStorageSO = catalogue;
        manager->audioSourcePrefab = playerTemplate;
        manager->audioParent = parent ? &parent->transform() : &players->transform();
        manager->deffaultAudioSourcesCount = count;
        scene.Birth(object);
        return manager;
    }

    // A clip made in the test, kept alive by the fixture.
    const AudioClip* Clip(const std::string& name, float length) {
        auto clip = std::make_unique<AudioClip>();
        clip->name = name;
        clip->length = length;
        clip->fileName = "audio/files/" + name + ".ogg";
        clips.push_back(std::move(clip));
        return clips.back().get();
    }
    // A catalogue of the given entries, kept alive by the fixture.
    const SoundsStorage* Catalogue(std::vector<SomeSound> entries) {
        catalogues.push_back(std::make_unique<SoundsStorage>());
        catalogues.back()->someSounds = std::move(entries);
        catalogues.back()->SetAssetPath("audio/test_sounds.json");
        return catalogues.back().get();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(kFrame);
    }
    static int Busy(const SoundManager& manager) {
        int busy = 0;
        for (const auto& player : manager.AudioSourceObjects()) busy += player && player->IsBusy() ? 1 : 0;
        return busy;
    }
    static AudioSourceObject* Player(const SoundManager& manager, std::size_t index) {
        return manager.AudioSourceObjects().at(index).Get();
    }
    // The players' sound types in pool order (None for free ones).
    static std::vector<SoundType> Types(const SoundManager& manager) {
        std::vector<SoundType> out;
        for (const auto& player : manager.AudioSourceObjects()) out.push_back(player->SourceSoundType());
        return out;
    }
    std::vector<std::string> ProblemLines() const {
        std::vector<std::string> out;
        for (const std::string& line : logLines)
            if (line.rfind("[audio] error: Problem with SoundManager - ", 0) == 0) out.push_back(line);
        return out;
    }

    AssetKinds assetKinds;
    ComponentKinds componentKinds;
    std::unique_ptr<AssetDatabase> database;
    const Prefab* playerTemplate = nullptr;
    const SoundsStorage* shipped = nullptr;
    std::vector<std::unique_ptr<AudioClip>> clips;
    std::vector<std::unique_ptr<SoundsStorage>> catalogues;
    std::vector<std::string> logLines;
    log::Sink previousSink;

    // Declared after the data they use and before nothing that outlives them: the scene goes last.
    Scene scene;
    RoutineScheduler routines{scene};
    HeadlessAudioBackend audio{scene};
};

}  // namespace hl::game::testing
