/*
 * Runs the player's info bar: shows it with the main panel, edits the sound, music and vibration
 * settings in a pop-up window, and puts coins on the screen when money events arrive. The switches
 * write only to pending flags; saving copies those to the player, and opening the window sets the
 * switches back from the player. Coins come from a pool filled at creation and reused while
 * inactive. The event handlers are attached only between enabling and disabling, so the bar
 * ignores money and panel events outside that span.
 */
#include "game/ui/InfoBarController.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/SoundManager.h"
#include "game/audio/VibrationController.h"
#include "game/core/GameStorage.h"
#include "game/player/PlayerStorage.h"
#include "game/ui/UIController.h"

namespace hl::game {
namespace {

constexpr std::int64_t kClickVibrationMs = 30;

// The camera the player looks through: the first active, enabled one in creation order.
const Camera* FirstActiveCamera(const Scene& scene) {
    for (const Camera* camera : scene.FindAll<Camera>())
        if (camera->IsActiveAndEnabled()) return camera;
    return nullptr;
}

}  // namespace

void InfoBarController::OnCreated() {
    // No click sound or vibration here, since the player pressed nothing; the window starts
    // scaling to zero and is hidden when that ends.
    CloseSettings(false);
    PrepareButtons();
    // Stops at the first failure: a lacking or unsuitable template would fail the same way for
    // each further coin and repeat the error in the log.
    for (int i = 0; i < animCount; ++i)
        if (!AddCoin()) break;
}

void InfoBarController::OnEnabled() {
    // Hidden until ReactPanel hears that the Main panel is shown.
    if (container) container->SetActive(false);
    FillUserInfoPanelAction.Subscribe<&InfoBarController::FillUserInfoPanel>(this);
    UIController::ShowUIPanelAloneAction.Subscribe<&InfoBarController::ReactPanel>(this);
    ShowMoneyAnimationAction.Subscribe<&InfoBarController::ShowAnimation>(this);
    ShowMoneyAtPositionAction.Subscribe<&InfoBarController::ShowFromPosition>(this);
    FlyToCounterAction.Subscribe<&InfoBarController::FlyToCounter>(this);
    FlyFromWidgetAction.Subscribe<&InfoBarController::FlyFromWidget>(this);
    ShakeAction.Subscribe<&InfoBarController::Shake>(this);
}

void InfoBarController::OnDisabled() {
    // Each subscription made in OnEnabled is undone here; an event added there needs its line here
    // too, or it would still call a disabled bar.
    FillUserInfoPanelAction.Unsubscribe<&InfoBarController::FillUserInfoPanel>(this);
    UIController::ShowUIPanelAloneAction.Unsubscribe<&InfoBarController::ReactPanel>(this);
    ShowMoneyAnimationAction.Unsubscribe<&InfoBarController::ShowAnimation>(this);
    ShowMoneyAtPositionAction.Unsubscribe<&InfoBarController::ShowFromPosition>(this);
    FlyToCounterAction.Unsubscribe<&InfoBarController::FlyToCounter>(this);
    FlyFromWidgetAction.Unsubscribe<&InfoBarController::FlyFromWidget>(this);
    ShakeAction.Unsubscribe<&InfoBarController::Shake>(this);
    EndFlights();
}

void InfoBarController::ReactPanel(UIPanelType type) {
    if (container) container->SetActive(type == UIPanelType::Main);
}

// --- settings window ---

void InfoBarController::PrepareButtons() {
    auto click = [this](Ref<Button>& button, void (InfoBarController::*handler)()) {
        if (!button) return;
        // Clearing first keeps one handler per button, so a second call would not make a click act
        // twice.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this, handler] { (this->*handler)(); });
    };
    click(settingsButton, &InfoBarController::OpenSettings);
    click(saveButton, &InfoBarController::SaveSettings);
    // Wired apart from the others because CloseSettings takes an argument and does not fit the
    // handler type of `click`.
    if (closeSettingsButton) {
        closeSettingsButton->onClick.RemoveAllListeners();
        closeSettingsButton->onClick.AddListener([this] { CloseSettings(true); });
    }
    auto change = [this](Ref<Toggle>& toggle, bool InfoBarController::*flag) {
        if (!toggle) return;
        toggle->onValueChanged.RemoveAllListeners();
        toggle->onValueChanged.AddListener([this, flag](bool on) {
            Feedback();
            // Only the pending flag changes; the player's own setting stays as it was until
            // SaveSettings, so closing the window without saving leaves it alone.
            this->*flag = on;
        });
    };
    change(musicButton, &InfoBarController::isMusicOn);
    change(soundButton, &InfoBarController::isSoundOn);
    change(vibrationButton, &InfoBarController::isVibrationOn);
}

void InfoBarController::Feedback() {
    SoundManager::RequestOnce(SoundType::ButtonClick);
    VibrationController::Vibrate(kClickVibrationMs);
}

void InfoBarController::OpenSettings() {
    Feedback();
    // Starts before the window is switched on, and so also stops a scale-out whose end would hide
    // it.
    ScaleSettings({1, 1, 1}, false);
    if (settingsPanel) settingsPanel->gameObject().SetActive(true);
    if (backgroundImage) backgroundImage->gameObject().SetActive(true);
    // Setting a switch runs its handler when the value changes, so the pending flags follow.
    SetTogglesFromPlayer();
}

void InfoBarController::CloseSettings(bool withFeedback) {
    if (withFeedback) Feedback();
    ScaleSettings({0, 0, 0}, true);
}

void InfoBarController::SaveSettings() {
    Feedback();
    if (playerStorageSO) {
        Player& player = playerStorageSO->ConcretePlayer();
        player.SetIsSoundOn(isSoundOn);
        player.SetIsVibrationOn(isVibrationOn);
        player.SetIsMusicOn(isMusicOn);
        playerStorageSO->ApplyPlayerSettings();
        // Asked after the settings are applied, and only with a listener present.
        if (player.IsMusicOn() && SoundManager::PlaySomeSoundContinuous.HasSubscribers())
            SoundManager::PlaySomeSoundContinuous.Raise(SoundType::MainMelody, [] { return true; });
        SetTogglesFromPlayer();
    }
    // Without feedback, as the save click has already given it.
    CloseSettings(false);
}

void InfoBarController::SetTogglesFromPlayer() {
    if (!playerStorageSO) return;
    const Player& player = playerStorageSO->ConcretePlayer();
    if (musicButton) musicButton->SetIsOn(player.IsMusicOn());
    if (soundButton) soundButton->SetIsOn(player.IsSoundOn());
    if (vibrationButton) vibrationButton->SetIsOn(player.IsVibrationOn());
}

void InfoBarController::ScaleSettings(const Vec3& end, bool hideWhenDone) {
    // Only the latest request counts: a scale-out still running must not hide a window that was
    // opened again before it ended.
    settingsTween_.Kill();
    // Holds its own copies of the two references, so it does not depend on this object when the
    // tween ends.
    auto hide = [panel = settingsPanel, background = backgroundImage] {
        if (background) background->gameObject().SetActive(false);
        if (panel) panel->gameObject().SetActive(false);
    };
    auto* tweens = scene().GetService<TweenManager>();
    if (!settingsContainer || !tweens) {
        // Nothing animates: the window keeps its authored size and only shows and hides.
        if (hideWhenDone) hide();
        return;
    }
    settingsTween_ = tweens->ScaleTo(settingsContainer->transform(), end, TimeToInteractUI());
    if (hideWhenDone) settingsTween_.OnComplete(hide);
}

float InfoBarController::TimeToInteractUI() const {
    return gameStorageSO ? gameStorageSO->GameBaseParameters().TimeToInteractUI() : GameBaseParameters{}.TimeToInteractUI();
}

// --- coins ---

RectTransform* InfoBarController::AddCoin() {
    if (!animPrefab) return nullptr;
    GameObject* coin = Instantiate(scene(), *animPrefab, animContainer.Get());
    auto* rect = coin->GetComponent<RectTransform>();
    if (!rect) {
        // The unusable copy is removed at once and never enters the pool, so it cannot be handed
        // out later.
        scene().DestroyImmediate(coin);
        log::Error("ui", "the coin template \"" + animPrefab->AssetPath() + "\" has no RectTransform on its root");
        return nullptr;
    }
    coin->SetActive(false);
    animsList.emplace_back(rect);
    return rect;
}

RectTransform* InfoBarController::GetCoin() {
    // A coin counts as free while it is not active in the hierarchy; the pool grows only when none
    // is free.
    for (const Ref<RectTransform>& coin : animsList)
        if (coin && !coin->gameObject().ActiveInHierarchy()) return coin.Get();
    // A new coin is inactive, so it is the one the search would find next.
    return AddCoin();
}

void InfoBarController::ShowAnimation() {
    const Vec2 centre = animSource ? animSource->ScreenPosition() : Vec2{0, 0};
    // The inner max turns a negative animCount into 0, which would otherwise become a huge
    // unsigned number. With animCount 10 and 14 coins in the pool, the first 10 are used, whether
    // or not they are already showing.
    const std::size_t count = std::min<std::size_t>(animsList.size(), static_cast<std::size_t>(std::max(animCount, 0)));
    for (std::size_t i = 0; i < count; ++i) {
        RectTransform* coin = animsList[i].Get();
        if (!coin) continue;
        coin->transform().SetLocalScale({1, 1, 1});
        // Scatters the coins over a square around the source: with deltaPosition 50 and a centre
        // of (400, 300), x falls between 350 and 450 and y between 250 and 350.
        const float dx = scene().random().Range(-deltaPosition, deltaPosition);
        const float dy = scene().random().Range(-deltaPosition, deltaPosition);
        coin->SetScreenPosition(centre + Vec2{dx, dy});
        coin->gameObject().SetActive(true);
    }
}

// One coin per event, whatever the count. The coin is placed and its scale reset before it is
// switched on, because a reused one may still have its last place and size.
void InfoBarController::ShowFromPosition(Vec3 position, int /*count*/) {
    const Camera* camera = FirstActiveCamera(scene());
    if (!camera) return;  // nothing to project through
    RectTransform* coin = GetCoin();
    if (!coin) return;
    const Vec3 screen = camera->WorldToScreenPoint(position);
    coin->SetScreenPosition({screen.x, screen.y});
    coin->transform().SetLocalScale({1, 1, 1});
    coin->gameObject().SetActive(true);
}

}  // namespace hl::game
