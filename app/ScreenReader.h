#pragma once
// ScreenReader: what the screen shows right now, read the way a person reads it: every visible
// widget of the scene's canvases with its scene path, the part of its rectangle that shows
// through the scroll views above it, its text and whether its button takes taps. The autoplayer
// decides from this, never from the player record, so it can only do what the interface offers.
//
// A snapshot: take a new one after anything that may change the screen (a tap, a drag, a frame).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/ScreenRect.h"

namespace hl {
class Scene;
}

namespace hl::app {

struct ShownWidget {
    std::string path;
    ScreenRect rect;  // what of it shows, screen pixels
    std::string text;
    bool button = false;       // an enabled button is on it
    bool interactable = false;  // and it takes taps
    Vec2 Center() const { return rect.Center(); }
};

class ScreenReader {
public:
    explicit ScreenReader(const Scene& scene);

    const std::vector<ShownWidget>& Widgets() const { return widgets_; }
    // The first shown widget at exactly `path`, or null.
    const ShownWidget* Find(std::string_view path) const;
    bool Shows(std::string_view path) const { return Find(path) != nullptr; }
    // A shown button at `path` that takes taps.
    bool CanTap(std::string_view path) const;
    // The text of the widget at `path`, empty when it is not shown or has none.
    std::string TextOf(std::string_view path) const;
    // Every shown widget whose path ends with `suffix`, in draw order.
    std::vector<const ShownWidget*> EndingWith(std::string_view suffix) const;

private:
    std::vector<ShownWidget> widgets_;
};

}  // namespace hl::app
