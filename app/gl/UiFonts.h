#pragma once
// Where the interface's two fonts are read from. The data folder's own copy wins (the source tree,
// a phone build, a tree installed without the font packages); an installed Debian package ships
// no copy and reads the files the font packages put under /usr/share/fonts instead, so the system
// keeps one copy of each font and its security updates.
#include <filesystem>
#include <string>
#include <vector>

namespace hl::gl {

struct UiFontFiles {
    std::filesystem::path text;   // DejaVu Sans Bold
    std::filesystem::path icons;  // Material Icons
};

// The first of `dataDir`/fonts/<name> and <systemDir>/<name> that exists, for each font; the data
// folder's path when none does, so the error that follows names the place the game expects it.
UiFontFiles FindUiFonts(const std::filesystem::path& dataDir);

// The same search over explicit folders (tests).
std::filesystem::path FindFontFile(const std::string& name, const std::vector<std::filesystem::path>& folders);

}  // namespace hl::gl
