/*
 * Turns failures to read or parse data files into a LoadError that gives the file and the place in
 * it. ParseJsonFile reads the text under the size limit and hands it to ParseJsonText, which adds
 * line and column when the text is refused. RethrowAsLoadError converts JSON library exceptions
 * raised later, while values are being read.
 */
#include "engine/assets/LoadError.h"

#include "engine/assets/FileReading.h"

namespace hl {

// The base class is initialised first, so the message is joined while the three strings still hold
// their text; the moves into the members come after.
LoadError::LoadError(std::string file, std::string where, std::string problem)
    : std::runtime_error(file + ": " + where + ": " + problem),
      file_(std::move(file)),
      where_(std::move(where)),
      problem_(std::move(problem)) {}

Json ParseJsonText(std::string_view text, const std::string& displayName) {
    JsonParseResult parsed = ParseJsonSafely(text);
    if (!parsed) throw LoadError(displayName, LineAndColumn(text, parsed.byte), "invalid JSON: " + parsed.problem);
    return std::move(parsed.value);
}

Json ParseJsonFile(const std::filesystem::path& fullPath, const std::string& displayName) {
    FileText file = ReadFileText(fullPath, kMaxDataFileBytes);
    switch (file.problem) {
        case FileProblem::None: break;
        case FileProblem::Missing:
            throw LoadError(displayName, "/", "file not found (looked for " + fullPath.string() + ")");
        case FileProblem::TooLarge:
            throw LoadError(displayName, "/", "the file " + file.reason + " (the limit for a data file)");
        default: throw LoadError(displayName, "/", fullPath.string() + " " + file.reason);
    }
    return ParseJsonText(file.text, displayName);
}

// Needs an exception being handled: outside a catch block the bare throw ends the program. A
// LoadError, or another type the handler does not name, passes through unchanged.
void RethrowAsLoadError(const std::string& file) {
    try {
        throw;
    } catch (const nlohmann::json::exception& e) {
        throw LoadError(file, "/", std::string("a value the reader could not take: ") + e.what());
    }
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
