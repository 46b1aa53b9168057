#pragma once
// Why a grey button does nothing, told by the component that greyed it, so a tap on it can be
// answered with the game's own rule instead of silence. The words live with the tap feedback
// (data), the rule with the component that applies it.
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Types.h"

namespace hl::game {

struct DisabledReason {
    enum class Kind {
        None,             // the widget is not one this explainer greys
        TaskInProgress,   // another building is under way: `technology` is being built
        NeedsTechnology,  // `technology` at `level` must come first
        NeedsResource,    // `needed` units of `resource` are asked for, `stored` are free to take
    };
    Kind kind = Kind::None;
    TechnologyType technology = TechnologyType::None;
    int level = 0;
    ResourceType resource = ResourceType::None;
    int needed = 0;
    int stored = 0;
    // The widget that shows what is missing (the card's counter of that resource), shaken to draw
    // the eye; null when nothing on screen shows it.
    RectTransform* shows = nullptr;

    explicit operator bool() const { return kind != Kind::None; }
};

// Implemented by a component that sets some button's `interactable`. Asked about the button (the
// widget that would have taken the tap) when a tap on it was blocked.
class ExplainsDisabledWidgets {
public:
    virtual ~ExplainsDisabledWidgets() = default;
    virtual DisabledReason WhyDisabled(const GameObject& widget) const = 0;
};

}  // namespace hl::game
