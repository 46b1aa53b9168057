/*
 * Turns a text list of names and hex codepoints into a lookup table. Load reads the file under a
 * size cap and hands its text to Parse, which either builds the whole table or throws at the first
 * bad line, so a caller never gets a partly read list. Find then answers from that table.
 */
#include "engine/uidraw/IconNames.h"

#include <charconv>

#include "engine/assets/FileReading.h"
#include "engine/assets/LoadError.h"

namespace hl {

namespace {

constexpr std::uintmax_t kMaxIconListBytes = 1024 * 1024;

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

IconNames IconNames::Load(const std::filesystem::path& file, const std::string& displayName) {
    FileText read = ReadFileText(file, kMaxIconListBytes);
    if (!read) throw LoadError(displayName, "/", read.reason);
    return Parse(read.text, displayName);
}

IconNames IconNames::Parse(std::string_view text, const std::string& displayName) {
    IconNames names;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        // Without a newline, end is npos and end + 1 would wrap to 0, handing back the same text
        // forever, so the last line empties it explicitly.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        const std::string where = "line " + std::to_string(lineNumber);
        const std::size_t space = line.find_first_of(" \t");
        if (space == std::string_view::npos) throw LoadError(displayName, where, "expected a name and a hex codepoint");
        const std::string_view name = line.substr(0, space);
        // The rest is trimmed again because several blanks may separate name and number.
        const std::string_view hex = Trim(line.substr(space));
        std::uint32_t value = 0;
        auto [ptr, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
        // from_chars stops at the first character that is no hex digit, so ptr must reach the end:
        // "e88ax" is refused, and so is a "0x" prefix, which stops at the x.
        if (ec != std::errc{} || ptr != hex.data() + hex.size() || value == 0 || value > 0x10FFFF)
            throw LoadError(displayName, where, "\"" + std::string(hex) + "\" is not a hex codepoint");
        if (!names.codepoints_.emplace(std::string(name), static_cast<char32_t>(value)).second)
            throw LoadError(displayName, where, "\"" + std::string(name) + "\" is listed twice");
    }
    return names;
}

std::optional<char32_t> IconNames::Find(std::string_view name) const {
    auto it = codepoints_.find(name);
    if (it == codepoints_.end()) return std::nullopt;
    return it->second;
}

}  // namespace hl
