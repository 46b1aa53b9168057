#pragma once
// Parameter ids: triggers and float parameters are addressed by a stable hash of their name, so
// components compute their ids once (at creation) and pass plain ints every frame after that.
// The hash is 32-bit FNV-1a of the name's bytes, the same on every platform and every run; two
// names of one controller that collide are rejected when the controller is built.
#include <cstdint>
#include <string_view>

namespace hl {

constexpr int AnimatorParameterId(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

}  // namespace hl
