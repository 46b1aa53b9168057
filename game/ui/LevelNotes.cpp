/*
 * Turns technology and stage events into banner lines, particle bursts, a camera nudge, a card
 * flash and an icon flight. Events only count once the level start has been heard, and disabling
 * does not clear that flag. A stage event has to come before the tower's technology event it
 * belongs to, because the first records the stage that silences the second. One card flashes at a
 * time: Flash keeps its resting colour, OnUpdate blends it frame by frame, and EndFlash puts it
 * back.
 */
#include "game/ui/LevelNotes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/camera/CameraControllerEvents.h"
#include "game/core/DependencyContainer.h"
#include "game/core/GameEvents.h"
#include "game/player/Player.h"
#include "game/player/PlayerStorage.h"
#include "game/tasks/TechnologyStorage.h"
#include "game/ui/InfoBarController.h"
#include "game/world/BuildingController.h"
#include "game/world/ParticleController.h"

namespace hl::game {
namespace {

// Reads only the pattern, so braces inside a name are never expanded. "{0} level {1} is built"
// with "Forge" and 3 gives "Forge level 3 is built". `out` is cleared first and must not be the
// pattern or the name.
void Fill(std::string& out, const std::string& pattern, const std::string& name, int level) {
    out.clear();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.compare(i, 3, "{0}") == 0) {
            out += name;
            // With the loop's own step this passes all three characters of the mark.
            i += 2;
        } else if (pattern.compare(i, 3, "{1}") == 0) {
            out += std::to_string(level);
            i += 2;
        } else {
            out += pattern[i];
        }
    }
}

}  // namespace

void LevelNotes::OnEnabled() {
    line_.reserve(120);
    Player::ChangeTechAction.Subscribe<&LevelNotes::TechReaction>(this);
    Player::ChangeWorlEtapAction.Subscribe<&LevelNotes::StageReaction>(this);
    GameManagerEvents::LevelStartAction.Subscribe<&LevelNotes::LevelStartReaction>(this);
}

void LevelNotes::LevelStartReaction() { levelStarted_ = true; }

void LevelNotes::OnDisabled() {
    Player::ChangeTechAction.Unsubscribe<&LevelNotes::TechReaction>(this);
    Player::ChangeWorlEtapAction.Unsubscribe<&LevelNotes::StageReaction>(this);
    GameManagerEvents::LevelStartAction.Unsubscribe<&LevelNotes::LevelStartReaction>(this);
    EndFlash();
}

void LevelNotes::StageReaction(int stage) {
    // A negative stage becomes a huge index, so the size check below rejects it too.
    const auto i = static_cast<std::size_t>(stage);
    if (!levelStarted_ || !banner || i >= stageTexts.size() || stageTexts[i].empty()) return;
    banner->Show(stageTexts[i]);
    // Set only when a line was shown: a stage without text leaves the tower's own level to be
    // announced.
    stageShown_ = stage;
}

void LevelNotes::TechReaction(TechnologyType type) {
    if (!levelStarted_ || !playerStorageSO || !technologyStorageSO) return;
    const TechnologyUnit* unit = technologyStorageSO->GetTech(type);
    if (!unit) return;
    const bool building = unit->GetTechnologyClass() == TechnologyClass::Building;
    // Comes before the banner checks, so the effects play even without a banner or when the
    // stage's line stands.
    if (building) Celebrate(type);
    else Flash(type);
    const Player& player = playerStorageSO->ConcretePlayer();
    // Raised right after the stage it brought: the stage's news is the bigger one.
    if (type == TechnologyType::Tower && stageShown_ == player.WorldEtap()) return;
    if (!banner) return;
    int level = 0;
    for (const Technology& t : player.PlayerTechnologies())
        if (t.TechnologyType() == type) {
            level = t.TechnologyLevel();
            break;
        }
    Fill(line_, building ? builtText : learnedText, unit->TechnologyName(), level);
    banner->Show(line_);
}

void LevelNotes::Celebrate(TechnologyType building) {
    const BuildingController* site = dependencyContainerSO ? dependencyContainerSO->GetBuilding(building) : nullptr;
    if (site) {
        const Vec3 at = site->transform().Position();
        // At least one point, which also keeps the angle's divisor from being zero.
        const int points = std::clamp(burstPoints, 1, 32);
        for (int i = 0; i < points; ++i) {
            // Dust on the ring, sparks half-way between, so the two read as one cloud.
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(points);
            // With 6 points dust stands at 0, 60, 120 degrees and so on, sparks at 30, 90, 150.
            const float b = a + 3.14159265f / static_cast<float>(points);
            const Vec3 dustAt = at + Vec3{std::cos(a) * burstRing, burstRise, std::sin(a) * burstRing};
            const Vec3 sparkAt = at + Vec3{std::cos(b) * burstRing, burstRise, std::sin(b) * burstRing};
            if (dustParticle != ParticleType::None) ParticleController::PlayParticleAction.Raise(dustAt, dustParticle);
            if (sparkParticle != ParticleType::None) ParticleController::PlayParticleAction.Raise(sparkAt, sparkParticle);
        }
    }
    // Outside the site check: a building without a known site still nudges the camera.
    if (nudgeDegrees > 0) CameraControllerEvents::ShakeCameraAction.Raise(nudgeDegrees);
}

}  // namespace hl::game

namespace hl::game {

void LevelNotes::Flash(TechnologyType skill) {
    // Must precede reading the colour below: a card caught mid-flash would otherwise keep a
    // blended colour as its resting one.
    EndFlash();
    for (const Ref<SkillViewer>& card : skillCards) {
        if (!card || card->ViewerTechnologyType != skill) continue;
        // Sent before the image check, so a card without an Image still sends its icon.
        SendIcon(*card);
        auto* image = card->gameObject().GetComponent<Image>();
        if (!image) return;
        flashing_ = image;
        flashRest_ = image->color;
        flashAge_ = 0.0f;
        return;
    }
}

void LevelNotes::SendIcon(const SkillViewer& card) {
    const Image* icon = card.techIcon.Get();
    auto* from = icon ? icon->gameObject().GetComponent<RectTransform>() : nullptr;
    if (!from || !skillButton || !icon->gameObject().ActiveInHierarchy()) return;
    RectTransform* to = skillButton.Get();
    if (RectTransform* title = skillListTitle.Get(); title && title->gameObject().ActiveInHierarchy()) to = title;
    InfoBarController::FlyFromWidgetAction.Raise(from, to, icon->sprite);
}

void LevelNotes::EndFlash() {
    if (flashing_) flashing_->color = flashRest_;
    flashing_ = nullptr;
}

void LevelNotes::OnUpdate() {
    if (!flashing_) return;
    flashAge_ += scene().time().unscaledDeltaTime;
    // Unscaled time runs the flash, and the floor avoids dividing by zero.
    const float t = std::min(1.0f, flashAge_ / std::max(flashSeconds, 1e-3f));
    if (t >= 1.0f) {
        EndFlash();
        return;
    }
    // Quickly to the flash colour, then slowly back, as a glint does.
    const float glow = t < 0.25f ? t / 0.25f : 1.0f - (t - 0.25f) / 0.75f;
    // Over 0.5 s the peak comes at 0.125 s; at 0.3125 s, t is 0.625 and the glow is back to half.
    // Blending from the stored colour, not the current one, keeps errors from adding up.
    const Color& a = flashRest_;
    const Color& b = flashColour;
    flashing_->color = {Lerp(a.r, b.r, glow), Lerp(a.g, b.g, glow), Lerp(a.b, b.b, glow), Lerp(a.a, b.a, glow)};
}

}  // namespace hl::game
