/*
 * Shows short overlay lines while the save store gives a reason for not saving. Enabling
 * subscribes Draw to the overlay's pass and disabling removes it; Draw passes the store's current
 * reason through BannerLines.
 */
#include "game/player/SaveFailureBanner.h"

#include "engine/core/Scene.h"
#include "engine/ui/OverlayText.h"
#include "game/player/PlayerStorage.h"

namespace hl::game {

void SaveFailureBanner::OnEnabled() {
    overlay_ = scene().GetService<OverlayText>();
    if (overlay_) overlay_->pass.Subscribe<&SaveFailureBanner::Draw>(this);
}

void SaveFailureBanner::OnDisabled() {
    if (overlay_) overlay_->pass.Unsubscribe<&SaveFailureBanner::Draw>(this);
    overlay_ = nullptr;
}

void SaveFailureBanner::Draw(OverlayText& overlay) {
    if (!playerStorageSO) return;
    ScreenRect line = bannerRect;
    for (std::string& text : BannerLines(playerStorageSO->NotSavedReason())) {
        overlay.DrawLabel(line, std::move(text), fontSize, textColor);
        // Only the local copy moves, so bannerRect keeps the first line's place: with y 100 and
        // height 28, lines start at 100, 128 and 156.
        line.y += line.height;
    }
}

std::vector<std::string> SaveFailureBanner::BannerLines(std::string_view reason) {
    if (reason.empty()) return {};
    // The store's line names SQLite's and the system's words; the player needs the cause in a few.
    auto says = [reason](std::string_view part) { return reason.find(part) != std::string_view::npos; };
    std::string cause = "The save file cannot be written";
    // The first match wins, so a reason holding both "full" and "locked" reports the full disk.
    // Matching is case-sensitive, and an unmatched reason keeps the general sentence.
    if (says("full")) cause = "The disk is full";
    else if (says("read-only")) cause = "The save file is read-only";
    else if (says("locked")) cause = "Another program holds the save file";
    else if (says("has not been loaded")) cause = "The camp is still loading";
    else if (says("could not be read") || says("could not be backed up")) cause = "The old save could not be kept safe";
    return {"Your camp is not being saved.", cause + ".", "Trying again at every save."};
}

}  // namespace hl::game
