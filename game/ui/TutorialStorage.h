#pragma once
// TutorialStorage: the tutorial asset (data/ui/tutorial.json), the ordered list of tutorial
// points. The list is fixed once loaded; the points live as long as the asset, so the tutorial
// system and the cards may keep pointers to them.
#include <utility>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "game/ui/TutorialPoint.h"

namespace hl::game {

class TutorialStorage : public hl::DataAsset {
public:
    TutorialStorage() = default;
    explicit TutorialStorage(std::vector<TutorialPoint> points) : getTutorial_(std::move(points)) {}

    // In the order the player meets them.
    std::vector<TutorialPoint>& GetTutorial() { return getTutorial_; }
    const std::vector<TutorialPoint>& GetTutorial() const { return getTutorial_; }

    template <class V>
    void Fields(V& v) {
        v("GetTutorial", getTutorial_);
    }

private:
    std::vector<TutorialPoint> getTutorial_;
};

}  // namespace hl::game
