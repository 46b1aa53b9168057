// Requests the manager cannot serve write one line each and change nothing else: no player is
// taken or lost, and the next good request plays. Destroying the manager in the middle of its
// routines ends them quietly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

#include "tests/game/audio/sound_manager_fixture.h"

namespace hl::game::testing {
namespace {

using Failures = SoundManagerTest;

// The number of a value is what a failing round prints as its way, so "way 3" in the output means
// AtTransform.
enum class Way {
    Once,
    AtPosition,
    Continuous,
    AtTransform
};
// An enum cannot be walked, so a new way of asking is tested only once it stands both here and in
// the switch of Request.
constexpr Way kWays[] = {Way::Once, Way::AtPosition, Way::Continuous, Way::AtTransform};

// Raises one of the manager's static requests, so it reaches whichever manager is subscribed at
// that moment. The anchor matters only to AtTransform. The condition of the continuous ways always
// holds, so a loop begun here never ends by its own condition; the caller has to stop its player
// and let frames pass.
void Request(Way way, SoundType type, Transform& anchor) {
    auto always = [] { return true; };
    switch (way) {
        case Way::Once: SoundManager::PlaySomeSoundOnce.Raise(type); break;
        case Way::AtPosition: SoundManager::PlaySomeSoundOnceAtPosition.Raise(type, Vec3(1, 0, 1)); break;
        case Way::Continuous: SoundManager::PlaySomeSoundContinuous.Raise(type, always); break;
        case Way::AtTransform: SoundManager::PlaySomeSoundContinuousAtTransform.Raise(type, always, &anchor); break;
    }
}

// Four bad requests are each made in four ways, sixteen rounds on one and the same manager. Each
// round follows its failure with a good request, so damage left by one round would show in that
// round or in a later one.
TEST_F(Failures, ARequestTheCatalogueCannotServeWritesOneLineAndTheManagerKeepsWorking) {
    const AudioClip* click = Clip("click", 0.1f);
    const AudioClip* lost = Clip("lost", 0.5f);
    // The mark goes by file name, so only "lost" fails to open while "click" stays playable for
    // the second half of each round.
    audio.MarkUnplayable(lost->fileName);
    // ButtonClick is the good entry, Hammer is listed without clips and Axe has a clip that will
    // not open. Win is left out on purpose: it is the sound the catalogue lacks.
    const SoundsStorage* catalogue =
        Catalogue({{SoundType::ButtonClick, 1.0f, {click}}, {SoundType::Hammer, 1.0f, {}}, {SoundType::Axe, 1.0f, {lost}}});
    struct Case {
        const char* what;
        SoundType type;
        bool withCatalogue;
        const char* line;
    };
    const Case cases[] = {
        {"no catalogue", SoundType::ButtonClick, false, "no sound catalogue on \"Sound\""},
        {"a sound the catalogue lacks", SoundType::Win, true, "\"audio/test_sounds.json\" has no sound 2"},
        {"an entry without clips", SoundType::Hammer, true, "\"audio/test_sounds.json\" has no clip for sound 7"},
        {"a clip whose file cannot be opened", SoundType::Axe, true,
         "cannot open \"audio/files/lost.ogg\" of clip \"lost\""},
    };
    // The pool is kept at two players so that the size check below notices one being added or
    // dropped.
    SoundManager* manager = MakeManager(catalogue, 2);
    GameObject* anchor = scene.CreateObject("Anchor");
    for (const Case& c : cases) {
        for (Way way : kWays) {
            SCOPED_TRACE(::testing::Message() << c.what << ", way " << static_cast<int>(way));
            logLines.clear();
            audio.ClearRecord();
            // The catalogue is swapped on the living manager. The first case asks for ButtonClick,
            // which the catalogue can serve, so the missing catalogue alone makes it fail.
            manager->soundStorageSO = c.withCatalogue ? catalogue : nullptr;
            std::size_t loopsBefore = manager->RunningLoops();  // stopped loops of earlier rounds poll on
            Request(way, c.type, anchor->transform());
            EXPECT_EQ(ProblemLines(), (std::vector<std::string>{std::string("[audio] error: Problem with SoundManager - ") + c.line}));
            // ProblemLines keeps only the manager's own errors; the full count also catches a
            // second line written by anything else.
            EXPECT_EQ(logLines.size(), 1u);
            EXPECT_EQ(Busy(*manager), 0) << "no player is kept by a failed play";
            // A failed continuous request must not leave a loop behind that polls for a sound
            // which never started.
            EXPECT_EQ(manager->RunningLoops(), loopsBefore);
            EXPECT_EQ(manager->AudioSourceObjects().size(), 2u);

            // With the catalogue back, the same way of asking must work at once, without any frame
            // in between.
            manager->soundStorageSO = catalogue;
            Request(way, SoundType::ButtonClick, anchor->transform());
            // The record was cleared before the bad request, so a single "click" also shows that
            // the bad request played nothing.
            EXPECT_EQ(audio.PlayedNames(), (std::vector<std::string>{"click"}));
            SoundManager::StopAllSoundNow.Raise();
            // Fifteen frames of 1/60 s make 250 ms, one poll interval, in which the loop of a
            // continuous click can notice that its player was stopped.
            Frames(15);
        }
    }
}

TEST_F(Failures, NoneIsSilenceByIntentAndWritesNothing) {
    // The catalogue does hold a playable clip for None, so the silence comes from the type itself
    // and not from a failed lookup.
    SoundManager* manager = MakeManager(Catalogue({{SoundType::None, 1.0f, {Clip("nothing", 1.0f)}}}), 2);
    GameObject* anchor = scene.CreateObject("Anchor");
    for (Way way : kWays) Request(way, SoundType::None, anchor->transform());
    EXPECT_TRUE(logLines.empty());
    EXPECT_TRUE(audio.Record().empty());
    EXPECT_EQ(Busy(*manager), 0);
}

TEST_F(Failures, AContinuousRequestWithoutAConditionIsReportedAndPlaysNothing) {
    SoundManager* manager = MakeManager(shipped, 2);
    GameObject* anchor = scene.CreateObject("Anchor");
    // Both continuous requests get an empty condition, and each must write its own line, hence two
    // lines for two requests.
    SoundManager::PlaySomeSoundContinuous.Raise(SoundType::MainMelody, SoundCondition{});
    SoundManager::PlaySomeSoundContinuousAtTransform.Raise(SoundType::BeastStep, SoundCondition{}, &anchor->transform());
    EXPECT_EQ(ProblemLines().size(), 2u);
    EXPECT_EQ(Busy(*manager), 0);
}

TEST_F(Failures, ABrokenPlayerTemplateIsReportedWhenThePoolIsMadeAndAtEachRequest) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of each other's folder.
    fs::path root = fs::temp_directory_path() / ("hl_sound_template_" + std::to_string(::getpid()));
    fs::create_directories(root);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before Load reads it.
    std::ofstream(root / "mute.json") << R"({"kind": "Prefab", "root": {"name": "Mute", "components": [{"kind": "AudioSource"}]}})";
    AssetDatabase other(root, assetKinds, componentKinds);
    struct Case {
        const Prefab* prefab;
        const char* line;
    };
    const Case cases[] = {
        {nullptr, "no audio player template on \"Sound\""},
        {other.Load<Prefab>("mute.json"), "the audio player template \"mute.json\" has no AudioSourceObject on its root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // MakeManager copies this fixture member into the new manager, so it has to be set first.
        playerTemplate = c.prefab;
        // Cleared before the manager is made, because the first of the two expected lines is
        // written while its pool is built.
        logLines.clear();
        SoundManager* manager = MakeManager(shipped);
        SoundManager::PlaySomeSoundOnce.Raise(SoundType::ButtonClick);
        const std::string expected = std::string("[audio] error: Problem with SoundManager - ") + c.line;
        // The same line comes twice, once from making the pool and once from the request. Ten
        // players were asked for, yet the pool reports the template once and not ten times.
        EXPECT_EQ(ProblemLines(), (std::vector<std::string>{expected, expected}));
        EXPECT_TRUE(manager->AudioSourceObjects().empty());
        // The requests are static, so a manager left over from the first case would answer the
        // second case's request as well and add lines.
        scene.DestroyImmediate(&manager->gameObject());
    }
    Frames(1);
    EXPECT_TRUE(scene.Objects().empty()) << "the rejected copies are gone";
    fs::remove_all(root);
}

// ---- destroying the manager -------------------------------------------------------------------

TEST_F(Failures, DestroyingTheManagerMidRoutineEndsItsLoopsAndItsPlayersGoWithIt) {
    SoundManager* manager = MakeManager(shipped);
    GameObject* anchor = scene.CreateObject("Anchor");
    int looks = 0;
    // The condition holds at every look; its real use is to count how often the loop asks.
    SoundManager::PlaySomeSoundContinuous.Raise(SoundType::MainMelody, [&] { return ++looks > 0; });
    SoundManager::PlaySomeSoundContinuousAtTransform.Raise(
        SoundType::BeastStep, [] { return true; }, &anchor->transform());
    SoundManager::PlaySomeSoundOnce.Raise(SoundType::TrainExplosion);
    // Twenty frames go past the first poll at frame 15, so the loops are destroyed in the middle
    // of a later wait.
    Frames(20);
    scene.Destroy(&manager->gameObject());
    Frames(1);
    // Counted after the frame that carries out the destruction, so only looks made by a loop that
    // outlived its manager can raise the number.
    int looksAtDestroy = looks;
    Frames(60);
    EXPECT_EQ(looks, looksAtDestroy) << "no loop looks again";
    EXPECT_EQ(audio.PlayingCount(), 0u) << "the players were children of the manager";
    // The requests outlive every manager; a subscription left behind would call into a destroyed
    // object.
    EXPECT_FALSE(SoundManager::PlaySomeSoundOnce.HasSubscribers());
    EXPECT_FALSE(SoundManager::StopAllSoundWithoutMelodyNow.HasSubscribers());
}

TEST_F(Failures, PlayersOutsideADestroyedManagerKeepPlayingAndOneShotsStillFreeThemselves) {
    GameObject* shelf = scene.CreateObject("Shelf");
    SoundManager* manager = MakeManager(shipped, 2, shelf);
    // Wanted at the first look only: it would end at its next look, had it one.
    SoundManager::PlaySomeSoundContinuous.Raise(SoundType::MainMelody, [looks = 0]() mutable { return looks++ == 0; });
    SoundManager::PlaySomeSoundOnce.Raise(SoundType::Upgrade);
    // A Ref can be tested after the manager is gone, which a plain pointer could not. The sounds
    // took players 0 and 1 in the order they were requested.
    Ref<AudioSourceObject> melody = Player(*manager, 0);
    Ref<AudioSourceObject> upgrade = Player(*manager, 1);
    scene.DestroyImmediate(&manager->gameObject());
    // Two seconds hold eight poll intervals, enough for a surviving loop to look again and stop
    // the melody, and for the one-shot to finish.
    Frames(120);
    ASSERT_TRUE(melody && upgrade);
    EXPECT_TRUE(melody->IsBusy()) << "a destroyed manager's loop does not stop its player";
    EXPECT_TRUE(melody->Source()->IsPlaying());
    EXPECT_FALSE(upgrade->IsBusy()) << "the one-shot's own check still frees it";
}

TEST_F(Failures, AConditionThatDestroysTheManagerEndsItsLoopAtOnce) {
    for (bool atTransform : {false, true}) {
        SCOPED_TRACE(atTransform ? "at a transform" : "continuous");
        SoundManager* manager = MakeManager(shipped);
        GameObject* anchor = scene.CreateObject("Anchor");
        int looks = 0;
        auto condition = [&, manager] {
            // The manager is destroyed while its own loop waits for the answer. The answer is
            // still true, so the loop can end only by noticing that its manager is gone.
            if (++looks == 2) scene.DestroyImmediate(&manager->gameObject());
            return true;
        };
        if (atTransform)
            SoundManager::PlaySomeSoundContinuousAtTransform.Raise(SoundType::BeastStep, condition, &anchor->transform());
        else
            SoundManager::PlaySomeSoundContinuous.Raise(SoundType::TrainRun, condition);
        Frames(60);
        // Sixty frames leave room for further looks, so exactly two means the loop never asked
        // again.
        EXPECT_EQ(looks, 2);
        EXPECT_EQ(audio.PlayingCount(), 0u);
        scene.DestroyImmediate(anchor);
    }
}

}  // namespace
}  // namespace hl::game::testing
