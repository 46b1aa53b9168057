// The info bar's coin routines: a coin that flies to a counter, the counter's pulse when it
// lands, and the shake of a widget that wants the eye. Kept apart from the settings window, which
// shares nothing with them but the pool.
#include <algorithm>

#include "engine/async/Awaitables.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/TapRouting.h"
#include "engine/ui/Image.h"
#include "game/ui/InfoBarController.h"

namespace hl::game {
namespace {

// A coin counts as arrived this close to its target, in screen pixels.
constexpr float kArrivedWithin = 0.1f;

Vec2 Centre(const RectTransform& rect) { return rect.GetScreenRect().Center(); }

}  // namespace

RectTransform* InfoBarController::GetFlightCoin() {
    for (const Ref<RectTransform>& coin : animsList)
        if (coin && !coin->gameObject().ActiveSelf()) return coin.Get();
    if (static_cast<int>(animsList.size()) >= maxFlightCoins) return nullptr;
    return AddCoin();
}

void InfoBarController::FlyToCounter(Vec3 from, RectTransform* counter, const std::string& icon) {
    const Camera* camera = MainCamera(scene());
    if (!camera) return;
    const Vec3 screen = camera->WorldToScreenPoint(from);
    Launch({screen.x, screen.y}, counter, icon);
}

void InfoBarController::FlyFromWidget(RectTransform* from, RectTransform* to, const std::string& icon) {
    if (!from) return;
    Launch(Centre(*from), to, icon, from->GetScreenRect().width);
}

void InfoBarController::Launch(Vec2 screenStart, RectTransform* counter, const std::string& icon, float startWidth) {
    if (!counter) return;
    RectTransform* coin = GetFlightCoin();
    if (!coin) return;  // every coin is out: this one only counts
    auto* image = coin->gameObject().GetComponent<Image>();
    std::string sprite = image ? image->sprite : std::string();
    if (image && !icon.empty()) image->sprite = icon;
    // Leaves as big as what it stands for (a card's picture), never smaller than a coin.
    coin->transform().SetLocalScale({1, 1, 1});
    const float width = coin->GetScreenRect().width;
    const float start = width > 0.0f && startWidth > width ? startWidth / width : 1.0f;
    coin->transform().SetLocalScale({start, start, 1});
    coin->gameObject().SetActive(true);
    coin->SetScreenPosition(screenStart);
    flying_.push_back({Ref<RectTransform>(coin), sprite});
    flights_.Start(MoveCoin(Ref<RectTransform>(coin), Ref<RectTransform>(counter), std::move(sprite), start));
}

Routine InfoBarController::MoveCoin(Ref<RectTransform> coin, Ref<RectTransform> target, std::string sprite,
                                    float startScale) {
    const float seconds = std::max(coinFlightSeconds, 1e-3f);
    const float speed = coin && target ? glm::length(Centre(*target) - coin->ScreenPosition()) / seconds : 0.0f;
    float elapsed = 0.0f;
    while (coin && target) {
        // Aimed at where the counter is now: the bar may have moved while the coin was in the air.
        const Vec2 to = Centre(*target);
        const Vec2 at = coin->ScreenPosition();
        const float left = glm::length(to - at);
        if (left <= kArrivedWithin) break;
        const float dt = scene().time().unscaledDeltaTime;
        elapsed += dt;
        const float step = speed * dt;
        coin->SetScreenPosition(step >= left ? to : at + (to - at) * (step / left));
        const float t = std::min(1.0f, elapsed / seconds);
        coin->transform().SetLocalScale(glm::mix(Vec3{startScale, startScale, 1}, movingScale, t));
        if (step >= left) break;
        co_await NextFrame();
    }
    if (coin) {
        coin->gameObject().SetActive(false);
        if (auto* image = coin->gameObject().GetComponent<Image>()) image->sprite = sprite;
    }
    std::erase_if(flying_, [&](const Flight& f) { return !f.coin || f.coin == coin.Get(); });
    if (target) flights_.Start(PulseCounter(target));
}

Routine InfoBarController::PulseCounter(Ref<RectTransform> counter) {
    if (!counter || counter->transform().LocalScale() != Vec3{1, 1, 1}) co_return;
    pulsing_.push_back({counter, counter->anchoredPosition});
    const Vec2 rest = counter->anchoredPosition;
    const float half = std::max(TimeToInteractUI() / 3.0f, 1e-3f);
    for (int leg = 0; leg < 2; ++leg) {
        float elapsed = 0.0f;
        while (counter && elapsed < half) {
            co_await NextFrame();
            if (!counter) co_return;
            elapsed += scene().time().unscaledDeltaTime;
            const float t = std::min(1.0f, elapsed / half);
            const Vec3 scale = leg == 0 ? glm::mix(Vec3{1, 1, 1}, coinScaler, t) : glm::mix(coinScaler, Vec3{1, 1, 1}, t);
            counter->transform().SetLocalScale(scale);
            // About its centre, whatever its pivot, so the icon swells in place.
            counter->anchoredPosition = rest + counter->RectSize() * (Vec2{0.5f, 0.5f} - counter->pivot) *
                                                   (Vec2{1, 1} - Vec2{scale.x, scale.y});
        }
    }
    if (counter) {
        counter->transform().SetLocalScale({1, 1, 1});
        counter->anchoredPosition = rest;
    }
    std::erase_if(pulsing_, [&](const Pulse& p) { return !p.counter || p.counter == counter.Get(); });
}

void InfoBarController::Shake(RectTransform* widget) {
    if (!widget) return;
    for (const Pulse& s : shaking_)
        if (s.counter == widget) return;  // one shake at a time: a second would lose its rest
    flights_.Start(ShakeWidget(Ref<RectTransform>(widget)));
}

Routine InfoBarController::ShakeWidget(Ref<RectTransform> widget) {
    if (!widget) co_return;
    const Vec2 rest = widget->anchoredPosition;
    shaking_.push_back({widget, rest});
    const float swing = std::max(TimeToInteractUI() / 6.0f, 1e-3f);
    const int swings = std::max(shakeSwings, 1);
    // Out to one side and across to the other, each swing smaller, the last one home.
    float from = 0.0f;
    for (int i = 0; i < swings && widget; ++i) {
        const float side = (i % 2 == 0) ? 1.0f : -1.0f;
        const float to = i + 1 == swings ? 0.0f : side * shakeDistance * static_cast<float>(swings - i) / static_cast<float>(swings);
        float elapsed = 0.0f;
        while (widget && elapsed < swing) {
            co_await NextFrame();
            if (!widget) break;
            elapsed += scene().time().unscaledDeltaTime;
            const float t = std::min(1.0f, elapsed / swing);
            widget->anchoredPosition = rest + Vec2{Lerp(from, to, t), 0.0f};
        }
        from = to;
    }
    if (widget) widget->anchoredPosition = rest;
    std::erase_if(shaking_, [&](const Pulse& p) { return !p.counter || p.counter == widget.Get(); });
}

void InfoBarController::EndFlights() {
    flights_.StopAll();
    for (const Flight& f : flying_)
        if (f.coin) {
            f.coin->gameObject().SetActive(false);
            if (auto* image = f.coin->gameObject().GetComponent<Image>()) image->sprite = f.sprite;
        }
    flying_.clear();
    for (const Pulse& p : pulsing_)
        if (p.counter) {
            p.counter->transform().SetLocalScale({1, 1, 1});
            p.counter->anchoredPosition = p.rest;
        }
    pulsing_.clear();
    for (const Pulse& p : shaking_)
        if (p.counter) p.counter->anchoredPosition = p.rest;
    shaking_.clear();
}

}  // namespace hl::game
