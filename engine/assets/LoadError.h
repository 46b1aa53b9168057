#pragma once
// LoadError: the one exception every data loading failure throws. Its message always reads
//     <file>: <json path>: <problem>
// e.g. "scenes/camp.json: /objects/3/components/0/fields/speed: expected a number, got a string",
// so a designer can go straight to the place. The file is relative to the data folder; the JSON
// path is a JSON pointer ("/" is the top of the file; a syntax error gives "line L, column C").
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/assets/JsonReading.h"

namespace hl {

// Largest data file (asset, scene, prefab) the loader reads; the largest the game ships is a
// small fraction of it.
inline constexpr std::uintmax_t kMaxDataFileBytes = 16u * 1024u * 1024u;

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

// Reads and parses a JSON file. `displayName` is what errors call the file. A missing file, a path
// that is not a regular file (a directory, a device, a pipe), a file over kMaxDataFileBytes and
// text that is not JSON (syntax, nesting beyond kMaxJsonDepth, a number beyond a double; with
// line and column) are LoadErrors.
Json ParseJsonFile(const std::filesystem::path& fullPath, const std::string& displayName);
// Parses text already in memory; same errors as ParseJsonFile.
Json ParseJsonText(std::string_view text, const std::string& displayName);

// Inside a catch block: rethrows the exception being handled, except that a JSON library
// exception (which the readers' own checks should have made impossible) becomes a LoadError for
// `file`, so no reader lets one escape.
[[noreturn]] void RethrowAsLoadError(const std::string& file);

// "a number", "a string", "an object"... for "expected X, got Y" messages.
std::string DescribeJsonType(const Json& value);

}  // namespace hl
