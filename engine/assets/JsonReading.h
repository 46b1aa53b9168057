#pragma once
// JsonReading: the one way the game turns untrusted text into JSON. Data assets, scenes, prefabs
// and the saved player all come through here, so hostile text is an answer, never a crash:
//   - nesting deeper than kMaxJsonDepth stops the parse where it happens (the tree is never
//     built, so nothing later recurses over it);
//   - a number beyond a double (1e999) is an error at its place rather than an exception;
//   - no exception of the JSON library leaves ParseJsonSafely.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace hl {

using Json = nlohmann::ordered_json;

// Arrays and objects inside one another, counting the outermost as 1. No file of the game
// comes near it; past it the text is refused.
inline constexpr std::size_t kMaxJsonDepth = 256;

struct JsonParseResult {
    Json value;            // the document; null when refused
    std::string problem;   // empty when the text parsed; else what is wrong, without a place
    std::size_t byte = 0;  // where it went wrong: count of bytes read up to the fault (1-based)
    explicit operator bool() const { return problem.empty(); }
};

// Parses the whole of `text` as one JSON document (nothing but white space may follow it).
// Never throws, whatever the text.
JsonParseResult ParseJsonSafely(std::string_view text);

// "line L, column C" of the byte the parser stopped at (as reported in JsonParseResult::byte).
std::string LineAndColumn(std::string_view text, std::size_t byte);

}  // namespace hl
