// The pool: players made from the template when the manager is created, the first free one taken
// per request, one more made only when all are busy, and a one-shot's player given back once its
// clip has played out.
#include <gtest/gtest.h>

#include <set>

#include "tests/game/audio/sound_manager_fixture.h"

namespace hl::game::testing {
namespace {

using Pool = SoundManagerTest;

// Follows players through the pool: made under their parent, taken by a request, given back after
// their clip, and taken again. The tests choose clip lengths and pool sizes so that the state at a
// given frame is known, with players looking at their clip every 15 frames. FreeSource() tells
// which player the latest request was given, and that player may well be busy by the time it is
// asked. Pool order, child order and order of creation are the same, so indices can stand for
// players.
TEST_F(Pool, TheDefaultPlayersAreMadeFreeUnderTheParentInOrder) {
    SoundManager* manager = MakeManager(shipped);
    ASSERT_EQ(manager->AudioSourceObjects().size(), 10u);
    Transform* parent = manager->audioParent.Get();
    for (std::size_t i = 0; i < 10; ++i) {
        AudioSourceObject* player = Player(*manager, i);
        EXPECT_EQ(player->transform().Parent(), parent);
        EXPECT_EQ(parent->Child(i), &player->transform()) << "creation order";
        EXPECT_FALSE(player->IsBusy());
        EXPECT_EQ(player->SourceSoundType(), SoundType::None);
        EXPECT_NE(player->Source(), nullptr);
    }
}

TEST_F(Pool, ElevenOneShotsAtOnceGrowThePoolToElevenWhereItStaysOnceTheyAreFreeAgain) {
    SoundManager* manager = MakeManager(shipped);
    // Ten requests use up the default players; the eleventh finds none free and has one made.
    for (int i = 0; i < 11; ++i) SoundManager::PlaySomeSoundOnce.Raise(SoundType::Axe);
    EXPECT_EQ(manager->AudioSourceObjects().size(), 11u);
    EXPECT_EQ(Busy(*manager), 11);
    // Despite its name, this is the player the last request took: all eleven are busy here, and
    // index 10 is the one just added.
    EXPECT_EQ(manager->FreeSource(), Player(*manager, 10));
    EXPECT_EQ(audio.PlayingCount(), 11u);

    Frames(60);  // axe strokes are well under a second
    EXPECT_EQ(Busy(*manager), 0);
    // The same load again with eleven free players, so no twelfth may appear.
    for (int i = 0; i < 11; ++i) SoundManager::PlaySomeSoundOnce.Raise(SoundType::Pick);
    EXPECT_EQ(manager->AudioSourceObjects().size(), 11u) << "the pool never grows while a player is free";
    Frames(60);
    EXPECT_EQ(manager->AudioSourceObjects().size(), 11u) << "nor shrinks";
}

TEST_F(Pool, ARequestTakesTheFirstFreePlayerInCreationOrder) {
    // The lengths put the two sounds on either side of the look at 0.25 s: the short clip is over
    // by then, the long one is still playing.
    const AudioClip* shortClip = Clip("short", 0.1f);
    const AudioClip* longClip = Clip("long", 3.0f);
    SoundManager* manager = MakeManager(Catalogue({{SoundType::Knife, 1.0f, {shortClip}}, {SoundType::Win, 1.0f, {longClip}}}), 4);
    // The three requests take players 0, 1 and 2; the fourth stays unused and shows that a freed
    // player is preferred to a later one.
    SoundManager::PlaySomeSoundOnce.Raise(SoundType::Knife);
    SoundManager::PlaySomeSoundOnce.Raise(SoundType::Win);
    SoundManager::PlaySomeSoundOnce.Raise(SoundType::Knife);
    Frames(15);  // the knife clips are over and looked at again
    using S = SoundType;
    EXPECT_EQ(Types(*manager), (std::vector<SoundType>{S::None, S::Win, S::None, S::None}));
    SoundManager::PlaySomeSoundOnce.Raise(SoundType::Knife);
    EXPECT_EQ(manager->FreeSource(), Player(*manager, 0));
    SoundManager::PlaySomeSoundOnce.Raise(SoundType::Knife);
    // Player 0 is taken again and player 1 still plays Win, so the search goes on to 2 and does
    // not reach 3.
    EXPECT_EQ(manager->FreeSource(), Player(*manager, 2)) << "the busy second player is passed over";
}

TEST_F(Pool, AOneShotFreesItsPlayerAtTheFirstLookAfterItsClipEnded) {
    // The clip lasts 0.1 s; the player looks at once and then every 250 ms (15 frames).
    SoundManager* manager = MakeManager(Catalogue({{SoundType::Knife, 0.4f, {Clip("knife", 0.1f)}}}), 2);
    // The first look comes at once, while the clip is playing, so the next chance to free the
    // player is 15 frames away.
    SoundManager::PlaySomeSoundOnce.Raise(SoundType::Knife);
    AudioSourceObject* player = Player(*manager, 0);
    ASSERT_TRUE(player->IsBusy());
    EXPECT_EQ(player->SourceSoundType(), SoundType::Knife);
    ASSERT_EQ(audio.Record().size(), 1u);
    EXPECT_FLOAT_EQ(audio.Record()[0].volume, 0.4f) << "the entry's volume";
    // 14 frames are about 233 ms. The clip has been over since about frame 6, yet the player stays
    // taken until it is looked at.
    Frames(14);
    EXPECT_FALSE(player->Source()->IsPlaying());
    EXPECT_TRUE(player->IsBusy()) << "not looked at again yet";
    Frames(1);
    EXPECT_FALSE(player->IsBusy());
    // Freeing also resets the type, so a search by sound type does not find a player that has
    // finished.
    EXPECT_EQ(player->SourceSoundType(), SoundType::None);
}

TEST_F(Pool, APlayerWhoseClipNeverStartedIsFreeAtOnce) {
    SoundManager* manager = MakeManager(shipped, 1);
    // Without the service the player's source cannot start, so its first look already finds
    // nothing playing and frees it, with no frame stepped.
    scene.SetService<AudioBackend>(nullptr);  // nothing to play through
    SoundManager::PlaySomeSoundOnce.Raise(SoundType::ButtonClick);
    EXPECT_EQ(Busy(*manager), 0);
    // The request did go to player 0, which is free again; it was not turned away beforehand.
    EXPECT_EQ(manager->FreeSource(), Player(*manager, 0));
    EXPECT_TRUE(ProblemLines().empty()) << "silence is not a failure";
}

TEST_F(Pool, AOneShotPlaysAtTheManagerOrAtTheGivenPositionAndPicksItsClipAtRandom) {
    const AudioClip* a = Clip("a", 0.2f);
    const AudioClip* b = Clip("b", 0.2f);
    const AudioClip* c = Clip("c", 0.2f);
    // With a single player, each play below depends on the previous one having given it back.
    SoundManager* manager = MakeManager(Catalogue({{SoundType::Hammer, 1.0f, {a, b, c}}}), 1);
    SoundManager::PlaySomeSoundOnce.Raise(SoundType::Hammer);
    // The height of 5 is where MakeManager() places the "Sound" object, so a request without a
    // position plays at the manager.
    EXPECT_EQ(audio.Record().back().position, Vec3(0, 5, 0));
    // A clip of 0.2 s lasts 12 frames, so the look at frame 15 finds it ended and frees the
    // player.
    Frames(15);
    SoundManager::PlaySomeSoundOnceAtPosition.Raise(SoundType::Hammer, Vec3(7, 0, -3));
    EXPECT_EQ(audio.Record().back().position, Vec3(7, 0, -3));
    EXPECT_EQ(Player(*manager, 0)->transform().Position(), Vec3(7, 0, -3));

    std::set<std::string> heard;
    // If the three clips are equally likely, 60 picks miss a given one with a chance of (2/3)^60,
    // about 3 in 100 billion, so the random choice does not make the test unsteady.
    for (int i = 0; i < 60; ++i) {
        // Stepping comes first because the player is still busy with the request before; without
        // the wait the pool would grow.
        Frames(15);
        SoundManager::PlaySomeSoundOnce.Raise(SoundType::Hammer);
        heard.insert(audio.Record().back().clipName);
    }
    EXPECT_EQ(heard, (std::set<std::string>{"a", "b", "c"}));
    // After 62 plays there is still one player, so it was free again in time for each request.
    EXPECT_EQ(manager->AudioSourceObjects().size(), 1u);
}

}  // namespace
}  // namespace hl::game::testing
