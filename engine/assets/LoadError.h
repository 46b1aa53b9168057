#pragma once
// LoadError: the one exception every data loading failure throws. Its message always reads
//     <file>: <json path>: <problem>
// e.g. "scenes/camp.json: /objects/3/components/0/fields/speed: expected a number, got a string",
// so a designer can go straight to the place. The file is relative to the data folder; the JSON
// path is a JSON pointer ("/" is the top of the file; a syntax error gives "line L, column C").
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace hl {

using Json = nlohmann::ordered_json;

class LoadError : public std::runtime_error {
public:
    LoadError(std::string file, std::string where, std::string problem);

    const std::string& File() const { return file_; }
    const std::string& Where() const { return where_; }
    const std::string& Problem() const { return problem_; }

private:
    std::string file_;
    std::string where_;
    std::string problem_;
};

// Reads and parses a JSON file. `displayName` is what errors call the file. A missing file and a
// syntax error (with line and column) are LoadErrors.
Json ParseJsonFile(const std::filesystem::path& fullPath, const std::string& displayName);
// Parses text already in memory; same errors as ParseJsonFile.
Json ParseJsonText(std::string_view text, const std::string& displayName);

// "a number", "a string", "an object"... for "expected X, got Y" messages.
std::string DescribeJsonType(const Json& value);

}  // namespace hl
