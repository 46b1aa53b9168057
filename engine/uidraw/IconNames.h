#pragma once
// IconNames: the names of the icon font's glyphs, read from the list shipped beside the font
// (data/fonts/MaterialIcons-codepoints.txt: "name hex" a line, '#' comments). The font reaches its
// icons by ligatures, which stb_truetype does not read, so recipes name an icon and this list
// turns the name into the codepoint the atlas bakes.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace hl {

class IconNames {
public:
    IconNames() = default;
    // Throws LoadError naming the file and the line of anything that does not read.
    static IconNames Load(const std::filesystem::path& file, const std::string& displayName);
    static IconNames Parse(std::string_view text, const std::string& displayName);

    std::optional<char32_t> Find(std::string_view name) const;
    std::size_t Size() const { return codepoints_.size(); }

private:
    std::map<std::string, char32_t, std::less<>> codepoints_;
};

}  // namespace hl
