#pragma once
// Every generation of the save carries a checksum of its text under a key of its own
// ("<key>.checksum"), written in the same transaction as the text, so that a flipped byte that
// still reads as a camp is noticed instead of played. The text itself stays exactly as it was:
// a save without a checksum (every save of earlier builds) still loads, it just cannot be checked.
//
// The form is "crc32:<eight lower-case hex digits>". CRC-32 catches every single-bit flip and
// every burst of up to 32 bits, which is what a damaged sector or a stray write does; it is no
// defence against a person editing the text on purpose, and needs none (--import-save is for that).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hl::game {

std::uint32_t Crc32(std::string_view bytes);

// "<saveKey>.checksum".
std::string ChecksumKey(std::string_view saveKey);
// The value stored under ChecksumKey for `text`.
std::string SaveChecksum(std::string_view text);

enum class ChecksumVerdict {
    Matches,
    Absent,    // no checksum stored: an earlier build's save, trusted as before
    Mismatch,  // the text or its checksum changed after they were written together
};

ChecksumVerdict CheckSaveText(std::string_view text, const std::optional<std::string>& stored);

}  // namespace hl::game
