#include "engine/assets/JsonReading.h"

#include <algorithm>
#include <exception>

namespace hl {
namespace {

// The library's message carries its own prefix ("[json.exception.parse_error.101] parse error at
// line 1, column 2: ") and the caller gives its own place; keep only the description.
std::string Description(const std::string& what) {
    std::string out = what;
    if (out.rfind("[json.exception.", 0) == 0) {
        std::size_t close = out.find("] ");
        if (close != std::string::npos) out = out.substr(close + 2);
    }
    if (out.rfind("parse error", 0) == 0) {
        std::size_t colon = out.find(": ");
        if (colon != std::string::npos) out = out.substr(colon + 2);
    }
    // The library quotes the token it stopped at in full, and a hostile token (a number of a
    // million digits, an unclosed string) would make a message of megabytes.
    constexpr std::size_t kMostShown = 160;
    if (out.size() > kMostShown) out = out.substr(0, kMostShown - 3) + "...";
    return out;
}

// The library's tree builder, refusing to go deeper than the limit. The depth is checked as each
// array or object opens, so a text of a million brackets stops at the 257th.
class DepthLimitedBuilder {
public:
    explicit DepthLimitedBuilder(Json& root) : dom_(root, false) {}

    bool null() { return dom_.null(); }
    bool boolean(bool value) { return dom_.boolean(value); }
    bool number_integer(Json::number_integer_t value) { return dom_.number_integer(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return dom_.number_unsigned(value); }
    bool number_float(Json::number_float_t value, const Json::string_t& text) { return dom_.number_float(value, text); }
    bool string(Json::string_t& value) { return dom_.string(value); }
    bool binary(Json::binary_t& value) { return dom_.binary(value); }
    bool key(Json::string_t& value) { return dom_.key(value); }

    bool start_object(std::size_t elements) { return Open() && dom_.start_object(elements); }
    bool start_array(std::size_t elements) { return Open() && dom_.start_array(elements); }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }

    // Syntax errors and numbers that overflow a double both arrive here; none of them is thrown.
    template <class Exception>
    bool parse_error(std::size_t position, const std::string&, const Exception& error) {
        problem_ = Description(error.what());
        byte_ = position;
        return false;
    }

    bool TooDeep() const { return tooDeep_; }
    const std::string& Problem() const { return problem_; }
    std::size_t Byte() const { return byte_; }

private:
    bool Open() {
        if (++depth_ <= kMaxJsonDepth) return true;
        tooDeep_ = true;
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    std::size_t depth_ = 0;
    bool tooDeep_ = false;
    std::string problem_;
    std::size_t byte_ = 0;
};

// The builder is not told where it stands; find the bracket that went one level too deep. The
// text up to it has parsed, so strings are well formed there and a plain scan is exact.
std::size_t ByteOfFirstTooDeep(std::string_view text) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i + 1;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

}  // namespace

JsonParseResult ParseJsonSafely(std::string_view text) {
    JsonParseResult result;
    try {
        DepthLimitedBuilder builder(result.value);
        bool parsed = Json::sax_parse(text.begin(), text.end(), &builder);
        if (parsed) return result;
        if (builder.TooDeep()) {
            result.problem = "nested deeper than " + std::to_string(kMaxJsonDepth) + " arrays and objects";
            result.byte = ByteOfFirstTooDeep(text);
        } else {
            result.problem = builder.Problem().empty() ? std::string("not a JSON document") : builder.Problem();
            result.byte = builder.Byte();
        }
    } catch (const std::exception& e) {
        // Nothing above is meant to throw; if the library (or the allocator) ever does, the text is
        // still refused rather than taking the game down.
        result.problem = Description(e.what());
    }
    result.value = nullptr;
    if (result.problem.empty()) result.problem = "not a JSON document";
    return result;
}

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

}  // namespace hl
