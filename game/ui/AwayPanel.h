#pragma once
// The "While you were away" panel: what the camp did while its player was gone, shown once after
// a catch-up that played something, closed by its one button. Hidden when created, so a camp
// that played nothing never shows it.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace hl::game {

// What a catch-up did, counted by whoever ran it. Seconds of wall clock (away) and of play.
struct AwayReport {
    double awaySeconds = 0;
    double playedSeconds = 0;
    int buildingsFinished = 0;  // building levels that went up while away
    int resourcesStored = 0;    // units more in the warehouses than before (0 when fewer)
    int newcomersWaiting = 0;   // survivors found and not yet taken in
};

// The panel's lines, in order: time, buildings, resources, newcomers.
std::vector<std::string> AwayPanelLines(const AwayReport& report);
// "2 h 05 min", "12 min", "40 s".
std::string DescribeDuration(double seconds);

class AwayPanel : public Component {
public:
    template <class V>
    void Fields(V& v) {
        v("panel", panel);
        v("lines", lines);
        v("closeButton", closeButton);
    }

    Ref<GameObject> panel;
    std::vector<Ref<Text>> lines;
    Ref<Button> closeButton;

    void OnCreated() override;
    // Fills the lines and shows the panel; a report that played nothing shows nothing.
    void Show(const AwayReport& report);
    void Close();
};

}  // namespace hl::game
