// The shipped sound catalogue and player template, the catalogue's load checks and its forwarding
// operations.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/audio/AudioSource.h"
#include "tests/game/audio/sound_manager_fixture.h"

namespace hl::game::testing {
namespace {

using SoundCatalogue = SoundManagerTest;

// Checks the shipped sound catalogue and player template, then entry lookup, the catalogue's
// forwarding calls and its load errors. A request made on the catalogue or raised as an event
// reaches a listening SoundManager, and the fixture's audio records the clip names that get
// played, which is what the tests look at. Two tests write their own data directory under the
// system's temporary path, load from it through an AssetDatabase and remove it at the end.
TEST_F(SoundCatalogue, EverySoundOfTheGameHasAPlayableEntryWithPlausibleClips) {
    // Relies on the sound types being numbered without gaps from 1 with BeastStep as the last; a
    // type placed after it would go unchecked until this bound is moved.
    for (int t = 1; t <= static_cast<int>(SoundType::BeastStep); ++t) {
        auto type = static_cast<SoundType>(t);
        SCOPED_TRACE(t);
        const SomeSound* sound = shipped->GetConcreteSound(type);
        // An ASSERT, not an EXPECT, because the entry is dereferenced right after.
        ASSERT_NE(sound, nullptr);
        EXPECT_GT(sound->soundVolume, 0.0f);
        ASSERT_FALSE(sound->audioClip.empty());
        for (const AudioClip* clip : sound->audioClip) {
            EXPECT_FALSE(clip->fileName.empty());
            // The length limits catch a clip assigned to the wrong type: long music, a train ride
            // over 5 seconds, single strokes under 1 second and the rest under 5.
            switch (type) {
                case SoundType::MainMelody: EXPECT_GT(clip->length, 30.0f) << "a melody, not a jingle"; break;
                case SoundType::TrainRun: EXPECT_GT(clip->length, 5.0f) << "lasts the ride to the explosion"; break;
                case SoundType::ButtonClick:
                case SoundType::Hammer:
                case SoundType::Axe:
                case SoundType::Pick:
                case SoundType::Spear:
                case SoundType::Knife:
                case SoundType::Unload:
                case SoundType::BeastStep: EXPECT_LT(clip->length, 1.0f) << "one stroke or step"; break;
                default: EXPECT_LT(clip->length, 5.0f); break;
            }
        }
    }
}

TEST_F(SoundCatalogue, TheShippedPlayerIsAOneShotAudioSourceWithItsPoolComponent) {
    SoundManager* manager = MakeManager(shipped, 1);
    AudioSourceObject* player = Player(*manager, 0);
    EXPECT_EQ(player->dellayToCheskSoundMs, 250);
    ASSERT_NE(player->Source(), nullptr);
    EXPECT_FALSE(player->Source()->loop);
    EXPECT_EQ(player->Source()->clip, nullptr);
}

TEST_F(SoundCatalogue, AManagerAuthoredInDataBuildsItsPoolUnderItsPlayersObject) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's directory.
    fs::path root = fs::temp_directory_path() / ("hl_sound_object_" + std::to_string(::getpid()));
    fs::create_directories(root / "prefabs");
    fs::create_directories(root / "audio");
    // The paths in the prefab below are relative to this root, so the catalogue, its clips and the
    // player template must all be copied under it.
    fs::copy(fs::path(HEARTHLINE_SOURCE_DATA_DIR) / "audio", root / "audio", fs::copy_options::recursive);
    fs::copy_file(fs::path(HEARTHLINE_SOURCE_DATA_DIR) / "prefabs/audio_player.json", root / "prefabs/audio_player.json");
    std::ofstream(root / "sound.json") << R"({"kind": "Prefab", "root": {"name": "Sound", "components": [
        {"kind": "SoundManager", "fields": {"soundStorageSO": "audio/sounds.json",
         "audioSourcePrefab": "prefabs/audio_player.json", "audioParent": {"object": "Players"},
         "deffaultAudioSourcesCount": 3, "dellayToCheskSoundMs": 100}}],
        "children": [{"name": "Players"}]}})";
    {
        // The inner block ends the database's life before the directory is removed.
        AssetDatabase db(root, assetKinds, componentKinds);
        GameObject* object = Instantiate(scene, *db.Load<Prefab>("sound.json"));
        auto* manager = object->GetComponent<SoundManager>();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->AudioSourceObjects().size(), 3u);
        // The three players hang under the child that audioParent names, not under the manager's
        // own object.
        EXPECT_EQ(object->Find("Players")->transform().ChildCount(), 3u);
        // Raised on the class and not on the manager found above, so this also shows that the
        // instantiated manager is listening.
        SoundManager::PlaySomeSoundOnce.Raise(SoundType::ButtonClick);
        EXPECT_EQ(audio.PlayedNames(), (std::vector<std::string>{"button_click"}));
        // Destroyed here, while the database that loaded its assets is still alive.
        scene.DestroyImmediate(object);
    }
    fs::remove_all(root);
}

TEST_F(SoundCatalogue, AnEntryIsTheFirstOfItsTypeAndAMissingTypeHasNone) {
    const AudioClip* first = Clip("first", 1.0f);
    const AudioClip* second = Clip("second", 1.0f);
    // Win is listed twice and Axe has an entry without clips. The lookup returns the first Win,
    // still finds Axe, and gives null only for Defeat, which has no entry at all.
    const SoundsStorage* catalogue = Catalogue(
        {{SoundType::Win, 0.5f, {first}}, {SoundType::Win, 1.0f, {second}}, {SoundType::Axe, 1.0f, {}}});
    ASSERT_NE(catalogue->GetConcreteSound(SoundType::Win), nullptr);
    EXPECT_EQ(catalogue->GetConcreteSound(SoundType::Win)->audioClip[0], first);
    EXPECT_NE(catalogue->GetConcreteSound(SoundType::Axe), nullptr);
    EXPECT_EQ(catalogue->GetConcreteSound(SoundType::Defeat), nullptr);
}

TEST_F(SoundCatalogue, TheForwardingOperationsReachTheManager) {
    shipped->SomeSoundPlay(SoundType::Win);  // nobody listens yet: nothing happens
    shipped->SomeSoundPlayContinuous(SoundType::MainMelody, [] { return true; });
    SoundManager* manager = MakeManager(shipped);
    // Requests made before the manager existed are dropped, not kept for it.
    EXPECT_TRUE(audio.Record().empty());
    shipped->SomeSoundPlay(SoundType::Win);
    shipped->SomeSoundPlayContinuous(SoundType::MainMelody, [] { return true; });
    EXPECT_EQ(audio.PlayedNames(), (std::vector<std::string>{"win", "main_melody"}));
    EXPECT_TRUE(manager->CheckSource(SoundType::MainMelody));
}

TEST_F(SoundCatalogue, ABadCatalogueFileNamesTheFileAndTheEntry) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("hl_sound_catalogue_" + std::to_string(::getpid()));
    fs::create_directories(root);
    // A valid clip, so that the cases which refer to it fail only at their intended fault.
    std::ofstream(root / "clip.json") << R"({"kind": "AudioClip", "fields": {"length": 1, "fileName": "a.ogg"}})";
    struct Case {
        const char* entries;
        const char* where;
    };
    // Volumes of 1.5 and -0.1 fall outside the accepted range. A clip path that leads nowhere is
    // blamed on the catalogue entry that refers to it, not on the absent file.
    const Case cases[] = {
        {R"([{"soundType": 1, "audioClip": ["clip.json"]}, {"soundType": 2, "soundVolume": 1.5}])",
         "/fields/someSounds/1/soundVolume"},
        {R"([{"soundType": 1, "soundVolume": -0.1}])", "/fields/someSounds/0/soundVolume"},
        {R"([{"soundType": 1, "audioClip": ["clip.json", null]}])", "/fields/someSounds/0/audioClip/1"},
        {R"([{"soundType": 1, "audioClip": ["nowhere.json"]}])", "/fields/someSounds/0/audioClip/0"},
        {R"([{"soundType": 1, "volume": 1}])", "/fields/someSounds/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        // Opening the stream empties the file left by the previous case, and the temporary closes
        // it before the load.
        std::ofstream(root / "sounds.json") << R"({"kind": "SoundsStorage", "fields": {"someSounds": )" << c.entries << "}}";
        // A new database for each case, so that nothing loaded for an earlier case can answer for
        // this one.
        AssetDatabase db(root, assetKinds, componentKinds);
        try {
            db.Load<SoundsStorage>("sounds.json");
            // Records the failure without leaving the test, so the other cases and the clean-up
            // still run.
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.File(), "sounds.json") << e.what();
            // rfind from position 0 gives 0 only if the place starts with the expected text, so a
            // more detailed place passes too.
            EXPECT_EQ(e.Where().rfind(c.where, 0), 0u) << e.what();
        }
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace hl::game::testing
