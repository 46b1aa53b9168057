#pragma once
// OverlayText: immediate-mode text over everything else (the frame-rate label and similar
// development read-outs). Nothing is retained between passes.
//
// Each frame the renderer calls RunPass(): the previous labels are dropped, `pass` is raised so
// that every subscriber adds the labels it wants this frame, and the renderer then draws Labels()
// in the order they were added. Headless runs may run passes too, to look at what would be drawn.
//
// The app owns one instance and offers it as a scene service (Scene::SetService<OverlayText>).
// Rectangles are screen pixels, top-left origin, y down (ScreenRect.h).
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/ui/ScreenRect.h"

namespace hl {

struct OverlayLabel {
    ScreenRect rect;
    std::string text;
    int fontSize = 32;  // pixels
    Color color{0, 0, 0, 1};
};

class OverlayText {
public:
    // Raised by RunPass; handlers call DrawLabel on the instance they are given.
    Event<OverlayText&> pass;

    void RunPass();
    // Adds a label for the current pass. Empty text is kept (it draws nothing, but says the
    // component was there).
    void DrawLabel(const ScreenRect& rect, std::string text, int fontSize, Color color);
    const std::vector<OverlayLabel>& Labels() const { return labels_; }

private:
    std::vector<OverlayLabel> labels_;
};

}  // namespace hl
