/*
 * Rebuilds the label list on each pass: emptied first, then filled by the event's handlers.
 */
#include "engine/ui/OverlayText.h"

namespace hl {

void OverlayText::RunPass() {
    labels_.clear();
    pass.Raise(*this);
}

void OverlayText::DrawLabel(const ScreenRect& rect, std::string text, int fontSize, Color color) {
    labels_.push_back(OverlayLabel{rect, std::move(text), fontSize, color});
}

}  // namespace hl
