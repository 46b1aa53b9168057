#pragma once
// The news of a level gained, where the work was: a finished building level throws dust and sparks
// at its site, nudges the camera and names the level in the banner; a learned skill names its
// level, flashes its card and sends its icon from the card (through the info bar's coin flights) to
// the skill list's title, which pulses as it lands: the list is open whenever the card shows, and
// the skill button lies hidden under it (without a title the icon still goes to the button). A
// stage rise says in the banner what the new stage opens (the tower's own level then gives way
// to it). Hears Player::ChangeTechAction and ChangeWorlEtapAction while enabled, and
// says nothing before the level starts: the hearth a new player is given at load is no news.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Types.h"
#include "game/ui/SkillViewer.h"
#include "game/ui/ToastView.h"

namespace hl::game {

class DependencyContainer;
class PlayerStorage;
class TechnologyStorage;

class LevelNotes : public Component {
public:
    template <class V>
    void Fields(V& v) {
        v("playerStorageSO", playerStorageSO);
        v("technologyStorageSO", technologyStorageSO);
        v("dependencyContainerSO", dependencyContainerSO);
        v("banner", banner);
        v("builtText", builtText);
        v("learnedText", learnedText);
        v("stageTexts", stageTexts);
        v("dustParticle", dustParticle);
        v("sparkParticle", sparkParticle);
        v("burstPoints", burstPoints);
        v("burstRing", burstRing);
        v("burstRise", burstRise);
        v("nudgeDegrees", nudgeDegrees);
        v("skillCards", skillCards);
        v("flashColour", flashColour);
        v("flashSeconds", flashSeconds);
        v("skillButton", skillButton);
        v("skillListTitle", skillListTitle);
    }

    PlayerStorage* playerStorageSO = nullptr;
    const TechnologyStorage* technologyStorageSO = nullptr;
    DependencyContainer* dependencyContainerSO = nullptr;
    Ref<ToastView> banner;
    // {0} the technology's name, {1} its new level.
    std::string builtText = "{0} level {1} is built";
    std::string learnedText = "{0} level {1} learned";
    std::vector<std::string> stageTexts;  // by stage; an empty or missing entry says nothing
    ParticleType dustParticle = ParticleType::Puff;
    ParticleType sparkParticle = ParticleType::HitOre;
    // Dust and sparks go up from this many points on a ring about the site (a single burst at the
    // site's origin is lost inside the building): its radius and height in world units.
    int burstPoints = 6;
    float burstRing = 1.6f;
    float burstRise = 0.8f;
    float nudgeDegrees = 0.8f;                 // strength of the camera's nudge; 0 for none
    std::vector<Ref<SkillViewer>> skillCards;  // the cards that flash when their skill is learned
    Color flashColour{1.0f, 0.85f, 0.4f, 1.0f};
    float flashSeconds = 0.5f;          // to the flash colour and back
    Ref<RectTransform> skillButton;     // where a learned skill's icon flies; unset: no flight
    Ref<RectTransform> skillListTitle;  // where it flies instead while the list shows

    void OnEnabled() override;
    void OnDisabled() override;
    void OnUpdate() override;

private:
    void LevelStartReaction();
    void TechReaction(TechnologyType type);
    void StageReaction(int stage);
    void Celebrate(TechnologyType building);
    void Flash(TechnologyType skill);
    void SendIcon(const SkillViewer& card);
    void EndFlash();

    bool levelStarted_ = false;
    int stageShown_ = 0;  // the stage whose banner the tower's own level must not replace
    std::string line_;
    Ref<Image> flashing_;  // the card being flashed, with its colour at rest
    Color flashRest_{1, 1, 1, 1};
    float flashAge_ = 0.0f;
};

}  // namespace hl::game
