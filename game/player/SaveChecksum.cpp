/*
 * Computes a table-driven CRC-32 of a save's text, formats it as tagged text and compares that
 * with the stored value.
 */
#include "game/player/SaveChecksum.h"

#include <array>
#include <cstdio>

namespace hl::game {
namespace {

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        // The lowest bit leaves first, so the polynomial is in bit-reversed form and the shift
        // goes right.
        for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

std::uint32_t Crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (char ch : bytes) c = kCrcTable[(c ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string ChecksumKey(std::string_view saveKey) { return std::string(saveKey) + ".checksum"; }

std::string SaveChecksum(std::string_view text) {
    char hex[16];
    // Zero padding keeps eight digits: 0x1A2B gives "00001a2b". CheckSaveText compares whole
    // strings, so changing this form would make stored checksums mismatch.
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(Crc32(text)));
    return std::string("crc32:") + hex;
}

ChecksumVerdict CheckSaveText(std::string_view text, const std::optional<std::string>& stored) {
    if (!stored) return ChecksumVerdict::Absent;
    return *stored == SaveChecksum(text) ? ChecksumVerdict::Matches : ChecksumVerdict::Mismatch;
}

}  // namespace hl::game
