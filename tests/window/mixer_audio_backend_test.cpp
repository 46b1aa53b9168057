// The mixer backend under SDL's dummy driver, which plays in real time without a device: a clip
// played once ends after about its length, a loop until it is stopped; voices take channels of
// their own and the channels grow; ids are never reused; volume, panning, pause and the music
// stream reach the mixer; a clip file is loaded once; and without a device there is one log line
// and no backend. Short clips only: the dummy driver takes as long as a real one.
#include "app/sdl/MixerAudioBackend.h"
#include "app/sdl/PendingMixerAudio.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/sdl/ClipFolders.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioKinds.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace hl::sdl {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // Only the pointer to the name is kept, so the name must outlive the object; the tests pass
    // string literals. Declare it before anything that opens audio, as SDL reads the driver's name
    // from the environment when the subsystem starts.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before setenv runs, because the pointer from getenv may no
        // longer hold it once the variable changes.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        // An empty old_ means there is nothing to put back, so the variable is removed instead of
        // being left set to an empty string.
        if (old_.empty()) unsetenv(name_);
        else setenv(name_, old_.c_str(), 1);
    }

private:
    const char* name_;
    std::string old_;
};

// The installed sink captures this object's address, so the object has to stay where it is until
// its destructor puts the previous sink back. Each line is copied into a string, since a
// string_view does not own its text.
class LogCapture {
public:
    LogCapture() : previous_(log::SetSink([this](std::string_view line) { lines.emplace_back(line); })) {}
    ~LogCapture() { log::SetSink(previous_); }
    // Declared before previous_, whose initializer installs the sink: members are built in order
    // of declaration, so the vector already exists when the first line can arrive.
    std::vector<std::string> lines;

private:
    log::Sink previous_;
};

// Waits until the voice ends or `limit` passes; answers how long it took.
double SecondsUntilEnded(const MixerAudioBackend& audio, AudioVoice voice, std::chrono::milliseconds limit = 2000ms) {
    auto start = Clock::now();
    while (audio.IsPlaying(voice) && Clock::now() - start < limit) std::this_thread::sleep_for(2ms);
    // A voice still playing at the limit gives back about the limit, 2 s by default. That fails a
    // caller's bound of 0.5 s instead of hanging the test.
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Each test gets its own scene with a mixer opened on it. Clips come from the asset database by
// name and are played through the Play helper, so a test deals only in voice ids and asks the
// backend, or SDL_mixer itself, what became of them.
class MixerAudio : public ::testing::Test {
protected:
    void SetUp() override {
        // The kinds are registered before the database is built on them, so that Clip can load
        // audio clips.
        RegisterAudioKinds(assetKinds, componentKinds);
        clips = std::make_unique<AssetDatabase>(HEARTHLINE_SOURCE_DATA_DIR, assetKinds, componentKinds);
        audio = OpenMixerAudio(scene, {ClipFolders(HEARTHLINE_SOURCE_DATA_DIR)});
        // A fatal failure in SetUp keeps the test's body from running, so the tests can use audio
        // without checking it for null.
        ASSERT_NE(audio, nullptr) << "the dummy driver opens everywhere";
    }
    // The backend goes while the scene it has registered with is still alive. A test may have
    // reset it already; a second reset does nothing.
    void TearDown() override { audio.reset(); }

    // The name is the asset's file name without folder or ending: "knife" loads
    // audio/clips/knife.json.
    const AudioClip* Clip(const std::string& name) { return clips->Load<AudioClip>("audio/clips/" + name + ".json"); }
    AudioVoice Play(const std::string& name, bool loop = false, float volume = 1.0f, Vec3 at = {0, 0, 0}) {
        AudioPlayRequest request;
        request.clip = Clip(name);
        request.loop = loop;
        request.volume = volume;
        request.position = at;
        return audio->Play(request);
    }

    // The order of the members matters: they are destroyed from the last to the first, so the
    // backend goes before the scene and the clips, and the database before the kinds it was built
    // with.
    AssetKinds assetKinds;
    ComponentKinds componentKinds;
    std::unique_ptr<AssetDatabase> clips;
    Scene scene;
    std::unique_ptr<MixerAudioBackend> audio;
};

TEST_F(MixerAudio, OffersItselfAsTheScenesBackendWhileItLives) {
    EXPECT_EQ(scene.GetService<AudioBackend>(), audio.get());
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    // Closed here instead of in TearDown, so that the test can see the service withdrawn and the
    // subsystem shut down.
    audio.reset();
    EXPECT_EQ(scene.GetService<AudioBackend>(), nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the audio subsystem closes with the backend";
}

TEST_F(MixerAudio, AClipPlayedOnceEndsAfterAboutItsLength) {
    AudioVoice click = Play("button_click");  // 0.12 s
    ASSERT_NE(click, kNoVoice);
    EXPECT_TRUE(audio->IsPlaying(click));
    // The lower bound follows from the clip's length: 0.12 s less one pass of 0.023 s is 0.097 s,
    // just over 0.09.
    double took = SecondsUntilEnded(*audio, click);
    EXPECT_FALSE(audio->IsPlaying(click));
    // One mixing pass (23 ms) either way, and some slack for a busy machine.
    EXPECT_GT(took, 0.09);
    EXPECT_LT(took, 0.5);
}

TEST_F(MixerAudio, ALoopPlaysUntilStopped) {
    AudioVoice loop = Play("knife", true);  // 0.3 s
    // More than twice the clip's 0.3 s, so a clip played only once would have ended by now.
    std::this_thread::sleep_for(700ms);
    EXPECT_TRUE(audio->IsPlaying(loop));
    // Kept before the stop, so that the mixer can still be asked about this channel once the voice
    // is over.
    int channel = audio->ChannelOf(loop);
    EXPECT_EQ(Mix_Playing(channel), 1);
    audio->Stop(loop);
    EXPECT_FALSE(audio->IsPlaying(loop));
    EXPECT_EQ(Mix_Playing(channel), 0);
    audio->Stop(loop);  // again, and of nothing: no effect
    audio->Stop(kNoVoice);
    audio->Stop(123456);
}

TEST_F(MixerAudio, VoicesAtOnceTakeChannelsOfTheirOwnAndTheChannelsGrow) {
    int first = audio->ChannelCount();
    std::vector<AudioVoice> voices;
    std::set<int> channels;
    // More voices than twice the channels at the start: 8 channels would give 21 voices. They are
    // loops, so none ends during the test and none is merged with an earlier one as a repeated
    // one-shot would be.
    for (int i = 0; i < first * 2 + 5; ++i) {
        voices.push_back(Play(i % 2 ? "axe_1" : "axe_2", true));
        ASSERT_NE(voices.back(), kNoVoice);
        channels.insert(audio->ChannelOf(voices.back()));
    }
    EXPECT_EQ(channels.size(), voices.size());
    // ChannelOf answers -1 for a voice that has no channel.
    EXPECT_FALSE(channels.count(-1));
    EXPECT_GE(audio->ChannelCount(), static_cast<int>(voices.size()));
    // Called with -1, Mix_AllocateChannels changes nothing and answers how many channels the mixer
    // has, which must agree with the backend's own count.
    EXPECT_EQ(Mix_AllocateChannels(-1), audio->ChannelCount());
    EXPECT_EQ(std::set<AudioVoice>(voices.begin(), voices.end()).size(), voices.size());
    EXPECT_EQ(audio->LoadedFileCount(), 2u) << "each file is loaded once and shared";
    for (AudioVoice v : voices) EXPECT_TRUE(audio->IsPlaying(v));
    for (AudioVoice v : voices) audio->Stop(v);
    for (AudioVoice v : voices) EXPECT_FALSE(audio->IsPlaying(v));
}

TEST_F(MixerAudio, MergesARepeatedOneShotWithinTheWindowIntoOneVoice) {
    AudioVoice first = Play("button_click", false, 0.3f);
    AudioVoice again = Play("button_click", false, 0.6f);
    AudioVoice other = Play("axe_1", false, 0.3f);
    EXPECT_EQ(again, first) << "one click, not two copies stacked";
    // 0.6 of the mixer's full volume of 128 is 76.8, rounded to 77; the first request's 0.3 would
    // have given 38. A volume of -1 only reads the current one.
    EXPECT_EQ(Mix_Volume(audio->ChannelOf(first), -1), 77) << "at the louder request's volume";
    EXPECT_NE(other, first) << "another clip is another voice";
    std::this_thread::sleep_for(kMergeWindow + 20ms);
    AudioVoice later = Play("button_click", false, 0.3f);
    EXPECT_NE(later, first) << "outside the window it is a new sound";
    EXPECT_NE(audio->ChannelOf(later), -1);
}

TEST_F(MixerAudio, AnOldIdStaysEndedWhenItsChannelPlaysSomethingElse) {
    // The first half frees a channel by Stop, the second by letting a sound play out. In both, the
    // old id must not reach the voice that has the channel next.
    AudioVoice stopped = Play("axe_1", true);
    int channel = audio->ChannelOf(stopped);
    audio->Stop(stopped);
    AudioVoice next = Play("pick_1", true);
    EXPECT_EQ(audio->ChannelOf(next), channel) << "the freed channel is taken again";
    EXPECT_NE(next, stopped);
    EXPECT_FALSE(audio->IsPlaying(stopped));
    audio->Stop(stopped);
    EXPECT_TRUE(audio->IsPlaying(next)) << "stopping an old id leaves the new voice alone";

    // The loop in next still holds its channel, so this click gets another one. That channel is
    // noted now, before the click ends.
    AudioVoice once = Play("button_click");
    int onceChannel = audio->ChannelOf(once);
    SecondsUntilEnded(*audio, once);
    AudioVoice after = Play("hammer_1", true);
    EXPECT_EQ(audio->ChannelOf(after), onceChannel) << "a channel whose sound played out is free";
    EXPECT_FALSE(audio->IsPlaying(once));
    audio->Stop(once);
    EXPECT_TRUE(audio->IsPlaying(after));
}

TEST_F(MixerAudio, SetsTheVolumeAndPlacesSpatialSoundsAroundTheListener) {
    AudioVoice click = Play("button_click", true, 0.5f, {40, 0, 0});  // not spatial: where it is does not matter
    EXPECT_EQ(Mix_Volume(audio->ChannelOf(click), -1), 64);
    EXPECT_FLOAT_EQ(audio->PlacementOf(click).left, 1.0f);
    EXPECT_FLOAT_EQ(audio->PlacementOf(click).right, 1.0f);

    // The expected values, worked out: at x = 24 the volume is 12 / 24 = 0.5, and the pan is held
    // at its widest, leaving 0.3 in the left ear. At x = -10 the pan is half the widest, so the
    // right ear keeps 1 - 0.7 * 10 / 20 = 0.65. At z = -48 the volume is 12 / 48 = 0.25 with
    // nothing to either side.
    struct Case {
        Vec3 at;
        float volume, left, right;
    };
    // Full volume within 12 units, then 12 / distance; the widest pan (20 units aside) keeps 0.3 in
    // the far ear.
    const Case cases[] = {
        {{0, 0, 0}, 1.0f, 1.0f, 1.0f},
        {{0, 5, 10}, 1.0f, 1.0f, 1.0f},  // height does not count
        {{24, 0, 0}, 0.5f, 0.3f, 1.0f},
        {{-10, 0, 0}, 1.0f, 1.0f, 0.65f},
        {{0, 0, -48}, 0.25f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.z);
        AudioVoice axe = Play("axe_1", true, 1.0f, c.at);
        MixerAudioBackend::Placement p = audio->PlacementOf(axe);
        EXPECT_NEAR(p.volume, c.volume, 1e-3);
        EXPECT_NEAR(p.left, c.left, 1e-3);
        EXPECT_NEAR(p.right, c.right, 1e-3);
        // The channel's volume carries the distance alone, without the pan: 0.25 gives 32 of 128.
        EXPECT_EQ(Mix_Volume(audio->ChannelOf(axe), -1), static_cast<int>(std::lround(c.volume * MIX_MAX_VOLUME)));
        audio->Stop(axe);
    }

    // The listener moves (and turns) while a voice plays: the voice follows.
    AudioVoice step = Play("beast_step_1", true, 1.0f, {24, 0, 0});
    // The listener now stands on the voice, so the distance is 0 and both ears are full. The voice
    // is not played again; only its placement is read anew.
    audio->SetListener({24, 0, 0});
    EXPECT_NEAR(audio->PlacementOf(step).volume, 1.0f, 1e-3);
    EXPECT_NEAR(audio->PlacementOf(step).left, 1.0f, 1e-3);
    // The second vector acts as the listener's right-hand side. The voice's offset of (24, 0, 0)
    // has no part along (0, 0, -1), so neither ear is turned down, while the distance still halves
    // the volume.
    audio->SetListener({0, 0, 0}, {0, 0, -1});  // turned: +x is now straight ahead, 24 units off
    EXPECT_NEAR(audio->PlacementOf(step).volume, 0.5f, 1e-3);
    EXPECT_NEAR(audio->PlacementOf(step).left, 1.0f, 1e-3);
    EXPECT_NEAR(audio->PlacementOf(step).right, 1.0f, 1e-3);
}

TEST_F(MixerAudio, StreamsTheMainMelodyAndStopsIt) {
    AudioVoice melody = Play("main_melody", true, 0.45f);
    ASSERT_NE(melody, kNoVoice);
    EXPECT_TRUE(audio->IsMusic(melody));
    EXPECT_EQ(audio->ChannelOf(melody), -1) << "music is not a sound-effect channel";
    EXPECT_TRUE(audio->IsPlaying(melody));
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    // 0.45 of 128 is 57.6, and the headroom brings that down by about half to 29.
    EXPECT_EQ(Mix_VolumeMusic(-1), 29) << "0.45 of full volume, under the master bus's headroom";
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(audio->IsPlaying(melody));

    // SDL_mixer plays one music stream at a time, so the same melody started again ends the first
    // voice and gets a new id. Stopping the old id afterwards must leave the new stream running.
    AudioVoice again = Play("main_melody", true, 0.45f);
    EXPECT_NE(again, melody);
    EXPECT_FALSE(audio->IsPlaying(melody)) << "a second stream replaces the first";
    EXPECT_TRUE(audio->IsPlaying(again));
    audio->Stop(melody);
    EXPECT_TRUE(audio->IsPlaying(again));
    audio->Stop(again);
    EXPECT_FALSE(audio->IsPlaying(again));
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(audio->LoadedFileCount(), 1u);
}

TEST_F(MixerAudio, PauseHoldsTheVoicesUntilResumed) {
    AudioVoice click = Play("button_click");
    audio->Pause(true);
    // More than twice the click's 0.12 s, so the voice could not still be playing if the pause had
    // not held it.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(audio->IsPlaying(click)) << "a paused clip has not played out";
    audio->Pause(false);
    EXPECT_LT(SecondsUntilEnded(*audio, click), 0.5);
    EXPECT_FALSE(audio->IsPlaying(click));
}

TEST_F(MixerAudio, AClipWithoutItsFileThrowsNamingTheClipAndTheFile) {
    // Built by hand instead of loaded, so that it can name a file that does not exist.
    AudioClip missing;
    missing.name = "gone";
    missing.length = 0.5f;
    missing.fileName = "audio/files/gone.ogg";
    AudioPlayRequest request;
    request.clip = &missing;
    try {
        audio->Play(request);
        // Reached only when Play returns without throwing; without it the test would pass in that
        // case.
        ADD_FAILURE() << "played";
    } catch (const AudioError& e) {
        EXPECT_NE(std::string(e.what()).find("\"gone\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("audio/files/gone.ogg"), std::string::npos) << e.what();
    }
}

TEST_F(MixerAudio, AnAudioSourcePlaysThroughIt) {
    // The source is given no backend: it has to find the one registered with its scene. The clip
    // loops, so it cannot end by itself before the object is disabled.
    GameObject* object = scene.CreateObject("Speaker");
    auto* source = object->AddComponent<AudioSource>();
    source->clip = Clip("unload");
    source->loop = true;
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    object->SetActive(false);  // disabling the source stops its sound
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(MixerAudio, EveryClipTheDataNamesIsThereAndLastsItsAssetsLength) {
    std::vector<AudioClip*> all = clips->LoadAll<AudioClip>("audio/clips");
    // Without a minimum, an empty list would pass the loop below with nothing checked.
    ASSERT_GE(all.size(), 20u);
    for (const AudioClip* clip : all) {
        SCOPED_TRACE(clip->name);
        std::optional<std::filesystem::path> file = FindClipFile(*clip, ClipFolders(HEARTHLINE_SOURCE_DATA_DIR));
        ASSERT_TRUE(file.has_value());
        // Clips at or above the default streaming threshold are measured as music, the shorter
        // ones as decoded chunks, the two ways the backend plays them.
        if (clip->length >= MixerAudioOptions{}.streamFromSeconds) {
            Mix_Music* music = Mix_LoadMUS(file->c_str());
            ASSERT_NE(music, nullptr) << Mix_GetError();
            EXPECT_NEAR(Mix_MusicDuration(music), clip->length, 0.005);
            Mix_FreeMusic(music);
            continue;
        }
        // What a channel plays, decoded to the device's format: a loop repeats exactly this much.
        Mix_Chunk* chunk = Mix_LoadWAV(file->c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        // Mix_QuerySpec answers how often the device has been opened; 1 is the fixture's backend
        // alone. The chunk was converted to this format when it was loaded, so its bytes are
        // counted by it.
        ASSERT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1);
        // Bytes divided by the bytes of one frame. In 16-bit stereo a frame is 2 * 2 = 4 bytes, so
        // 52920 bytes are 13230 frames, or 0.3 s at 44100 Hz.
        double frames = static_cast<double>(chunk->alen) / (SDL_AUDIO_BITSIZE(format) / 8 * channels);
        EXPECT_NEAR(frames / frequency, clip->length, 0.005);
        Mix_FreeChunk(chunk);
    }
}

TEST(MixerAudioWithoutDevice, WritesOneLineAndAnswersNoBackend) {
    // SDL knows no driver of this name, so opening the device fails on every machine, with or
    // without sound hardware.
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    LogCapture log;
    Scene scene;
    EXPECT_EQ(OpenMixerAudio(scene, {}), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    const std::string& line = log.lines[0];
    // rfind from position 0 can match only at the very start, so this checks how the line begins.
    EXPECT_EQ(line.rfind("[audio] no sound device (", 0), 0u) << line;
    EXPECT_NE(line.find("); playing on in silence"), std::string::npos) << line;
    EXPECT_GT(line.size(), std::string("[audio] no sound device (); playing on in silence").size()) << "SDL's reason is given";
    EXPECT_EQ(scene.GetService<AudioBackend>(), nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// The window's audio while the device is being found: the first sound waits for the device and is
// heard, and from then on the mixer is the scene's backend; without a device the scene plays on
// in silence, keeping time.
TEST_F(MixerAudio, APendingDeviceIsTakenByTheFirstSoundWhichPlaysOnIt) {
    audio.reset();  // one device at a time
    PendingMixerAudio pending(scene, std::make_unique<MixerAudioOpening>(MixerAudioOptions{ClipFolders(HEARTHLINE_SOURCE_DATA_DIR)}));
    EXPECT_EQ(scene.GetService<AudioBackend>(), &pending);
    EXPECT_FALSE(pending.IsPlaying(1)) << "nothing has played yet";
    AudioPlayRequest request;
    request.clip = Clip("knife");
    request.loop = true;
    // Played through the scene, as a game object would do it. The call returns once the device is
    // taken, and the id it answers is the mixer's own, so it can be used on the mixer below.
    const AudioVoice voice = scene.GetService<AudioBackend>()->Play(request);
    ASSERT_TRUE(pending.Taken());
    MixerAudioBackend* mixer = pending.Poll();
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(scene.GetService<AudioBackend>(), mixer);
    EXPECT_TRUE(mixer->IsPlaying(voice)) << "the first sound plays on the device";
    mixer->Stop(voice);
    EXPECT_FALSE(mixer->IsPlaying(voice));
}

TEST_F(MixerAudio, APendingDeviceFoundBeforeAnySoundIsTakenByPoll) {
    audio.reset();
    // No clip folders are given, as this test plays nothing.
    PendingMixerAudio pending(scene, std::make_unique<MixerAudioOpening>(MixerAudioOptions{}));
    MixerAudioBackend* mixer = nullptr;
    // Poll does not wait for the device: it answers null until the opening is done. The loop gives
    // it about 2.5 s, 500 turns of 5 ms.
    for (int i = 0; i < 500 && !mixer; ++i) {
        mixer = pending.Poll();
        if (!mixer) std::this_thread::sleep_for(5ms);
    }
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(scene.GetService<AudioBackend>(), mixer);
}

TEST(MixerAudioWithoutDevice, APendingDeviceThatIsNotFoundLeavesTheScenePlayingInSilence) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    LogCapture log;
    AssetKinds assetKinds;
    ComponentKinds componentKinds;
    RegisterAudioKinds(assetKinds, componentKinds);
    AssetDatabase clips(HEARTHLINE_SOURCE_DATA_DIR, assetKinds, componentKinds);
    Scene scene;
    {
        // In a scope of its own, so that the check after it sees the scene once the pending audio,
        // and the silent backend with it, is gone.
        PendingMixerAudio pending(scene, std::make_unique<MixerAudioOpening>(MixerAudioOptions{}));
        AudioPlayRequest request;
        request.clip = clips.Load<AudioClip>("audio/clips/knife.json");
        request.loop = true;
        const AudioVoice voice = pending.Play(request);
        // Still null after a sound was asked for: the search is over and no mixer came of it.
        EXPECT_EQ(pending.Poll(), nullptr);
        AudioBackend* silent = scene.GetService<AudioBackend>();
        ASSERT_NE(silent, nullptr);
        EXPECT_NE(silent, &pending);
        EXPECT_TRUE(silent->IsPlaying(voice)) << "a silent loop still plays until stopped";
        // Both Play and Poll have met the failed opening by now, yet it is logged once.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].rfind("[audio] no sound device (", 0), 0u) << log.lines[0];
    }
    EXPECT_EQ(scene.GetService<AudioBackend>(), nullptr);
}

}  // namespace
}  // namespace hl::sdl
