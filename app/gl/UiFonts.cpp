/*
 * Picks the font files by testing folders in order of preference; nothing is opened here, and the
 * path returned may name a file that does not exist.
 */
#include "app/gl/UiFonts.h"

#include <system_error>

namespace hl::gl {
namespace {

constexpr const char* kTextFont = "DejaVuSans-Bold.ttf";
constexpr const char* kIconFont = "MaterialIcons-Regular.ttf";
// Where fonts-dejavu-core and fonts-material-design-icons-iconfont install them.
constexpr const char* kSystemTextFonts = "/usr/share/fonts/truetype/dejavu";
constexpr const char* kSystemIconFonts = "/usr/share/fonts/truetype/material-design-icons-iconfont";

}  // namespace

std::filesystem::path FindFontFile(const std::string& name, const std::vector<std::filesystem::path>& folders) {
    for (const auto& folder : folders) {
        // With an error code, a missing or unreadable folder counts as "not here" and the search
        // goes on instead of throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(folder / name, ec)) return folder / name;
    }
    return folders.empty() ? std::filesystem::path(name) : folders.front() / name;
}

UiFontFiles FindUiFonts(const std::filesystem::path& dataDir) {
    const auto own = dataDir / "fonts";
    return {FindFontFile(kTextFont, {own, kSystemTextFonts}), FindFontFile(kIconFont, {own, kSystemIconFonts})};
}

}  // namespace hl::gl
