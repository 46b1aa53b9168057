#pragma once
// The non-template half of the field codecs: checking and converting single JSON values. Each
// Read* fails through the context ("expected a number, got a string") so templates stay thin.
#include <cstddef>
#include <cstdint>
#include <string>
#include <typeindex>

#include "engine/assets/LoadError.h"

namespace hl {

class DataAsset;
class ReadContext;

void RequireObject(const Json& value, ReadContext& ctx);
void RequireArray(const Json& value, ReadContext& ctx);
// Entries a list read from data may hold (fields, objects, components, children); far above any
// file of the game, low enough that a hostile list cannot make the reader allocate without end.
inline constexpr std::size_t kMaxListLength = 100'000;
// Fails at the current place when `size` is above kMaxListLength.
void RequireListLength(std::size_t size, ReadContext& ctx);
// For records and kinds without a Fields list: the data may give no members.
void RequireNoFields(const Json& value, ReadContext& ctx);

bool ReadBool(const Json& value, ReadContext& ctx);
// An integral JSON number within [min, max]; fractions and out-of-range values are errors.
std::int64_t ReadInteger(const Json& value, ReadContext& ctx, std::int64_t min, std::int64_t max);
double ReadNumber(const Json& value, ReadContext& ctx);
std::string ReadString(const Json& value, ReadContext& ctx);
// An array of exactly `count` numbers.
void ReadFloats(const Json& value, ReadContext& ctx, float* out, std::size_t count);

// Writes a float with the fewest digits that read back to the same float (0.3, not 0.30000001...).
Json WriteFloat(float value);
Json WriteFloats(const float* values, std::size_t count);

// "expected a <wanted kind> asset, "path" is a <its kind>".
[[noreturn]] void FailAssetKind(const DataAsset& asset, std::type_index wanted, ReadContext& ctx);

}  // namespace hl
