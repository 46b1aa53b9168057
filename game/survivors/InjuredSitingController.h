#pragma once
// The seated survivor figure the trolley carries away. This first version remembers whose look
// the figure should wear; dressing the figure's renderer from the look catalogue comes with the
// survivors' presentation.
#include <optional>

#include "engine/core/Component.h"
#include "game/core/Types.h"

namespace hl::game {

class Injured;

class InjuredSitingController : public Component {
public:
    // Takes the look of the survivor who leaves the camp. The record is not kept.
    void Init(const Injured& injured);

    // The look given by the last Init, or none before the first.
    std::optional<InjuredType> SeatedLook() const { return seatedLook_; }

private:
    std::optional<InjuredType> seatedLook_;
};

}  // namespace hl::game
