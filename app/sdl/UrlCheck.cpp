/*
 * Judges a link in stages, length, bytes, scheme, then host and port, and returns the first reason
 * found. The order matters: the host check sees only characters that already passed the byte
 * check. PrintableUrl stands apart and takes any bytes, since it also has to print links that were
 * refused.
 */
#include "app/sdl/UrlCheck.h"

#include <cstdio>
#include <string>

namespace hl::sdl {
namespace {

constexpr std::string_view kScheme = "https://";

bool IsAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// RFC 3986's unreserved and reserved characters, and '%' for escapes.
bool AllowedInUrl(char c) {
    if (IsAlnum(c)) return true;
    constexpr std::string_view kOthers = "-._~:/?#[]@!$&'()*+,;=%";
    return c != '\0' && kOthers.find(c) != std::string_view::npos;
}

std::optional<std::string> WhyHostRefused(std::string_view authority) {
    if (authority.find('@') != std::string_view::npos) return "it names a user before the host";
    std::size_t colon = authority.find(':');
    // Without a colon the position is npos and substr takes the whole authority; "a.b:8443" splits
    // into "a.b" and "8443".
    std::string_view host = authority.substr(0, colon);
    if (host.empty()) return "it has no host";
    if (host.front() == '.' || host.front() == '-' || host.back() == '-') return "its host is not a name";
    for (char c : host)
        if (!IsAlnum(c) && c != '-' && c != '.') return "its host is not a name";
    if (host.find("..") != std::string_view::npos) return "its host is not a name";
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view port = authority.substr(colon + 1);
    if (port.empty() || port.size() > 5) return "its port is not a number";
    for (char c : port)
        if (c < '0' || c > '9') return "its port is not a number";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> WhyUrlRefused(std::string_view url) {
    if (url.size() > kLongestUrl) return "it is longer than " + std::to_string(kLongestUrl) + " bytes";
    for (char c : url) {
        // Where char is signed, bytes from 0x80 up are negative and would be reported as control
        // characters without this cast.
        auto byte = static_cast<unsigned char>(c);
        if (byte == ' ') return "it holds a space";
        if (byte < 0x20 || byte == 0x7F) return "it holds a control character";
        if (byte >= 0x80) return "it holds a byte outside ASCII (escape it with %)";
        if (!AllowedInUrl(c)) return std::string("it holds '") + c + "', which a URL may not";
    }
    if (url.substr(0, kScheme.size()) != kScheme) return "it is not an https:// link";
    std::string_view rest = url.substr(kScheme.size());
    // The authority ends at the first '/', '?' or '#', or at the end of the link, so an '@' or ':'
    // later in the path is not held against it.
    return WhyHostRefused(rest.substr(0, rest.find_first_of("/?#")));
}

std::string PrintableUrl(std::string_view url) {
    std::string out;
    for (char c : url) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '\\' && c != '"') {
            out += c;
        } else {
            // Room for a backslash, 'x', two hex digits and the terminator: a line feed becomes
            // \x0A.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        }
    }
    return out;
}

}  // namespace hl::sdl
