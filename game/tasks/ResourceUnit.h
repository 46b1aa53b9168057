#pragma once
// ResourceUnit: a resource type and a count of units. Used for recipe needs, the global task's
// needed / reserved / delivered lists, a survivor's load and warehouse look-ups.
//
// Copying is cheap and deep (two integers); Clone() exists so call sites read as "a new record
// with the same values" where the game hands a unit to someone who will change it.
#include "game/core/Types.h"

namespace hl::game {

class ResourceUnit {
public:
    ResourceUnit() = default;  // (None, 0)
    ResourceUnit(game::ResourceType type, int count) : resourceType_(type), resourceCount_(count) {}

    game::ResourceType ResourceType() const { return resourceType_; }
    int ResourceCount() const { return resourceCount_; }

    // The type changes only together with the count.
    void SetResourceUnit(game::ResourceType type, int count) {
        resourceType_ = type;
        resourceCount_ = count;
    }
    void SetResourceCount(int count) { resourceCount_ = count; }

    ResourceUnit Clone() const { return ResourceUnit(resourceType_, resourceCount_); }

    friend bool operator==(const ResourceUnit&, const ResourceUnit&) = default;

    template <class V>
    void Fields(V& v) {
        v("ResourceType", resourceType_);
        v("ResourceCount", resourceCount_);
    }

private:
    game::ResourceType resourceType_ = game::ResourceType::None;
    int resourceCount_ = 0;
};

}  // namespace hl::game
