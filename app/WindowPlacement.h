#pragma once
// Where the game window opens: the size and place it had when the player last closed it, else a
// portrait window that fits the screen's usable area (a 540x960 window overflows a 768-pixel
// laptop screen and hides the buttons at the bottom). Kept in the state folder beside the log as
// window.json; a file that does not read is ignored, since the defaults are always good enough.
#include <filesystem>
#include <optional>

namespace hl::app {

struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Contains(const ScreenRect& r) const {
        return r.x >= x && r.y >= y && r.x + r.w <= x + w && r.y + r.h <= y + h;
    }
    bool operator==(const ScreenRect&) const = default;
};

// The largest size of the shape `wanted` (portrait 9:16 for the default) no taller than 90% of the
// usable area's height and no wider than it, and never larger than `wanted` itself.
ScreenRect FitToScreen(int wantedWidth, int wantedHeight, const ScreenRect& usable);

// The last placement when it still lies within one of the screens' usable areas (a screen may
// have been unplugged since); nothing otherwise.
std::optional<ScreenRect> RestorablePlacement(const std::optional<ScreenRect>& last, const ScreenRect* usable,
                                              int screens);

std::optional<ScreenRect> LoadPlacement(const std::filesystem::path& file);
// Writes the file (and its folder); answers false when it cannot, which costs only the next
// window's place.
bool SavePlacement(const std::filesystem::path& file, const ScreenRect& placement);

}  // namespace hl::app
