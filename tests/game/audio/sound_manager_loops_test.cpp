// Looping sounds: one copy of a continuous sound, ended (and its player freed) within one poll
// interval of its condition turning false or its gate closing; loops at a transform follow it and
// end with it; a loop never ends a sound that is not its own.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/game/audio/sound_manager_fixture.h"

namespace hl::game::testing {
namespace {

using Loops = SoundManagerTest;

TEST_F(Loops, AContinuousSoundLoopsWhileItsConditionHoldsAndFreesItsPlayerWithinOneInterval) {
    SoundManager* manager = MakeManager(shipped);
    bool wanted = true;
    // The condition reads the local by reference, so the test ends the sound just by changing the
    // variable.
    SoundManager::PlaySomeSoundContinuous.Raise(SoundType::TrainRun, [&] { return wanted; });
    AudioSourceObject* player = Player(*manager, 0);
    ASSERT_TRUE(player->IsBusy());
    EXPECT_TRUE(audio.Record().back().loop);
    Frames(60 * 20);  // far past the clip's own length
    EXPECT_TRUE(player->Source()->IsPlaying());

    wanted = false;
    // The flag may change right after a look, so a full interval is the longest the sound can
    // outlast it.
    Frames(15);  // 250 ms
    EXPECT_FALSE(player->IsBusy());
    EXPECT_EQ(audio.PlayingCount(), 0u);
    EXPECT_EQ(manager->RunningLoops(), 0u);
}

// Two requests come back to back and a third after two poll intervals, so the copy check is tried
// both on a fresh loop and on one already polling. A dropped request must start neither a player
// nor a second loop.
TEST_F(Loops, ASecondRequestForAPlayingMelodyDoesNothing) {
    SoundManager* manager = MakeManager(shipped);
    auto always = [] { return true; };
    SoundManager::PlaySomeSoundContinuous.Raise(SoundType::MainMelody, always);
    SoundManager::PlaySomeSoundContinuous.Raise(SoundType::MainMelody, always);
    Frames(30);
    SoundManager::PlaySomeSoundContinuous.Raise(SoundType::MainMelody, always);
    EXPECT_EQ(Busy(*manager), 1);
    EXPECT_EQ(audio.Record().size(), 1u);
    EXPECT_EQ(manager->RunningLoops(), 1u);
}

TEST_F(Loops, ClosingAGateEndsItsLoopsWithinOneIntervalAndOpeningItAgainBringsNothingBack) {
    SoundManager* manager = MakeManager(shipped);
    auto always = [] { return true; };
    SoundManager::PlaySomeSoundContinuous.Raise(SoundType::MainMelody, always);
    SoundManager::PlaySomeSoundContinuous.Raise(SoundType::TrainRun, always);

    SoundManager::CanPlayMusic = false;  // the loops look next 250 ms (15 frames) after they began
    // Fourteen frames are about 233 ms, just short of the 250 ms at which the loops look again.
    Frames(14);
    EXPECT_TRUE(manager->CheckSource(SoundType::MainMelody)) << "not looked at again yet";
    Frames(1);
    EXPECT_FALSE(manager->CheckSource(SoundType::MainMelody));
    EXPECT_TRUE(manager->CheckSource(SoundType::TrainRun)) << "the music gate leaves other sounds alone";

    SoundManager::CanPlayMusic = true;
    // Four intervals pass with the gate open; the loop was ended by the closed gate, not paused,
    // so nothing restarts the melody.
    Frames(60);
    EXPECT_FALSE(manager->CheckSource(SoundType::MainMelody));
    SoundManager::PlaySomeSoundContinuous.Raise(SoundType::MainMelody, always);  // the caller asks again
    EXPECT_TRUE(manager->CheckSource(SoundType::MainMelody));

    SoundManager::CanPlaySounds = false;
    // The new melody and TrainRun both get a look in this interval, and only TrainRun obeys the
    // gate that was closed.
    Frames(15);
    EXPECT_FALSE(manager->CheckSource(SoundType::TrainRun));
    EXPECT_TRUE(manager->CheckSource(SoundType::MainMelody)) << "the melody obeys only the music gate";
}

TEST_F(Loops, ALoopAtATransformFollowsItEndsWithItAndRunsOncePerTransform) {
    SoundManager* manager = MakeManager(shipped);
    GameObject* cart = scene.CreateObject("Cart");
    GameObject* beast = scene.CreateObject("Beast");
    cart->transform().SetPosition({1, 0, 1});
    beast->transform().SetPosition({-4, 0, 9});
    auto always = [] { return true; };
    // The same sound is asked for at two transforms, and each request gets a player of its own.
    SoundManager::PlaySomeSoundContinuousAtTransform.Raise(SoundType::BeastStep, always, &cart->transform());
    SoundManager::PlaySomeSoundContinuousAtTransform.Raise(SoundType::BeastStep, always, &beast->transform());
    AudioSourceObject* cartPlayer = Player(*manager, 0);
    AudioSourceObject* beastPlayer = Player(*manager, 1);
    EXPECT_EQ(Busy(*manager), 2) << "no copy check at a transform";
    EXPECT_EQ(audio.Record()[0].position, Vec3(1, 0, 1)) << "placed before it starts";

    cart->transform().SetPosition({2, 0, 3});
    // One interval gives the loop a look at which it can carry its player to the cart's new place.
    Frames(15);
    EXPECT_EQ(cartPlayer->transform().Position(), Vec3(2, 0, 3));

    // The condition still holds, so only the loss of the transform can end this loop; the one at
    // the beast must not notice.
    scene.Destroy(cart);
    Frames(15);
    EXPECT_FALSE(cartPlayer->IsBusy()) << "its transform is gone";
    EXPECT_TRUE(beastPlayer->IsBusy());
    EXPECT_EQ(manager->RunningLoops(), 1u);
}

TEST_F(Loops, ALoopThatLostItsPlayerToAStopRequestLeavesTheNextSoundOnThatPlayerAlone) {
    // The roar lasts a minute, far longer than the test runs, so if it falls silent something has
    // stopped it.
    const AudioClip* hum = Clip("hum", 2.0f);
    const AudioClip* roar = Clip("roar", 60.0f);
    // A pool of one forces the next sound onto the very player the old loop was using.
    SoundManager* manager = MakeManager(Catalogue({{SoundType::TrainRun, 1.0f, {hum}}, {SoundType::Win, 1.0f, {roar}}}), 1);
    bool wanted = true;
    SoundManager::PlaySomeSoundContinuous.Raise(SoundType::TrainRun, [&] { return wanted; });
    SoundManager::StopSomeSoundNow.Raise(SoundType::TrainRun);
    EXPECT_EQ(manager->RunningLoops(), 1u) << "a stop request does not end the loop";
    SoundManager::PlaySomeSoundOnce.Raise(SoundType::Win);  // takes the only, now free, player
    ASSERT_EQ(manager->AudioSourceObjects().size(), 1u);

    // Now the old loop has a reason to end its sound. It must see that the player has passed to
    // Win and finish without touching it.
    wanted = false;
    Frames(15);
    EXPECT_EQ(manager->RunningLoops(), 0u);
    EXPECT_EQ(Player(*manager, 0)->SourceSoundType(), SoundType::Win);
    EXPECT_TRUE(Player(*manager, 0)->Source()->IsPlaying());
}

TEST_F(Loops, AThrowingConditionIsReportedOnceAndItsSoundEnds) {
    SoundManager* manager = MakeManager(shipped);
    int looks = 0;
    SoundManager::PlaySomeSoundContinuous.Raise(SoundType::TrainRun, [&] {
        // The first look comes with the request, the second after 15 frames and the third after
        // 30, so the throw happens while the scene is stepping. It must become a log line and not
        // escape from the step.
        if (++looks == 3) throw std::runtime_error("the cart is gone");
        return true;
    });
    // The second half of these frames would allow more looks, so a loop that went on after the
    // throw would show up below.
    Frames(60);
    EXPECT_EQ(ProblemLines(), (std::vector<std::string>{"[audio] error: Problem with SoundManager - the cart is gone"}));
    EXPECT_EQ(Busy(*manager), 0);
    EXPECT_EQ(manager->RunningLoops(), 0u);
}

TEST_F(Loops, AZeroIntervalFromTheDataStillWaitsAFramePerLook) {
    SoundManager* manager = MakeManager(shipped);
    manager->dellayToCheskSoundMs = 0;
    int looks = 0;
    // The limit of 1000 lets a loop that never waits come to an end, so the test fails instead of
    // hanging.
    SoundManager::PlaySomeSoundContinuous.Raise(SoundType::TrainRun, [&] { return ++looks < 1000; });
    EXPECT_EQ(looks, 1) << "the request returned instead of looking again and again";
    Frames(3);
    // One look with the request and one in each of three frames make four.
    EXPECT_EQ(looks, 4);
}

}  // namespace
}  // namespace hl::game::testing
