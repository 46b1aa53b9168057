#pragma once
// Which links the game hands to the system: https with a host, and nothing a browser or a helper
// script could read as something else. No SDL here; the table of refusals is tested on its own.
#include <optional>
#include <string>
#include <string_view>

namespace hl::sdl {

// Why `url` may not be opened, or nothing when it may. Accepted: "https://" (lower case), a host
// of letters, digits, '-' and '.' with an optional ":port", then an optional path, query or
// fragment; every character one that RFC 3986 allows in a URL (so no spaces, no control or
// non-ASCII bytes, no quotes, backslashes or angle brackets), at most kLongestUrl bytes. A user
// name before the host ("https://shop@elsewhere") is refused: it hides where the link goes.
std::optional<std::string> WhyUrlRefused(std::string_view url);

inline constexpr std::size_t kLongestUrl = 2048;

// The url with every byte outside printable ASCII (and any quote or backslash) written as \xNN,
// for a log line that what it quotes cannot break or forge.
std::string PrintableUrl(std::string_view url);

}  // namespace hl::sdl
