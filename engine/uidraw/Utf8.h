#pragma once
// UTF-8 text as codepoints. Data files and saves are UTF-8; a byte sequence that is not (a stray
// continuation byte, a truncated or overlong sequence, a surrogate) reads as U+FFFD, one per bad
// byte, so a damaged label still draws and never stops the frame.
#include <string>
#include <string_view>

namespace hl {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

std::u32string DecodeUtf8(std::string_view text);
// The same into `out` (emptied first), keeping its room: a frame's labels decode without allocating.
void DecodeUtf8(std::string_view text, std::u32string& out);

}  // namespace hl
