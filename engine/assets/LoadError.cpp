#include "engine/assets/LoadError.h"

#include <fstream>
#include <sstream>

namespace hl {

LoadError::LoadError(std::string file, std::string where, std::string problem)
    : std::runtime_error(file + ": " + where + ": " + problem),
      file_(std::move(file)),
      where_(std::move(where)),
      problem_(std::move(problem)) {}

namespace {

// nlohmann reports the byte offset of the last character it read (1-based); designers need a
// line and a column in their editor.
std::string LineAndColumn(std::string_view text, std::size_t byte) {
    std::size_t end = std::min(byte, text.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i + 1 < end; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    std::size_t column = end > lineStart ? end - lineStart : 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The library's message carries its own prefix and position; keep only the description.
std::string SyntaxDetail(const nlohmann::json::parse_error& e) {
    std::string what = e.what();
    std::size_t at = what.find("parse error");
    if (at != std::string::npos) {
        std::size_t colon = what.find(": ", at);
        if (colon != std::string::npos) return what.substr(colon + 2);
    }
    return what;
}

}  // namespace

Json ParseJsonText(std::string_view text, const std::string& displayName) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        throw LoadError(displayName, LineAndColumn(text, e.byte), "invalid JSON: " + SyntaxDetail(e));
    }
}

Json ParseJsonFile(const std::filesystem::path& fullPath, const std::string& displayName) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) throw LoadError(displayName, "/", "file not found (looked for " + fullPath.string() + ")");
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return ParseJsonText(buffer.str(), displayName);
}

std::string DescribeJsonType(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        default: return "an unsupported value";
    }
}

}  // namespace hl
