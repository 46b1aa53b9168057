#pragma once
// InfoBarController: the information bar over the panels, the settings window, and a pool of coin
// images for money effects.
//
//   bar          `container`, shown only while the main panel is the panel shown alone; hidden
//                when this component is enabled
//   settings     `settingsButton` opens the window: its `settingsContainer` scales to 1 over
//                TimeToInteractUI seconds and the three switches take the player's saved values.
//                `closeSettingsButton` scales it to 0 and hides it when the scale-out ends, keeping
//                the player's settings; `saveButton` writes the switches into the player, applies
//                them at once (PlayerStorage::ApplyPlayerSettings), asks for the melody again when
//                music is on, and closes the same way. The record reaches the store at the next
//                save of the game flow. The window is closed (without feedback) when created.
//                Opening and closing in quick succession: the latest request wins, an earlier
//                scale-out never hides a window opened after it.
//   feedback     every button and switch plays ButtonClick and vibrates 30 ms first
//   coins        `animCount` coins made from `animPrefab` under `animContainer` when created;
//                GetCoin hands out the first inactive one, making one more when all are shown.
//                ShowMoneyAnimationAction scatters the first animCount coins around `animSource`;
//                ShowMoneyAtPositionAction shows one coin at the main camera's projection of a
//                world point. Shown coins stay shown.
//   flights      FlyToCounterAction sends a coin, wearing the given icon, from the screen point of
//                a world position to a counter; it flies there in `coinFlightSeconds` at an even
//                speed while shrinking towards `movingScale`, hides on arrival and pulses the
//                counter (to `coinScaler` and back, a third of TimeToInteractUI each way; a counter
//                already pulsing is left alone). Flights take coins from the same pool, which they
//                grow only up to `maxFlightCoins`: past that a flight is skipped, the counter still
//                counts. FlyFromWidgetAction does the same from the centre of a widget to another
//                (a learned skill's icon on its card, flying to the open list's title), the coin
//                leaving as wide as that widget.
//   shake        ShakeAction swings a widget from side to side, `shakeSwings` times of a sixth of
//                TimeToInteractUI each, `shakeDistance` pixels at first and less each swing, and
//                puts it back where it was (a widget already shaking is left alone): the cost a
//                purchase was refused for. The swings are fixed, not drawn from the scene's one
//                random source, so an answer to a tap never changes what the camp draws next.
//                Disabling the bar ends every flight, pulse and shake and hides their coins.
//
// Needs the scene's TweenManager for the window's scaling; without one the window keeps its authored
// size and only shows and hides. Main thread only.
#include <cstdint>
#include <vector>

#include "engine/assets/CountLimit.h"
#include "engine/assets/Prefab.h"
#include "engine/async/Routine.h"
#include "engine/async/RoutineSet.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/core/Types.h"

namespace hl::game {

class PlayerStorage;
class GameStorage;

// Coins a scene may ask the bar to make at start; the camp asks for 5.
inline constexpr std::int64_t kMaxStartingCoins = 1'000;

class InfoBarController : public Component {
public:
    static inline Event<> ShowMoneyAnimationAction;
    static inline Event<Vec3, int> ShowMoneyAtPositionAction;
    static inline Event<> FillUserInfoPanelAction;
    // A unit on its way to a counter: from a world position, to a rectangle of the interface,
    // showing a sprite (a resource's icon).
    static inline Event<Vec3, RectTransform*, const std::string&> FlyToCounterAction;
    // The same from the centre of a widget to another.
    static inline Event<RectTransform*, RectTransform*, const std::string&> FlyFromWidgetAction;
    // A widget that shakes to draw the eye (the cost the warehouses cannot pay).
    static inline Event<RectTransform*> ShakeAction;

    PlayerStorage* playerStorageSO = nullptr;
    const GameStorage* gameStorageSO = nullptr;
    Ref<GameObject> container;
    Ref<Text> currencySoft;
    Ref<Button> settingsButton;
    Ref<Button> closeSettingsButton;
    Ref<Toggle> musicButton;
    Ref<Toggle> soundButton;
    Ref<Toggle> vibrationButton;
    Ref<Button> saveButton;
    Ref<RectTransform> settingsPanel;
    Ref<RectTransform> settingsContainer;
    Ref<Image> backgroundImage;
    bool isSoundOn = true;
    bool isMusicOn = true;
    bool isVibrationOn = true;
    int animCount = 5;
    const Prefab* animPrefab = nullptr;  // a coin: its root carries a RectTransform
    Ref<GameObject> animContainer;
    Ref<RectTransform> animSource;
    float deltaPosition = 150.0f;           // half-width of the square the coins scatter in, screen pixels
    Vec3 movingScale{0.75f, 0.75f, 0.75f};  // a flying coin's scale on arrival
    Vec3 coinScaler{1.2f, 1.2f, 1.2f};      // a counter's scale at the top of its pulse
    float coinFlightSeconds = 0.6f;
    int maxFlightCoins = 12;
    float shakeDistance = 20.0f;  // pixels of the first swing
    int shakeSwings = 4;

    template <class V>
    void Fields(V& v) {
        v("playerStorageSO", playerStorageSO);
        v("gameStorageSO", gameStorageSO);
        v("container", container);
        v("currencySoft", currencySoft);
        v("settingsButton", settingsButton);
        v("closeSettingsButton", closeSettingsButton);
        v("musicButton", musicButton);
        v("soundButton", soundButton);
        v("vibrationButton", vibrationButton);
        v("saveButton", saveButton);
        v("settingsPanel", settingsPanel);
        v("settingsContainer", settingsContainer);
        v("backgroundImage", backgroundImage);
        v("isSoundOn", isSoundOn);
        v("isMusicOn", isMusicOn);
        v("isVibrationOn", isVibrationOn);
        v("animCount", animCount, CountLimit{kMaxStartingCoins});
        v("animPrefab", animPrefab);
        v("animContainer", animContainer);
        v("animSource", animSource);
        v("deltaPosition", deltaPosition);
        v("movingScale", movingScale);
        v("coinScaler", coinScaler);
        v("coinFlightSeconds", coinFlightSeconds);
        v("maxFlightCoins", maxFlightCoins, CountLimit{kMaxStartingCoins});
        v("shakeDistance", shakeDistance);
        v("shakeSwings", shakeSwings);
    }

    // The coin pool, in creation order.
    const std::vector<Ref<RectTransform>>& AnimsList() const { return animsList; }
    // The first coin not shown; a new one when every coin is shown. Null only without a usable
    // coin template.
    RectTransform* GetCoin();

    // Handlers.
    void ReactPanel(UIPanelType type);
    void FillUserInfoPanel() {}  // the bar shows nothing that needs filling yet
    void SetCurrencyCounter() {}
    void ShowAnimation();
    void ShowFromPosition(Vec3 position, int count);
    void FlyToCounter(Vec3 from, RectTransform* counter, const std::string& icon);
    void FlyFromWidget(RectTransform* from, RectTransform* to, const std::string& icon);
    void Shake(RectTransform* widget);

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void PrepareButtons();
    void Feedback();
    void OpenSettings();
    // `withFeedback`: false when closing at creation and after saving.
    void CloseSettings(bool withFeedback);
    void SaveSettings();
    void SetTogglesFromPlayer();
    void ScaleSettings(const Vec3& end, bool hideWhenDone);
    float TimeToInteractUI() const;
    RectTransform* AddCoin();
    RectTransform* GetFlightCoin();
    Routine MoveCoin(Ref<RectTransform> coin, Ref<RectTransform> target, std::string sprite, float startScale);
    // `startWidth`: screen pixels the coin is as wide as when it leaves (0: its own size).
    void Launch(Vec2 screenStart, RectTransform* counter, const std::string& icon, float startWidth = 0.0f);
    Routine PulseCounter(Ref<RectTransform> counter);
    Routine ShakeWidget(Ref<RectTransform> widget);
    void EndFlights();

    std::vector<Ref<RectTransform>> animsList;
    TweenHandle settingsTween_;
    RoutineSet flights_;
    // Coins out on a flight with the sprite to give back, and counters in a pulse, so that ending
    // the flights early leaves every coin hidden as it was and every counter at rest.
    struct Flight {
        Ref<RectTransform> coin;
        std::string sprite;
    };
    std::vector<Flight> flying_;
    struct Pulse {
        Ref<RectTransform> counter;
        Vec2 rest;
    };
    std::vector<Pulse> pulsing_;
    std::vector<Pulse> shaking_;  // widgets in a shake, with where they rest
};

}  // namespace hl::game
