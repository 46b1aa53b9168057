#pragma once
// TechnologyUnit: the catalogue entry of one technology: what it is called, whether it is a
// building or a skill, its pictures, and for warehouses how many cells each level gives.
#include <string>
#include <utility>
#include <vector>

#include "game/core/Types.h"

namespace hl::game {

class TechnologyUnit {
public:
    TechnologyUnit() = default;
    TechnologyUnit(TechnologyType type, TechnologyClass technologyClass, std::vector<std::string> icons = {},
                   bool isWarehouce = false, std::string name = {}, std::string description = {},
                   int baseWHCapacity = 10, int additionlCapacity = 1)
        : getTechnologyType_(type),
          getTechnologyClass_(technologyClass),
          technologyIcons_(std::move(icons)),
          isWarehouce_(isWarehouce),
          technologyName_(std::move(name)),
          technologyDescription_(std::move(description)),
          baseWHCapacity_(baseWHCapacity),
          additionlCapacity_(additionlCapacity) {}

    TechnologyType GetTechnologyType() const { return getTechnologyType_; }
    TechnologyClass GetTechnologyClass() const { return getTechnologyClass_; }
    // Picture names, in level order.
    const std::vector<std::string>& TechnologyIcons() const { return technologyIcons_; }
    // A warehouse building gets warehouse records for its resource.
    bool IsWarehouce() const { return isWarehouce_; }
    const std::string& TechnologyName() const { return technologyName_; }
    const std::string& TechnologyDescription() const { return technologyDescription_; }
    // Warehouse cells at level 1, and cells added by every further level.
    int BaseWHCapacity() const { return baseWHCapacity_; }
    int AdditionlCapacity() const { return additionlCapacity_; }

    template <class V>
    void Fields(V& v) {
        v("GetTechnologyType", getTechnologyType_);
        v("GetTechnologyClass", getTechnologyClass_);
        v("TechnologyIcons", technologyIcons_);
        v("IsWarehouce", isWarehouce_);
        v("TechnologyName", technologyName_);
        v("TechnologyDescription", technologyDescription_);
        v("BaseWHCapacity", baseWHCapacity_);
        v("AdditionlCapacity", additionlCapacity_);
    }

private:
    TechnologyType getTechnologyType_ = TechnologyType::None;
    TechnologyClass getTechnologyClass_ = TechnologyClass::None;
    std::vector<std::string> technologyIcons_;
    bool isWarehouce_ = false;
    std::string technologyName_;
    std::string technologyDescription_;
    int baseWHCapacity_ = 10;
    int additionlCapacity_ = 1;
};

}  // namespace hl::game
