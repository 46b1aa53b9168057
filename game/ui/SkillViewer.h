#pragma once
// A skill card of the skill list. A skill is bought at once: the button, usable only while the
// warehouses hold the whole cost, takes the cost from them and raises the skill's level. Every
// enabled skill card refreshes after any technology change, so the list stays true while open.
#include "game/ui/DisabledReason.h"
#include "game/ui/TechCard.h"

namespace hl::game {

class SkillViewer : public TechCard, public ExplainsDisabledWidgets {
public:
    void ConfigureInfo() override;
    // The buy button is grey for want of the first resource the warehouses cannot give.
    DisabledReason WhyDisabled(const GameObject& widget) const override;

    void OnEnabled() override;
    void OnDisabled() override;

private:
    void ChangeTechReaction(TechnologyType changed);
    void ConfigureButton();
    void BuySkill();
};

}  // namespace hl::game
