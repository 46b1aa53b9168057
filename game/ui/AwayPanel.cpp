/*
 * Turns the report of a catch-up into text lines and shows them in a panel until its button closes
 * it. AwayPanelLines builds the texts with DescribeDuration, and Show copies them by index into
 * the Text widgets before the panel appears.
 */
#include "game/ui/AwayPanel.h"

#include <cmath>
#include <cstdio>

#include "game/audio/SoundManager.h"
#include "game/ui/WidgetActivity.h"

namespace hl::game {

std::string DescribeDuration(double seconds) {
    // Negative input counts as zero. Rounding comes before the unit is chosen, so 59.6 becomes 60
    // and reads "1 min", not "60 s".
    const long long s = std::llround(seconds < 0 ? 0 : seconds);
    char text[48];
    if (s >= 3600) std::snprintf(text, sizeof text, "%lld h %02lld min", s / 3600, (s % 3600) / 60);
    else if (s >= 60) std::snprintf(text, sizeof text, "%lld min", s / 60);
    else std::snprintf(text, sizeof text, "%lld s", s);
    return text;
}

std::vector<std::string> AwayPanelLines(const AwayReport& r) {
    // A gap over the cap says so: the player sees that not all of it was played.
    std::string time = "Away " + DescribeDuration(r.awaySeconds);
    // Compared in whole seconds, so a difference that rounds away adds nothing.
    if (std::llround(r.playedSeconds) < std::llround(r.awaySeconds)) time += ", played " + DescribeDuration(r.playedSeconds);
    return {time, "Buildings finished: " + std::to_string(r.buildingsFinished),
            "Resources stored: " + std::to_string(r.resourcesStored),
            "Newcomers waiting: " + std::to_string(r.newcomersWaiting)};
}

void AwayPanel::OnCreated() {
    SetObjectActive(panel, false);
    if (closeButton) {
        closeButton->onClick.RemoveAllListeners();
        closeButton->onClick.AddListener([this] { Close(); });
    }
}

void AwayPanel::Show(const AwayReport& report) {
    if (report.playedSeconds <= 0) return;
    const std::vector<std::string> texts = AwayPanelLines(report);
    // The shorter list sets the bound: spare widgets keep their old text, and spare texts are
    // dropped.
    for (std::size_t i = 0; i < lines.size() && i < texts.size(); ++i)
        if (lines[i]) lines[i]->text = texts[i];
    SetObjectActive(panel, true);
}

void AwayPanel::Close() {
    SoundManager::RequestOnce(SoundType::ButtonClick);
    SetObjectActive(panel, false);
}

}  // namespace hl::game
