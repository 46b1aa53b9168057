#pragma once
// Recipe: what one level of one technology costs and where it is built.
//
// Catalogue recipes are never changed by play: whoever starts work from a recipe takes
// GetRecipeCopy() first and works on the copy.
#include <optional>
#include <utility>
#include <vector>

#include "game/core/Types.h"
#include "game/tasks/ResourceUnit.h"
#include "game/tasks/Technology.h"

namespace hl::game {

class Recipe {
public:
    Recipe() = default;  // no resources, every other field zero
    Recipe(game::TaskType taskType, Technology newTech, TechnologyType productionPlace, int constructionPoint,
           std::vector<ResourceUnit> necessaryResorces, Technology necessaryTechnology)
        : taskType_(taskType),
          newTech_(newTech),
          productionPlace_(productionPlace),
          constructionPoint_(constructionPoint),
          necessaryResorces_(std::move(necessaryResorces)),
          necessaryTechnology_(necessaryTechnology) {}

    // Kind of work; Construction means a site with construction points.
    game::TaskType TaskType() const { return taskType_; }
    // The technology and level this recipe produces.
    const Technology& NewTech() const { return newTech_; }
    // Building at whose site resources are delivered and the work is done.
    TechnologyType ProductionPlace() const { return productionPlace_; }
    // Construction blows needed once every resource is delivered.
    int ConstructionPoint() const { return constructionPoint_; }
    // Resources to deliver, in display and delivery order.
    const std::vector<ResourceUnit>& NecessaryResorces() const { return necessaryResorces_; }
    std::vector<ResourceUnit>& NecessaryResorces() { return necessaryResorces_; }
    // The technology level the player must already have.
    const Technology& NecessaryTechnology() const { return necessaryTechnology_; }

    void SetConstructionPoint(int points) { constructionPoint_ = points; }

    // None for none; otherwise an independent copy (new technology records, every resource
    // unit copied in order).
    static std::optional<Recipe> GetRecipeCopy(const Recipe* recipe) {
        if (recipe == nullptr) return std::nullopt;
        return *recipe;  // every member is a value, so this copy shares nothing
    }

    // GetRecipeCopy into `into`, reusing the storage it already has: a card refreshed at every
    // tap keeps its copy's resource list instead of allocating a new one.
    static void CopyInto(std::optional<Recipe>& into, const Recipe* recipe) {
        if (recipe == nullptr) into.reset();
        else if (into) *into = *recipe;
        else into.emplace(*recipe);
    }

    friend bool operator==(const Recipe&, const Recipe&) = default;

    template <class V>
    void Fields(V& v) {
        v("TaskType", taskType_);
        v("NewTech", newTech_);
        v("ProductionPlace", productionPlace_);
        v("ConstructionPoint", constructionPoint_);
        v("NecessaryResorces", necessaryResorces_);
        v("NecessaryTechnology", necessaryTechnology_);
    }

private:
    game::TaskType taskType_ = game::TaskType::None;
    Technology newTech_;
    TechnologyType productionPlace_ = TechnologyType::None;
    int constructionPoint_ = 0;
    std::vector<ResourceUnit> necessaryResorces_;
    Technology necessaryTechnology_;
};

}  // namespace hl::game
