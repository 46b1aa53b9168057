#pragma once
// The shapes of field the save knows, shared by its writer and its two readers: which fields are
// records, lists or shared records, the range of each saved enumeration, and the float form.
#include <charconv>
#include <cmath>
#include <deque>
#include <memory>
#include <system_error>
#include <type_traits>
#include <vector>

#include <cstdint>
#include <string_view>

#include "game/core/PlayerLimits.h"
#include "game/core/Types.h"

namespace hl::game::save_shapes {

struct FieldProbe {
    template <class T>
    void operator()(const char*, T&) {}
};

template <class T>
concept Record = requires(T& t, FieldProbe& probe) { t.Fields(probe); };

template <class T>
struct IsSequence : std::false_type {};
template <class T>
struct IsSequence<std::vector<T>> : std::true_type {};
template <class T>
struct IsSequence<std::deque<T>> : std::true_type {};

template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};

// Highest number of each saved enumeration; every one of them runs from 0 without gaps. Inline,
// so that each specialisation has one definition however many files include this.
template <class E>
inline constexpr int kEnumMax = -1;
template <>
inline constexpr int kEnumMax<ResourceType> = 8;
template <>
inline constexpr int kEnumMax<TechnologyType> = 18;
template <>
inline constexpr int kEnumMax<TaskStatus> = 2;
template <>
inline constexpr int kEnumMax<UnitTaskType> = 3;
template <>
inline constexpr int kEnumMax<UnitTaskClass> = 2;
template <>
inline constexpr int kEnumMax<InjuredType> = 4;
template <>
inline constexpr int kEnumMax<InjuredState> = 11;

// The double whose shortest text is the float's shortest text, so the save says 0.1 for 0.1f
// rather than 0.10000000149011612. Both forms read back to the same float; the short one is
// what a person editing a save expects to see.
inline double ShortestDouble(float value) {
    if (!std::isfinite(value)) return 0.0;  // JSON has no form for these; a lost position is 0
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, value);
    double shortest = 0.0;
    auto parsed = std::from_chars(text, written.ptr, shortest);
    if (parsed.ec != std::errc() || static_cast<float>(shortest) != value) return static_cast<double>(value);
    return shortest;
}

// Least and greatest value a saved integer field may hold, by field name; every count is at
// least 0, the stage at least 1. A value beyond them is capped, never refused.
struct IntegerRange {
    std::int64_t least;
    std::int64_t most;
};

inline IntegerRange RangeOf(std::string_view field) {
    if (field == "WorldEtap") return {1, kMaxWorldEtap};
    if (field == "TechnologyLevel") return {0, kMaxTechnologyLevel};
    if (field == "ResourceCells" || field == "AllCells" || field == "FreeCells" || field == "ReservedResources" ||
        field == "ResourceCount" || field == "FrozenPoint" || field == "NeedConstructionPoint")
        return {0, kMaxSavedMagnitude};
    // A recipe without construction points leaves -1 after its last blow; a survivor's
    // collected count goes below zero only in saves of earlier builds, and nothing reads it there.
    return {-kMaxSavedMagnitude, kMaxSavedMagnitude};
}

}  // namespace hl::game::save_shapes
