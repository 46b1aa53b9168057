#pragma once
// TutorialPoint: one step of the tutorial, authored in the tutorial asset. It names the technology
// the player is asked to obtain next and the texts of its three markers: on the list button, on
// the card, and in the bubble above a building. Only NeedShowWorldInfo changes while playing.
#include <string>
#include <utility>

#include "game/core/Types.h"
#include "game/tasks/Technology.h"

namespace hl::game {

class TutorialPoint {
public:
    TutorialPoint() = default;
    TutorialPoint(Technology technology, TechnologyClass pointClass, std::string buttonDescription = {},
                  std::string panelDescription = {}, TechnologyType worldPlace = TechnologyType::None,
                  std::string worldDescription = {})
        : pointTechnology_(technology),
          pointClass_(pointClass),
          buttonDescription_(std::move(buttonDescription)),
          panelDescription_(std::move(panelDescription)),
          worldDescriptionPlace_(worldPlace),
          worldDescription_(std::move(worldDescription)) {}

    // The technology level this point asks for.
    const Technology& PointTechnology() const { return pointTechnology_; }
    // Building or Skill: which list and marker the point uses.
    TechnologyClass PointClass() const { return pointClass_; }
    // Marker on the list button.
    const std::string& ButtonDescription() const { return buttonDescription_; }
    // Marker on the card, and on the button once a list is closed.
    const std::string& PanelDescription() const { return panelDescription_; }
    // The building the bubble stands over.
    TechnologyType WorldDescriptionPlace() const { return worldDescriptionPlace_; }
    // The bubble's text; empty for no bubble.
    const std::string& WorldDescription() const { return worldDescription_; }

    // Whether the bubble is to be shown now (starts as authored).
    bool NeedShowWorldInfo = false;

    template <class V>
    void Fields(V& v) {
        v("PointTechnology", pointTechnology_);
        v("PointClass", pointClass_);
        v("ButtonDescription", buttonDescription_);
        v("PanelDescription", panelDescription_);
        v("WorldDescriptionPlace", worldDescriptionPlace_);
        v("WorldDescription", worldDescription_);
        v("NeedShowWorldInfo", NeedShowWorldInfo);
    }

private:
    Technology pointTechnology_;
    TechnologyClass pointClass_ = TechnologyClass::None;
    std::string buttonDescription_;
    std::string panelDescription_;
    TechnologyType worldDescriptionPlace_ = TechnologyType::None;
    std::string worldDescription_;
};

}  // namespace hl::game
