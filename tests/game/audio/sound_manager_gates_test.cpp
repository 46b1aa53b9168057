// The two gates and the stop requests: the melody obeys the music gate, every other sound the
// sound gate; the stops free the players they name and leave the rest.
#include <gtest/gtest.h>

#include "tests/game/audio/sound_manager_fixture.h"

namespace hl::game::testing {
namespace {

using Gates = SoundManagerTest;

// Each row opens one gate and closes the other, so a sound that listened to the wrong gate would
// turn its result around. With the sound gate open and the music gate closed, a click plays and
// the melody does not.
TEST_F(Gates, TheMelodyObeysTheMusicGateAndEveryOtherSoundTheSoundGate) {
    struct Case {
        SoundType type;
        bool music;
        bool sounds;
        bool plays;
    };
    const Case cases[] = {
        {SoundType::MainMelody, true, false, true},
        {SoundType::MainMelody, false, true, false},
        {SoundType::ButtonClick, false, true, true},
        {SoundType::ButtonClick, true, false, false},
        {SoundType::TrainRun, false, true, true},
        {SoundType::TrainRun, true, false, false},
    };
    enum class Way {
        Once,
        AtPosition,
        Continuous,
        AtTransform
    };
    // One manager serves all 24 rounds, so each round must hand its player and its loop back
    // before the next one counts.
    SoundManager* manager = MakeManager(shipped);
    GameObject* anchor = scene.CreateObject("Anchor");
    for (const Case& c : cases) {
        for (Way way : {Way::Once, Way::AtPosition, Way::Continuous, Way::AtTransform}) {
            SCOPED_TRACE(::testing::Message() << "sound " << static_cast<int>(c.type) << ", music " << c.music
                                              << ", sounds " << c.sounds << ", way " << static_cast<int>(way));
            SoundManager::CanPlayMusic = c.music;
            SoundManager::CanPlaySounds = c.sounds;
            audio.ClearRecord();
            auto always = [] { return true; };
            switch (way) {
                case Way::Once: SoundManager::PlaySomeSoundOnce.Raise(c.type); break;
                case Way::AtPosition: SoundManager::PlaySomeSoundOnceAtPosition.Raise(c.type, Vec3(1, 2, 3)); break;
                case Way::Continuous: SoundManager::PlaySomeSoundContinuous.Raise(c.type, always); break;
                case Way::AtTransform:
                    SoundManager::PlaySomeSoundContinuousAtTransform.Raise(c.type, always, &anchor->transform());
                    break;
            }
            EXPECT_EQ(audio.Record().size(), c.plays ? 1u : 0u);
            EXPECT_EQ(Busy(*manager), c.plays ? 1 : 0);
            SoundManager::StopAllSoundNow.Raise();
            // The gates open again before the frames run, so the loops end because their players
            // were stopped and not because a gate is closed.
            OpenGates();
            Frames(15);  // let the loops see their stopped players and end
        }
    }
    // A closed gate is a normal refusal and must not be logged as an error.
    EXPECT_TRUE(ProblemLines().empty());
}

TEST_F(Gates, StopRequestsFreeThePlayersTheyNameAndOnlyThose) {
    SoundManager* manager = MakeManager(shipped);
    auto always = [] { return true; };
    // Fills players 0 to 3 in this order: melody, TrainRun, Win, Win. The checks by index below
    // rely on that order and on an empty pool at the start.
    auto start = [&] {
        SoundManager::PlaySomeSoundContinuous.Raise(SoundType::MainMelody, always);
        SoundManager::PlaySomeSoundOnce.Raise(SoundType::TrainRun);
        SoundManager::PlaySomeSoundOnce.Raise(SoundType::Win);
        SoundManager::PlaySomeSoundOnce.Raise(SoundType::Win);
    };
    using S = SoundType;
    start();
    SoundManager::StopAllSoundWithoutMelodyNow.Raise();
    // The default pool has ten players, so the expected list has ten places with only the first
    // one taken.
    std::vector<SoundType> melodyOnly(10, S::None);
    melodyOnly[0] = S::MainMelody;
    EXPECT_EQ(Types(*manager), melodyOnly);
    EXPECT_TRUE(Player(*manager, 0)->Source()->IsPlaying());
    EXPECT_EQ(audio.PlayingCount(), 1u);

    SoundManager::StopAllSoundNow.Raise();
    // The loop of the first melody lives on after the stop; one interval lets it end before the
    // same four sounds start again.
    Frames(15);
    start();
    SoundManager::StopSomeSoundNow.Raise(SoundType::Win);
    EXPECT_EQ(Types(*manager)[0], S::MainMelody);
    EXPECT_EQ(Types(*manager)[1], S::TrainRun);
    // One request frees both players with Win, which leaves two of the four busy.
    EXPECT_EQ(Busy(*manager), 2);

    SoundManager::StopAllSoundNow.Raise();
    EXPECT_EQ(Busy(*manager), 0);
    EXPECT_EQ(audio.PlayingCount(), 0u);
}

TEST_F(Gates, ADisabledManagerHearsNothingAndAnEnabledOneAgainHearsEverything) {
    SoundManager* manager = MakeManager(shipped);
    // Disabling takes the subscriptions away, so requests raised meanwhile are lost and not kept
    // for later.
    manager->SetEnabled(false);
    SoundManager::PlaySomeSoundOnce.Raise(SoundType::ButtonClick);
    SoundManager::PlaySomeSoundContinuous.Raise(SoundType::MainMelody, [] { return true; });
    EXPECT_TRUE(audio.Record().empty());
    EXPECT_FALSE(SoundManager::StopAllSoundNow.HasSubscribers());
    manager->SetEnabled(true);
    SoundManager::PlaySomeSoundOnce.Raise(SoundType::ButtonClick);
    SoundManager::PlaySomeSoundContinuous.Raise(SoundType::MainMelody, [] { return true; });
    // Among the sounds started after enabling, this stop frees the click and spares the melody.
    SoundManager::StopAllSoundWithoutMelodyNow.Raise();
    // Two plays and not four: neither request made while the manager was disabled is caught up on.
    EXPECT_EQ(audio.Record().size(), 2u);
    EXPECT_EQ(Busy(*manager), 1);
}

}  // namespace
}  // namespace hl::game::testing
