#pragma once
// Small value types of the physics components, with field codecs that refuse out-of-range values
// in a data file (naming the file and the place) instead of a collider that silently never hits.
#include <cstdint>

#include "engine/assets/FieldCodec.h"

namespace hl {

// A collision layer, 0..31: one bit of a query's layer mask.
struct Layer {
    int index = 0;
    std::uint32_t Bit() const { return index >= 0 && index < 32 ? 1u << index : 0u; }
    bool operator==(const Layer&) const = default;
};

// A local axis of an object.
enum class Axis : std::int32_t {
    X = 0,
    Y = 1,
    Z = 2
};

template <>
struct FieldCodec<Layer> {
    static void Read(const Json& v, Layer& out, ReadContext& ctx) {
        out.index = static_cast<int>(ReadInteger(v, ctx, 0, 31));
    }
    static Json Write(const Layer& v, WriteContext&) { return v.index; }
};

template <>
struct FieldCodec<Axis> {
    static void Read(const Json& v, Axis& out, ReadContext& ctx) { out = static_cast<Axis>(ReadInteger(v, ctx, 0, 2)); }
    static Json Write(Axis v, WriteContext&) { return static_cast<std::int32_t>(v); }
};

}  // namespace hl
