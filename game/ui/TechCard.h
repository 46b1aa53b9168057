#pragma once
// What the building card (TechViewer) and the skill card (SkillViewer) share: the editor fields,
// the look-ups of a refresh and the pieces both draw the same way (level text, cost counters, the
// "Need ..." block).
//
// A card holds nothing between refreshes but its last look-ups; its button always acts on the
// copy of the next level's recipe taken at the last refresh.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Types.h"
#include "game/tasks/Recipe.h"
#include "game/tasks/Technology.h"
#include "game/ui/ResourceViewer.h"
#include "game/ui/WidgetActivity.h"

namespace hl::game {

class DependencyContainer;
class Player;
class PlayerStorage;
class RecipeStorage;
class TechnologyStorage;
class TechnologyUnit;

class TechCard : public Component {
public:
    template <class V>
    void Fields(V& v) {
        v("ViewerTechnologyType", ViewerTechnologyType);
        v("playerStorageSO", playerStorageSO);
        v("technologyStorageSO", technologyStorageSO);
        v("recipeStorageSO", recipeStorageSO);
        v("dependencyContainerSO", dependencyContainerSO);
        v("techName", techName);
        v("techDescription", techDescription);
        v("techIcon", techIcon);
        v("techLevel", techLevel);
        v("levelPrefix", levelPrefix);
        v("newString", newString);
        v("maxString", maxString);
        v("fullString", fullString);
        v("needString", needString);
        v("normalTextColor", normalTextColor);
        v("newTextColor", newTextColor);
        v("maxTextColor", maxTextColor);
        v("actionContainer", actionContainer);
        v("actionButton", actionButton);
        v("resViewers", resViewers);
        v("needContainer", needContainer);
        v("needDescription", needDescription);
        v("needIcon", needIcon);
        v("tutorial", tutorial);
        v("tutorialText", tutorialText);
    }

    // Refreshes the whole card from the player and the catalogues.
    virtual void ConfigureInfo() = 0;

    TechnologyType ViewerTechnologyType = TechnologyType::None;
    PlayerStorage* playerStorageSO = nullptr;
    TechnologyStorage* technologyStorageSO = nullptr;
    RecipeStorage* recipeStorageSO = nullptr;
    DependencyContainer* dependencyContainerSO = nullptr;
    Ref<Text> techName;
    Ref<Text> techDescription;
    Ref<Image> techIcon;
    Ref<Text> techLevel;
    std::string levelPrefix = "lvl:";
    std::string newString = "NEW";
    std::string maxString = "MAX";
    std::string fullString = "Fully achieved";
    std::string needString = "Need";
    Color normalTextColor{1, 1, 1, 1};
    Color newTextColor{0, 1, 0, 1};
    Color maxTextColor{1, 0, 0, 1};
    Ref<GameObject> actionContainer;
    Ref<Button> actionButton;
    std::vector<Ref<ResourceViewer>> resViewers;
    Ref<GameObject> needContainer;
    Ref<Text> needDescription;
    Ref<Image> needIcon;
    Ref<RectTransform> tutorial;
    Ref<Text> tutorialText;

    // Run-time look-ups of the last refresh.
    const TechnologyUnit* ConcreteUnit() const { return concreteUnit_; }
    const Technology& PlayerTechnology() const { return playerTechnology_; }
    const std::optional<Recipe>& NextLevelRecipe() const { return nextLevelRecipe_; }

protected:
    // Step one of every refresh: the catalogue entry, the player's record, name and description.
    // False when the card cannot be drawn (no player store or catalogue entry); then both blocks
    // are hidden.
    bool LookUp();
    Player& ThePlayer() const;
    bool TaskInProgress() const;
    bool HaveNecessaryTechnology(const Recipe& recipe) const;

    // The technology's picture `index`; a picture the catalogue lacks leaves the image as it is.
    void ShowPicture(int index);
    // "NEW" for a technology not obtained yet, else "lvl:" and the next level.
    void ShowLevelText();
    void ShowComplete();
    void ShowCost(const Recipe& recipe);
    // The "Need <name> - <level>" block for a prerequisite the player lacks, its icon the picture
    // `iconIndex` of that technology.
    void ShowNeed(const Technology& required, int iconIndex);
    void ShowFullyAchievedOnly();
    void SetTutorialMarker(bool shown, std::string_view text);

    const TechnologyUnit* concreteUnit_ = nullptr;
    Technology playerTechnology_;
    std::optional<Recipe> nextLevelRecipe_;
};

}  // namespace hl::game
