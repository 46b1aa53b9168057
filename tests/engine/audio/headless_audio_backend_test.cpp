// The headless backend: a clip sounds for its length of unscaled time counted in whole frames, a
// loop until it is stopped, and every play is recorded. Audio sources play through it and fall
// silent, never dangle, when it goes away.
#include "engine/audio/HeadlessAudioBackend.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "tests/support/Frame.h"

namespace hl {
namespace {

AudioClip Clip(const char* name, float length) {
    AudioClip clip;
    clip.name = name;
    clip.length = length;
    clip.fileName = std::string("audio/files/") + name + ".ogg";
    return clip;
}

// Frames stepped after the play until the source stops playing, at most `limit`.
int FramesUntilSilent(Scene& scene, const AudioSource& source, int limit = 10000) {
    int frames = 0;
    while (source.IsPlaying() && frames < limit) {
        scene.Step(kFrame);
        ++frames;
    }
    return frames;
}

struct AudioScene {
    explicit AudioScene(bool keepRecord = true) : audio(std::make_unique<HeadlessAudioBackend>(scene, keepRecord)) {
        GameObject* object = scene.CreateObject("Speaker");
        object->transform().SetPosition({3, 0, -1});
        source = object->AddComponent<AudioSource>();
        scene.Step(kFrame);  // a running game, not the very first frame
    }
    Scene scene;
    std::unique_ptr<HeadlessAudioBackend> audio;
    AudioSource* source = nullptr;
};

TEST(HeadlessAudioBackend, AClipSoundsForItsLengthInWholeFixedStepsWhateverTheTimeScale) {
    struct Case {
        float length;
        float timeScale;
        int frames;
    };
    // 0.5 s is exactly 30 steps: rounding in the summed steps must not add a 31st. A clip
    // shorter than one step still sounds in the frame it started.
    const Case cases[] = {{0.5f, 1.0f, 30}, {0.5f, 0.0f, 30}, {0.25f, 3.0f, 15}, {1.0f / 60.0f, 1.0f, 1}, {0.001f, 1.0f, 1}, {2.01f, 1.0f, 121}, {96.0f, 1.0f, 5760}};
    // A backend without a record (the game session's) keeps the same time.
    for (bool keepRecord : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "length " << c.length << ", time scale " << c.timeScale
                                              << (keepRecord ? ", recorded" : ", not recorded"));
            AudioScene s(keepRecord);
            AudioClip clip = Clip("tone", c.length);
            s.scene.SetTimeScale(c.timeScale);
            s.source->clip = &clip;
            s.source->Play();
            EXPECT_TRUE(s.source->IsPlaying());
            EXPECT_EQ(FramesUntilSilent(s.scene, *s.source), c.frames);
            EXPECT_EQ(s.audio->PlayingCount(), 0u);
            EXPECT_EQ(s.audio->Record().size(), keepRecord ? 1u : 0u);
        }
}

TEST(HeadlessAudioBackend, VoicesSoundingTogetherEndAndStopEachOnItsOwn) {
    for (bool keepRecord : {true, false}) {
        SCOPED_TRACE(keepRecord ? "recorded" : "not recorded");
        AudioScene s(keepRecord);
        HeadlessAudioBackend& audio = *s.audio;
        AudioClip shortClip = Clip("short", 0.1f), longClip = Clip("long", 1.0f), loopClip = Clip("loop", 0.2f);
        const AudioVoice a = audio.Play({&longClip, false, 1.0f, {}});
        const AudioVoice b = audio.Play({&shortClip, false, 1.0f, {}});
        const AudioVoice c = audio.Play({&loopClip, true, 1.0f, {}});
        const AudioVoice d = audio.Play({&longClip, false, 1.0f, {}});
        EXPECT_EQ(audio.PlayingCount(), 4u);
        audio.Stop(c);  // one in the middle of those sounding
        EXPECT_FALSE(audio.IsPlaying(c));
        EXPECT_TRUE(audio.IsPlaying(a) && audio.IsPlaying(b) && audio.IsPlaying(d));
        for (int i = 0; i < 12; ++i) s.scene.Step(kFrame);
        // The short one is over; a new play forgets it and must not disturb the others.
        const AudioVoice e = audio.Play({&shortClip, false, 1.0f, {}});
        EXPECT_FALSE(audio.IsPlaying(b));
        EXPECT_TRUE(audio.IsPlaying(a) && audio.IsPlaying(d) && audio.IsPlaying(e));
        audio.Stop(a);
        audio.Stop(b);  // already over: nothing happens
        audio.Stop(kNoVoice);
        EXPECT_EQ(audio.PlayingCount(), 2u);
        EXPECT_TRUE(audio.IsPlaying(d) && audio.IsPlaying(e));
        EXPECT_EQ(audio.Record().size(), keepRecord ? 5u : 0u);
    }
}

TEST(HeadlessAudioBackend, ALoopSoundsUntilStoppedAndTheRecordTellsWhatPlayedWhereAndWhen) {
    AudioScene s;
    AudioClip melody = Clip("melody", 0.5f);
    AudioClip click = Clip("click", 0.1f);
    s.source->clip = &melody;
    s.source->loop = true;
    s.source->volume = 1.5f;  // clamped
    s.source->Play();
    for (int i = 0; i < 600; ++i) s.scene.Step(kFrame);
    EXPECT_TRUE(s.source->IsPlaying()) << "ten seconds of a half-second loop";

    s.source->clip = &click;
    s.source->loop = false;
    s.source->volume = 0.25f;
    s.source->Play();  // ends the loop it was playing
    EXPECT_EQ(s.audio->PlayingCount(), 1u);

    const auto& record = s.audio->Record();
    ASSERT_EQ(record.size(), 2u);
    EXPECT_EQ(s.audio->PlayedNames(), (std::vector<std::string>{"melody", "click"}));
    EXPECT_TRUE(record[0].loop);
    EXPECT_FLOAT_EQ(record[0].volume, 1.0f);
    EXPECT_EQ(record[0].position, Vec3(3, 0, -1));
    ASSERT_TRUE(record[0].stoppedAt.has_value());
    EXPECT_NEAR(*record[0].stoppedAt - record[0].startedAt, 10.0, 1e-6);
    EXPECT_FALSE(record[1].loop);
    EXPECT_FLOAT_EQ(record[1].volume, 0.25f);
    EXPECT_NE(record[0].voice, record[1].voice);

    for (int i = 0; i < 6; ++i) s.scene.Step(kFrame);
    s.source->Stop();  // after the clip ended: not a stop of a sounding clip
    EXPECT_FALSE(s.audio->Record()[1].stoppedAt.has_value());
}

TEST(HeadlessAudioBackend, AnUnplayableFileThrowsAndLeavesTheSourceSilent) {
    AudioScene s;
    AudioClip clip = Clip("missing", 1.0f);
    s.audio->MarkUnplayable(clip.fileName);
    s.source->clip = &clip;
    try {
        s.source->Play();
        ADD_FAILURE() << "played a clip whose file cannot be opened";
    } catch (const AudioError& e) {
        EXPECT_NE(std::string(e.what()).find("audio/files/missing.ogg"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(s.source->IsPlaying());
    EXPECT_TRUE(s.audio->Record().empty());
}

TEST(AudioSource, StaysSilentWithoutClipBackendOrWhileDisabledAndStopsWhenDisabled) {
    AudioScene s;
    AudioClip clip = Clip("tone", 5.0f);
    s.source->Play();  // no clip
    EXPECT_FALSE(s.source->IsPlaying());

    s.source->clip = &clip;
    s.source->SetEnabled(false);
    s.source->Play();
    EXPECT_FALSE(s.source->IsPlaying());
    s.source->SetEnabled(true);

    s.source->Play();
    ASSERT_TRUE(s.source->IsPlaying());
    s.source->gameObject().SetActive(false);
    EXPECT_FALSE(s.source->IsPlaying());
    EXPECT_EQ(s.audio->PlayingCount(), 0u) << "hiding the object ends its sound";
    s.source->gameObject().SetActive(true);

    s.source->Play();
    s.audio.reset();  // the backend goes first, as when a session shuts down
    EXPECT_FALSE(s.source->IsPlaying());
    s.source->Play();
    s.source->Stop();
    EXPECT_FALSE(s.source->IsPlaying());
}

TEST(AudioSource, AVoiceOfAReplacedBackendIsNotTakenForOneOfTheNewBackend) {
    AudioScene s;
    AudioClip clip = Clip("tone", 5.0f);
    s.source->clip = &clip;
    s.source->Play();
    s.audio = std::make_unique<HeadlessAudioBackend>(s.scene);  // the new one issues the same first id
    GameObject* other = s.scene.CreateObject("Other");
    auto* second = other->AddComponent<AudioSource>();
    second->clip = &clip;
    second->Play();
    EXPECT_FALSE(s.source->IsPlaying());
    s.source->Stop();
    EXPECT_TRUE(second->IsPlaying()) << "stopping the old voice must not end the new one";
}

}  // namespace
}  // namespace hl
