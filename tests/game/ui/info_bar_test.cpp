/*
 * Drives the settings window, the bar's visibility and the coin pool of the info bar by tapping
 * real widgets and stepping the scene in fixed frames, then reads back widgets, player and
 * counters. A tap goes through the canvas to a button or switch, the bar keeps the switch state in
 * its own flags, and saving carries it into the player and on to the static sound and vibration
 * settings. Those statics and the static actions outlive a test, so the fixture subscribes under
 * its own address and undoes everything at the end.
 */
#include "game/ui/InfoBarController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/camera/Camera.h"
#include "engine/core/Scene.h"
#include "engine/platform/RecordingHaptics.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "game/GameKinds.h"
#include "game/audio/SoundManager.h"
#include "game/audio/VibrationController.h"
#include "game/player/PlayerStorage.h"
#include "game/ui/UIController.h"
#include "tests/game/player/FakeKeyValueStore.h"
#include "tests/support/Frame.h"

namespace hl::game {
namespace {

// A step is kFrame; TimeToInteractUI is 0.3 s in the shipped data: 18 frames.

// The shipped info bar on a 1080x1920 canvas, over a loaded new player, with every click sound,
// vibration and melody request counted.
class InfoBarTest : public ::testing::Test {
protected:
    // The order matters: kinds are registered before the database loads anything, the store is set
    // before the player is loaded from it, and the sound subscriptions precede the prefab, so a
    // click sound made while the bar is created would be counted too.
    void SetUp() override {
        RegisterGameKinds(assetKinds, componentKinds);
        database = std::make_unique<AssetDatabase>(HEARTHLINE_SOURCE_DATA_DIR, assetKinds, componentKinds);
        storage = database->Load<PlayerStorage>("core/player_storage.json");
        storage->SetStore(&store);
        storage->LoadPlayer();
        VibrationController::SetHaptics(&haptics);
        // The comparison adds 1 for a button click and 0 for another sound. The fixture's address
        // serves as the key that TearDown unsubscribes with.
        SoundManager::PlaySomeSoundOnce.SubscribeFn(this, [this](SoundType t) { clicks += t == SoundType::ButtonClick; });
        SoundManager::PlaySomeSoundContinuous.SubscribeFn(
            this, [this](SoundType t, const SoundCondition&) { melodies += t == SoundType::MainMelody; });

        GameObject* canvasObject = scene.CreateObject("UI");
        canvasObject->AddComponent<Canvas>()->SetScreenSize({1080, 1920});
        canvasObject->AddComponent<RectTransform>();
        canvas = canvasObject->GetComponent<Canvas>();
        bar = Instantiate(scene, *database->Load<Prefab>("prefabs/info_bar.json"), canvasObject)
                  ->GetComponent<InfoBarController>();
        // A fatal failure here makes gtest skip the test body, so no test dereferences a null bar;
        // TearDown still runs.
        ASSERT_NE(bar, nullptr);
    }
    // The static actions hold lambdas that capture this fixture and the vibration controller
    // points at its haptics member, so both links are cut before the members are destroyed. The
    // flags go back to true because a saved switch may have turned one off, which would leak into
    // the next test.
    void TearDown() override {
        SoundManager::PlaySomeSoundOnce.UnsubscribeFn(this);
        SoundManager::PlaySomeSoundContinuous.UnsubscribeFn(this);
        VibrationController::SetHaptics(nullptr);
        SoundManager::CanPlayMusic = SoundManager::CanPlaySounds = true;
        VibrationController::SetCanVibration(true);
    }

    // Advances by whole steps; eighteen of them add up to the 0.3 s of the window's scaling.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(kFrame);
    }
    // Taps the middle of the widget's current screen rectangle through the canvas, so layout and
    // covering widgets take part, unlike a direct Click. The assertion leaves just this helper
    // when it fails; the calling test goes on.
    void TapOn(const Component& widget) {
        ASSERT_TRUE(canvas->Tap(widget.gameObject().GetComponent<RectTransform>()->GetScreenRect().Center()))
            << widget.gameObject().Path();
    }
    bool WindowShown() const { return bar->settingsPanel->gameObject().ActiveSelf(); }
    float WindowScale() const { return bar->settingsContainer->transform().LocalScale().x; }
    std::size_t Vibrations() const { return haptics.Calls().size(); }
    game::Player& Player() { return storage->ConcretePlayer(); }
    // Expects a closed window, since the shade covers the settings button while it is open. The 18
    // frames bring the window to full scale before a test taps the switches and buttons inside it.
    void OpenFully() {
        TapOn(*bar->settingsButton);
        Frames(18);
    }

    // Members are destroyed in reverse order: the tweens and the scene with the bar go first, then
    // the haptics, and the database that supplied the prefab and the player storage goes later,
    // before the kinds it was built with.
    AssetKinds assetKinds;
    ComponentKinds componentKinds;
    std::unique_ptr<AssetDatabase> database;
    testing::FakeKeyValueStore store;
    PlayerStorage* storage = nullptr;
    RecordingHaptics haptics;
    Scene scene;
    // Built from the scene, so it has to be declared after it.
    TweenManager tweens{scene};
    Canvas* canvas = nullptr;
    InfoBarController* bar = nullptr;
    int clicks = 0;
    int melodies = 0;
};

TEST_F(InfoBarTest, TheWindowStartsClosedAndItsButtonSitsTopRightWhileTheBarIsHidden) {
    EXPECT_FALSE(bar->container->ActiveSelf());
    // A full UI time passes, so a closing begun at creation has had time to end.
    Frames(18);
    EXPECT_FALSE(WindowShown());
    EXPECT_FALSE(bar->backgroundImage->gameObject().ActiveSelf());
    EXPECT_EQ(clicks, 0);  // closing at creation gives no feedback

    const ScreenRect button = bar->settingsButton->gameObject().GetComponent<RectTransform>()->GetScreenRect();
    // Right half means x beyond 540, top eighth means y under 240, with y growing downwards.
    EXPECT_GT(button.x, 1080 / 2);
    EXPECT_LT(button.y, 1920 / 8);
    EXPECT_GE(button.width, 96);
    EXPECT_GE(button.height, 96);
    // The bar's container is still hidden at this point, so the button has to work independently
    // of it.
    TapOn(*bar->settingsButton);
    EXPECT_TRUE(WindowShown());
}

TEST_F(InfoBarTest, OpeningScalesInOverTheUiTimeAndLoadsTheSwitchesFromThePlayer) {
    Frames(18);
    // Player and switch are made to disagree, the switch silently so that no click is counted yet.
    // Opening must then flip the switch to off, and that flip gives the second click and the
    // second vibration expected below.
    Player().SetIsMusicOn(false);
    bar->musicButton->SetIsOnWithoutNotify(true);
    TapOn(*bar->settingsButton);
    EXPECT_TRUE(WindowShown());
    EXPECT_TRUE(bar->backgroundImage->gameObject().ActiveSelf());
    EXPECT_FALSE(bar->musicButton->IsOn());
    EXPECT_FALSE(bar->isMusicOn);
    EXPECT_EQ(clicks, 2);  // the button, then the switch that changed
    EXPECT_EQ(Vibrations(), 2u);
    EXPECT_EQ(haptics.Calls().front(), HapticsCall::Pulse(30));

    // The tap itself advances no time, so 17 frames leave the scale short of 1 and the 18th
    // completes it. The final value is compared exactly: the scaling has to land on 1, not near
    // it.
    Frames(17);
    EXPECT_LT(WindowScale(), 1.0f);
    Frames(1);
    EXPECT_EQ(WindowScale(), 1.0f);
}

TEST_F(InfoBarTest, CloseKeepsThePlayersSettingsAndHidesTheWindowWhenTheScaleOutEnds) {
    OpenFully();
    // Flips the bar's own flag; the player still has music on, as checked after closing.
    TapOn(*bar->musicButton);
    EXPECT_FALSE(bar->isMusicOn);
    TapOn(*bar->closeSettingsButton);
    // The panel stays active through the scale-out and is hidden on its last frame, not at the
    // tap.
    Frames(17);
    EXPECT_TRUE(WindowShown());
    Frames(1);
    EXPECT_FALSE(WindowShown());
    EXPECT_EQ(WindowScale(), 0.0f);
    EXPECT_TRUE(Player().IsMusicOn());
    EXPECT_TRUE(SoundManager::CanPlayMusic);
    // Closing without saving must not ask for the melody, even though music is still on in the
    // player.
    EXPECT_EQ(melodies, 0);

    OpenFully();  // the switch shows the saved setting again
    EXPECT_TRUE(bar->musicButton->IsOn());
    EXPECT_TRUE(bar->isMusicOn);
}

TEST_F(InfoBarTest, SaveWritesTheSwitchesIntoThePlayerAppliesThemAndAsksForTheMelodyOnlyWithMusicOn) {
    struct Case {
        // A pointer to member chooses the switch each row flips, so one loop body serves all
        // three.
        Ref<Toggle> InfoBarController::*flip;
        bool music, sound, vibration;
        int melodies;
    };
    // Each row flips one switch from on to off. With music off no melody is asked for; the sound
    // and vibration rows leave music on, so one request is expected from each.
    const Case cases[] = {{&InfoBarController::musicButton, false, true, true, 0},
                          {&InfoBarController::soundButton, true, false, true, 1},
                          {&InfoBarController::vibrationButton, true, true, false, 1}};
    for (const Case& c : cases) {
        // The player and the static settings carry over from the row before, so all three are
        // switched on again and applied. The melody counter is zeroed after that, which keeps
        // requests made by applying out of the count.
        Player().SetIsMusicOn(true);
        Player().SetIsSoundOn(true);
        Player().SetIsVibrationOn(true);
        storage->ApplyPlayerSettings();
        melodies = 0;
        const int writes = store.writes;
        OpenFully();
        TapOn(*(bar->*c.flip).Get());
        TapOn(*bar->saveButton);

        EXPECT_EQ(Player().IsMusicOn(), c.music);
        EXPECT_EQ(Player().IsSoundOn(), c.sound);
        EXPECT_EQ(Player().IsVibrationOn(), c.vibration);
        EXPECT_EQ(SoundManager::CanPlayMusic, c.music);
        EXPECT_EQ(SoundManager::CanPlaySounds, c.sound);
        EXPECT_EQ(VibrationController::CanVibration(), c.vibration);
        EXPECT_EQ(melodies, c.melodies);
        EXPECT_EQ(store.writes, writes);  // stored at the flow's next save, not here
        // Lets the closing finish, so the next row opens from a hidden window.
        Frames(18);
        EXPECT_FALSE(WindowShown());
    }
}

TEST_F(InfoBarTest, OpeningAgainDuringTheScaleOutKeepsTheWindowOpen) {
    OpenFully();
    TapOn(*bar->closeSettingsButton);
    // Five of the 18 closing frames have run. The 40 frames after the click outlast both the 13
    // left of the old scale-out and a whole scale-in, so a hide left over from the first closing
    // would show up in the checks.
    Frames(5);
    ASSERT_TRUE(bar->settingsButton->Click());  // the shade covers the button: from code, as a test tool would
    Frames(40);
    EXPECT_TRUE(WindowShown());
    EXPECT_TRUE(bar->backgroundImage->gameObject().ActiveSelf());
    EXPECT_EQ(WindowScale(), 1.0f);
}

TEST_F(InfoBarTest, TheBarShowsExactlyAfterTheMainPanelIsShownAlone) {
    // Main comes up three times between other panels, so the bar has to go on and off repeatedly
    // rather than just once.
    for (UIPanelType type : {UIPanelType::Main, UIPanelType::Game, UIPanelType::Main, UIPanelType::Promo,
                             UIPanelType::RateUs, UIPanelType::Main, UIPanelType::LevelResult, UIPanelType::Intro}) {
        UIController::ShowUIPanelAloneAction.Raise(type);
        EXPECT_EQ(bar->container->ActiveSelf(), type == UIPanelType::Main) << static_cast<int>(type);
    }
}

TEST_F(InfoBarTest, TheCoinPoolHandsOutTheFirstHiddenCoinAndGrowsByOneWhenEveryCoinIsShown) {
    // A reference to the live list: the growth below shows in its size without asking again.
    const auto& pool = bar->AnimsList();
    ASSERT_EQ(pool.size(), 5u);
    for (const auto& coin : pool) {
        EXPECT_FALSE(coin->gameObject().ActiveSelf());
        EXPECT_EQ(coin->transform().Parent(), &bar->animContainer->transform());
    }
    // Asking for a coin doesn't show it; the test activates coins itself to mark them as taken.
    EXPECT_EQ(bar->GetCoin(), pool[0].Get());
    // Coins 0 and 2 are taken, so the first hidden one is coin 1.
    pool[0]->gameObject().SetActive(true);
    pool[2]->gameObject().SetActive(true);
    EXPECT_EQ(bar->GetCoin(), pool[1].Get());
    for (const auto& coin : pool) coin->gameObject().SetActive(true);

    RectTransform* extra = bar->GetCoin();
    ASSERT_EQ(pool.size(), 6u);
    EXPECT_EQ(extra, pool[5].Get());
    EXPECT_FALSE(extra->gameObject().ActiveSelf());
    // The added coin at index 5 is hidden as well, but index 3 comes first, so it is handed out
    // and the pool stays at six.
    pool[3]->gameObject().SetActive(false);
    EXPECT_EQ(bar->GetCoin(), pool[3].Get());
    EXPECT_EQ(pool.size(), 6u);
}

TEST_F(InfoBarTest, AMoneyEffectScattersThePoolAroundItsSourceOrShowsOneCoinAtAWorldPoint) {
    const Vec2 source = bar->animSource->ScreenPosition();
    InfoBarController::ShowMoneyAnimationAction.Raise();
    for (const auto& coin : bar->AnimsList()) {
        EXPECT_TRUE(coin->gameObject().ActiveSelf());
        const Vec2 at = coin->ScreenPosition();
        // The bound holds per axis, so coins lie in a square around the source; the extra 0.01
        // allows for float rounding.
        EXPECT_LE(std::abs(at.x - source.x), 150.01f);
        EXPECT_LE(std::abs(at.y - source.y), 150.01f);
    }

    // Hiding the whole pool makes coin 0 the next one handed out, which is why its position is
    // read below.
    for (const auto& coin : bar->AnimsList()) coin->gameObject().SetActive(false);
    GameObject* eye = scene.CreateObject("Camera");
    eye->transform().SetPosition({0, 40, -40});
    eye->transform().SetRotation(QuatFromEuler({45, 0, 0}));
    auto* camera = eye->AddComponent<Camera>();
    camera->SetOrthographicSize(14);
    const Vec3 world{3, 0, 2};
    // The 7 doesn't ask for seven coins: one coin is expected, placed where the camera projects
    // the world point.
    InfoBarController::ShowMoneyAtPositionAction.Raise(world, 7);

    int shown = 0;
    for (const auto& coin : bar->AnimsList()) shown += coin->gameObject().ActiveSelf();
    EXPECT_EQ(shown, 1);
    const Vec3 expected = camera->WorldToScreenPoint(world);
    const Vec2 at = bar->AnimsList()[0]->ScreenPosition();
    EXPECT_NEAR(at.x, expected.x, 0.01f);
    EXPECT_NEAR(at.y, expected.y, 0.01f);
}

}  // namespace
}  // namespace hl::game
