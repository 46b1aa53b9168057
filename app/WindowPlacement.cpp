/*
 * Chooses the window's rectangle and keeps it in a small JSON file. A loaded placement goes
 * through RestorablePlacement, and FitToScreen supplies one when nothing can be restored. Load and
 * save must agree on the four keys.
 */
#include "app/WindowPlacement.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

namespace hl::app {

ScreenRect FitToScreen(int wantedWidth, int wantedHeight, const ScreenRect& usable) {
    // Starting at 1 means the window only ever shrinks. For 540x960 on a usable 1366x768 the
    // height decides: 691.2 / 960 = 0.72, giving 388x691 at (489, 38) from the area's corner.
    double scale = 1.0;
    if (usable.h > 0) scale = std::min(scale, 0.9 * usable.h / wantedHeight);
    if (usable.w > 0) scale = std::min(scale, 0.9 * usable.w / wantedWidth);
    ScreenRect r;
    r.w = std::max(1, static_cast<int>(std::floor(wantedWidth * scale)));
    r.h = std::max(1, static_cast<int>(std::floor(wantedHeight * scale)));
    r.x = usable.x + (usable.w - r.w) / 2;
    r.y = usable.y + (usable.h - r.h) / 2;
    return r;
}

std::optional<ScreenRect> RestorablePlacement(const std::optional<ScreenRect>& last, const ScreenRect* usable,
                                              int screens) {
    // An empty rectangle could pass Contains, so it is refused first.
    if (!last || last->w <= 0 || last->h <= 0) return std::nullopt;
    // One screen must hold the whole window; one lying across two screens is not restored.
    for (int i = 0; i < screens; ++i)
        if (usable[i].Contains(*last)) return last;
    return std::nullopt;
}

std::optional<ScreenRect> LoadPlacement(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    // With exceptions off, bad JSON yields a discarded value, which is not an object.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    ScreenRect r;
    for (auto [key, field] : {std::pair{"x", &r.x}, {"y", &r.y}, {"width", &r.w}, {"height", &r.h}}) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_number_integer()) return std::nullopt;
        const auto v = it->get<long long>();
        // Checked before narrowing to int; the bound also keeps the sums in Contains from
        // overflowing.
        if (v < -100000 || v > 100000) return std::nullopt;
        *field = static_cast<int>(v);
    }
    return r;
}

bool SavePlacement(const std::filesystem::path& file, const ScreenRect& placement) {
    // Not read: if the folder is missing, opening the file fails and the result is false.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::trunc);
    out << nlohmann::json{{"x", placement.x}, {"y", placement.y}, {"width", placement.w}, {"height", placement.h}}
               .dump()
        << "\n";
    return static_cast<bool>(out);
}

}  // namespace hl::app
