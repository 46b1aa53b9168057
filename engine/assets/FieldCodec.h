#pragma once
// Field codecs: how one C++ field type is read from and written to JSON. The field visitors below
// walk a record's `template <class V> void Fields(V& v)` list and call the codec of each member.
//
// Built in: bool, integers up to 64 bits, float, double, std::string, enums (as their integer),
// Vec2/Vec3 ([x,y,z]), Quat (Euler degrees [x,y,z]), Color ([r,g,b,a]), std::vector<T>,
// std::optional<T> (null = empty), records (anything with Fields), `T*` to a DataAsset type (its
// path relative to data/, null = none) and Ref<GameObject>, Ref<Transform>, Ref<SomeComponent>
// ({"object": "A/B", "component": "Kind"}, null = none).
//
// Teaching the visitors a type of your own: specialise FieldCodec in namespace hl, e.g.
//     template <> struct FieldCodec<MeshName> {
//         static void Read(const Json& value, MeshName& out, ReadContext& ctx);  // ctx.Fail on bad data
//         static Json Write(const MeshName& value, WriteContext& ctx);
//     };
// A full specialisation wins over the built-in ones, also for pointers to a DataAsset type.
//
// Read in place: an object reference keeps the address of its field until the whole file's tree
// exists, so a codec must not read a Ref into a temporary and copy it out.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/assets/CountLimit.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/FieldValues.h"
#include "engine/assets/ReadContext.h"
#include "engine/assets/WriteContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace hl {

template <class T>
struct FieldCodec;  // no codec: the type is not a field type (yet)

class FieldReader;
class FieldWriter;

// A record: anything that lists its fields through the visitor convention.
template <class T>
concept FieldRecord = requires(T& record, FieldReader& reader, FieldWriter& writer) {
    record.Fields(reader);
    record.Fields(writer);
};

// ---- visitors ---------------------------------------------------------------------------------

// Reads the members of one JSON object into a record. Missing members keep their C++ defaults;
// RejectUnknown fails on members the record does not declare.
class FieldReader {
public:
    FieldReader(const Json& object, ReadContext& ctx) : object_(object), ctx_(ctx) {}

    template <class T>
    void operator()(std::string_view name, T& member) {
        known_.push_back(name);
        if (const Json* value = Member(name)) {
            auto step = ctx_.At(name);
            FieldCodec<T>::Read(*value, member, ctx_);
        }
    }
    // A count field with an upper bound (see CountLimit).
    template <class T>
    requires std::is_arithmetic_v<T>
    void operator()(std::string_view name, T& member, CountLimit limit) {
        (*this)(name, member);
        if (Exceeds(member, limit.most) && Member(name)) {
            auto step = ctx_.At(name);
            ctx_.Fail("expected at most " + std::to_string(limit.most) + ", found " + std::to_string(member));
        }
    }
    void RejectUnknown() const;

private:
    const Json* Member(std::string_view name) const;
    template <class T>
    static bool Exceeds(T value, std::int64_t most) {
        if constexpr (std::integral<T>) return std::cmp_greater(value, most);
        else return !(static_cast<double>(value) <= static_cast<double>(most));  // NaN exceeds too
    }

    const Json& object_;
    ReadContext& ctx_;
    std::vector<std::string_view> known_;
};

// Writes a record's members to a JSON object in declaration order.
class FieldWriter {
public:
    explicit FieldWriter(WriteContext& ctx) : ctx_(ctx), out_(Json::object()) {}

    template <class T>
    void operator()(std::string_view name, const T& member) {
        out_[std::string(name)] = FieldCodec<T>::Write(member, ctx_);
    }
    template <class T>
    void operator()(std::string_view name, const T& member, CountLimit) {
        (*this)(name, member);
    }
    Json Take() { return std::move(out_); }

private:
    WriteContext& ctx_;
    Json out_;
};

// Reads `object` (which must be a JSON object) into `record`.
template <class T>
void ReadFields(const Json& object, T& record, ReadContext& ctx) {
    RequireObject(object, ctx);
    FieldReader reader(object, ctx);
    record.Fields(reader);
    reader.RejectUnknown();
}

// The record's fields as a JSON object, in declaration order.
template <class T>
Json WriteFields(const T& record, WriteContext& ctx) {
    FieldWriter writer(ctx);
    // Fields() is one list for reading and writing, so it cannot be const; the writer only reads.
    const_cast<T&>(record).Fields(writer);
    return writer.Take();
}

// ---- built-in codecs --------------------------------------------------------------------------

template <>
struct FieldCodec<bool> {
    static void Read(const Json& v, bool& out, ReadContext& ctx) { out = ReadBool(v, ctx); }
    static Json Write(bool v, WriteContext&) { return v; }
};

template <std::integral T>
requires(!std::same_as<T, bool>) struct FieldCodec<T> {
    static_assert(sizeof(T) < 8 || std::is_signed_v<T>, "64-bit unsigned fields do not fit a JSON integer range check");
    static void Read(const Json& v, T& out, ReadContext& ctx) {
        out = static_cast<T>(ReadInteger(v, ctx, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    }
    static Json Write(T v, WriteContext&) { return v; }
};

template <std::floating_point T>
struct FieldCodec<T> {
    static void Read(const Json& v, T& out, ReadContext& ctx) { out = static_cast<T>(ReadNumber(v, ctx)); }
    static Json Write(T v, WriteContext&) {
        if constexpr (std::same_as<T, float>) return WriteFloat(v);
        else return v;
    }
};

template <class T>
requires std::is_enum_v<T>
struct FieldCodec<T> {
    using Int = std::underlying_type_t<T>;
    static void Read(const Json& v, T& out, ReadContext& ctx) {
        out = static_cast<T>(ReadInteger(v, ctx, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max()));
    }
    static Json Write(T v, WriteContext&) { return static_cast<Int>(v); }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const Json& v, std::string& out, ReadContext& ctx) { out = ReadString(v, ctx); }
    static Json Write(const std::string& v, WriteContext&) { return v; }
};

template <>
struct FieldCodec<Vec2> {
    static void Read(const Json& v, Vec2& out, ReadContext& ctx) { ReadFloats(v, ctx, &out.x, 2); }
    static Json Write(const Vec2& v, WriteContext&) { return WriteFloats(&v.x, 2); }
};

template <>
struct FieldCodec<Vec3> {
    static void Read(const Json& v, Vec3& out, ReadContext& ctx) { ReadFloats(v, ctx, &out.x, 3); }
    static Json Write(const Vec3& v, WriteContext&) { return WriteFloats(&v.x, 3); }
};

template <>
struct FieldCodec<Color> {
    static void Read(const Json& v, Color& out, ReadContext& ctx);
    static Json Write(const Color& v, WriteContext& ctx);
};

// Rotations are authored as Euler degrees, as in the transform of a scene object.
template <>
struct FieldCodec<Quat> {
    static void Read(const Json& v, Quat& out, ReadContext& ctx);
    static Json Write(const Quat& v, WriteContext& ctx);
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const Json& v, std::vector<T>& out, ReadContext& ctx) {
        RequireArray(v, ctx);
        RequireListLength(v.size(), ctx);
        // Sized once before any element is read: object references wait on element addresses.
        out.clear();
        out.resize(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            auto step = ctx.At(i);
            if constexpr (std::same_as<T, bool>) {
                bool element = false;
                FieldCodec<bool>::Read(v[i], element, ctx);
                out[i] = element;
            } else {
                FieldCodec<T>::Read(v[i], out[i], ctx);
            }
        }
    }
    static Json Write(const std::vector<T>& v, WriteContext& ctx) {
        Json out = Json::array();
        for (const auto& element : v) out.push_back(FieldCodec<T>::Write(static_cast<const T&>(element), ctx));
        return out;
    }
};

template <class T>
struct FieldCodec<std::optional<T>> {
    static void Read(const Json& v, std::optional<T>& out, ReadContext& ctx) {
        if (v.is_null()) {
            out.reset();
            return;
        }
        FieldCodec<T>::Read(v, out.emplace(), ctx);
    }
    static Json Write(const std::optional<T>& v, WriteContext& ctx) {
        return v ? FieldCodec<T>::Write(*v, ctx) : Json(nullptr);
    }
};

template <FieldRecord T>
requires(!std::is_enum_v<T> && !std::is_arithmetic_v<T>) struct FieldCodec<T> {
    static void Read(const Json& v, T& out, ReadContext& ctx) { ReadFields(v, out, ctx); }
    static Json Write(const T& v, WriteContext& ctx) { return WriteFields(v, ctx); }
};

// A data asset held by pointer; the database owns it for its whole life.
template <class T>
requires std::derived_from<std::remove_const_t<T>, DataAsset>
struct FieldCodec<T*> {
    static void Read(const Json& v, T*& out, ReadContext& ctx) {
        if (v.is_null()) {
            out = nullptr;
            return;
        }
        DataAsset* asset = ctx.AcquireAsset(v, typeid(std::remove_const_t<T>));
        out = dynamic_cast<T*>(asset);
        if (!out) FailAssetKind(*asset, typeid(std::remove_const_t<T>), ctx);
    }
    static Json Write(const T* v, WriteContext&) { return v ? Json(v->AssetPath()) : Json(nullptr); }
};

template <>
struct FieldCodec<Ref<GameObject>> {
    static void Read(const Json& v, Ref<GameObject>& out, ReadContext& ctx);
    static Json Write(const Ref<GameObject>& v, WriteContext& ctx);
};

template <>
struct FieldCodec<Ref<Transform>> {
    static void Read(const Json& v, Ref<Transform>& out, ReadContext& ctx);
    static Json Write(const Ref<Transform>& v, WriteContext& ctx);
};

template <class T>
requires std::derived_from<T, Component>
struct FieldCodec<Ref<T>> {
    static void Read(const Json& v, Ref<T>& out, ReadContext& ctx) {
        out = nullptr;
        if (v.is_null()) return;
        // The target may not exist yet; the scope sets the reference once the file's tree is built.
        ctx.DeferObjectRef(v, true, typeid(T), [&out](GameObject& object, Component* named) {
            T* target = named ? dynamic_cast<T*>(named) : object.GetComponent<T>();
            out = target;
            return target != nullptr;
        });
    }
    static Json Write(const Ref<T>& v, WriteContext& ctx) {
        T* target = v.Get();
        return target ? ctx.ObjectRef(&target->gameObject(), target) : Json(nullptr);
    }
};

}  // namespace hl
