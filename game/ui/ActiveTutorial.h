#pragma once
// What the game panel and its cards read of the tutorial's active point: its technology, which
// list it belongs to and its three texts. They never change the point, and read it at once: the
// texts are views of the tutorial's own (which live as long as its storage), so opening a list
// copies no text.
//
// The panel and the cards reach the point through ReadActiveTutorial, and that through one
// installed reader, so they need nothing of the tutorial system but its answer. The tutorial
// system installs the reader that reads its own active point; without one (a scene with no
// tutorial, most tests) there is never an active point.
#include <functional>
#include <optional>
#include <string_view>

#include "game/core/Types.h"
#include "game/tasks/Technology.h"

namespace hl::game {

class DependencyContainer;

struct ActiveTutorialPoint {
    Technology PointTechnology;
    TechnologyClass PointClass = TechnologyClass::None;
    std::string_view ButtonDescription;  // the marker on a list button
    std::string_view PanelDescription;   // the marker on a card, and on the button after a list closes
    TechnologyType WorldDescriptionPlace = TechnologyType::None;
    std::string_view WorldDescription;  // the bubble above a building
    bool NeedShowWorldInfo = false;
};

using ActiveTutorialReader = std::function<std::optional<ActiveTutorialPoint>(const DependencyContainer&)>;

// The active point of the tutorial registered in `registry`; none without a registry, without a
// reader, or when the tutorial has no active point.
std::optional<ActiveTutorialPoint> ReadActiveTutorial(const DependencyContainer* registry);

// Replaces the reader for the whole process; an empty one means "no tutorial". Returns the one it
// replaced, so a test can put it back.
ActiveTutorialReader SetActiveTutorialReader(ActiveTutorialReader reader);

}  // namespace hl::game
