/*
 * Checks single JSON values and converts them to C++ values, and turns floats back into JSON. Each
 * check comes before the conversion it guards and relies on the context's failure calls not
 * returning, so the code after it can assume the right type. Array elements are read under their
 * own index, so an error points at the exact one.
 */
#include "engine/assets/FieldValues.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/assets/DataAsset.h"
#include "engine/assets/ReadContext.h"

namespace hl {

void RequireObject(const Json& value, ReadContext& ctx) {
    if (!value.is_object()) ctx.FailType("an object", value);
}

void RequireArray(const Json& value, ReadContext& ctx) {
    if (!value.is_array()) ctx.FailType("an array", value);
}

// Exactly 100000 entries pass and 100001 fail. The vector codec calls this before it resizes, so
// an oversized list fails before its elements are allocated.
void RequireListLength(std::size_t size, ReadContext& ctx) {
    if (size > kMaxListLength)
        ctx.Fail("expected at most " + std::to_string(kMaxListLength) + " entries, found " + std::to_string(size));
}

void RequireNoFields(const Json& value, ReadContext& ctx) {
    RequireObject(value, ctx);
    if (!value.empty()) {
        // Only the first key is reported; an empty object passes.
        auto step = ctx.At(value.begin().key());
        ctx.Fail("unknown field \"" + value.begin().key() + "\" (this kind has no fields)");
    }
}

bool ReadBool(const Json& value, ReadContext& ctx) {
    if (!value.is_boolean()) ctx.FailType("true or false", value);
    return value.get<bool>();
}

std::int64_t ReadInteger(const Json& value, ReadContext& ctx, std::int64_t min, std::int64_t max) {
    if (!value.is_number()) ctx.FailType("an integer", value);
    if (value.is_number_float()) {
        double d = value.get<double>();
        // 3.0 is a fine way to write 3; 3.5 is not an integer.
        if (!std::isfinite(d) || std::trunc(d) != d || d < static_cast<double>(min) || d > static_cast<double>(max))
            ctx.Fail("expected an integer from " + std::to_string(min) + " to " + std::to_string(max) + ", got " +
                     value.dump());
        return static_cast<std::int64_t>(d);
    }
    // The parser stores non-negative integers as unsigned and negative ones as signed. The
    // unsigned branch skips min, which the codecs never set above zero. For an 8-bit unsigned
    // field, 300 fails against 255, while -1 takes the signed branch and fails against 0.
    bool inRange = value.is_number_unsigned()
                       ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(max)
                       : value.get<std::int64_t>() >= min && value.get<std::int64_t>() <= max;
    if (!inRange)
        ctx.Fail("expected an integer from " + std::to_string(min) + " to " + std::to_string(max) + ", got " +
                 value.dump());
    return value.is_number_unsigned() ? static_cast<std::int64_t>(value.get<std::uint64_t>())
                                      : value.get<std::int64_t>();
}

double ReadNumber(const Json& value, ReadContext& ctx) {
    if (!value.is_number()) ctx.FailType("a number", value);
    return value.get<double>();
}

std::string ReadString(const Json& value, ReadContext& ctx) {
    if (!value.is_string()) ctx.FailType("a string", value);
    return value.get<std::string>();
}

void ReadFloats(const Json& value, ReadContext& ctx, float* out, std::size_t count) {
    std::string expected = "an array of " + std::to_string(count) + " numbers";
    if (!value.is_array()) ctx.FailType(expected, value);
    if (value.size() != count)
        ctx.Fail("expected " + expected + ", got " + std::to_string(value.size()) + " element" +
                 (value.size() == 1 ? "" : "s"));
    // Elements are stored as they are read, so a failure at index 2 leaves the first two already
    // written.
    for (std::size_t i = 0; i < count; ++i) {
        auto step = ctx.At(i);
        out[i] = static_cast<float>(ReadNumber(value[i], ctx));
    }
}

Json WriteFloat(float value) {
    if (!std::isfinite(value)) return nullptr;  // JSON has no infinities; null reads back as an error
    char text[32];
    // Gives the shortest text that identifies the float, so 0.3f becomes "0.3" and then the double
    // 0.3; widening it directly would keep the float's rounding error. to_chars adds no
    // terminator, which strtod needs.
    auto result = std::to_chars(text, text + sizeof text, value);
    *result.ptr = '\0';
    return std::strtod(text, nullptr);
}

Json WriteFloats(const float* values, std::size_t count) {
    Json out = Json::array();
    for (std::size_t i = 0; i < count; ++i) out.push_back(WriteFloat(values[i]));
    return out;
}

void FailAssetKind(const DataAsset& asset, std::type_index wanted, ReadContext& ctx) {
    std::string wantedName = ctx.KindNameOf(wanted);
    // typeid on the reference gives the asset's dynamic type, not DataAsset. An empty name selects
    // the vaguer wording.
    std::string actualName = ctx.KindNameOf(typeid(asset));
    ctx.Fail("expected " + (wantedName.empty() ? std::string("another kind of") : "a " + wantedName) +
             " asset, \"" + asset.AssetPath() + "\" is " +
             (actualName.empty() ? std::string("of another kind") : "a " + actualName));
}

}  // namespace hl
