#pragma once
// A building card of the building list: name, description, the picture of the level to build and
// either the next level's cost with a button that makes it the global task, what the next level
// still needs, or that the building is complete. The card never disables its button: the list
// cannot be opened while a global task is in progress.
#include "game/ui/TechCard.h"

namespace hl::game {

class TechViewer : public TechCard {
public:
    void ConfigureInfo() override;

private:
    void StartNextLevel();
};

}  // namespace hl::game
