#pragma once
// ScreenReader: what the screen shows right now, read the way a person reads it: every visible
// widget of the scene's canvases with its scene path, the part of its rectangle that shows
// through the scroll views above it, its text and whether its button takes taps. The autoplayer
// decides from this, never from the player record, so it can only do what the interface offers.
//
// A snapshot: take a new one after anything that may change the screen (a tap, a drag, a frame).
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/ScreenRect.h"

namespace hl {
class Canvas;
class Scene;
}  // namespace hl

namespace hl::app {

struct ShownWidget {
    std::string path;
    ScreenRect rect;  // what of it shows, screen pixels
    std::string text;
    bool button = false;        // an enabled button is on it
    bool interactable = false;  // and it takes taps
    Vec2 Center() const { return rect.Center(); }
};

class ScreenReader {
public:
    ScreenReader() = default;
    explicit ScreenReader(const Scene& scene) { Read(scene); }
    // Reads the screen again, into the storage of the last reading (the autoplayer reads it many
    // times a second and should not make the heap busy doing so).
    void Read(const Scene& scene);

    std::span<const ShownWidget> Widgets() const { return {widgets_.data(), shown_}; }
    // The first shown widget at exactly `path`, or null.
    const ShownWidget* Find(std::string_view path) const;
    bool Shows(std::string_view path) const { return Find(path) != nullptr; }
    // A shown button at `path` that takes taps.
    bool CanTap(std::string_view path) const;
    // The text of the widget at `path`, empty when it is not shown or has none.
    std::string TextOf(std::string_view path) const;
    // Every shown widget whose path ends with `suffix`, in draw order.
    std::vector<const ShownWidget*> EndingWith(std::string_view suffix) const;
    // The same, into `found`.
    void EndingWith(std::string_view suffix, std::vector<const ShownWidget*>& found) const;

private:
    std::vector<ShownWidget> widgets_;  // the first shown_ are this reading's, the rest kept room
    std::size_t shown_ = 0;
    std::vector<Canvas*> canvases_;
};

}  // namespace hl::app
