#pragma once
// The headless game's fixed step (1/60 s), which most tests step their scenes by. One definition
// for every test: the tests compile in batches, and a second one in the same namespace would clash.
namespace hl {
inline constexpr float kFrame = 1.0f / 60.0f;
}  // namespace hl
