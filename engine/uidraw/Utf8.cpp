/*
 * Decodes in one pass: the lead byte sets a sequence's length and least allowed value, and each
 * continuation byte adds six bits.
 */
#include "engine/uidraw/Utf8.h"

namespace hl {

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    DecodeUtf8(text, out);
    return out;
}

void DecodeUtf8(std::string_view text, std::u32string& out) {
    out.clear();
    // Each codepoint uses up at least one byte, so the byte count bounds the output and the loop
    // never reallocates.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t cp = 0;
        char32_t least = 0;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, cp = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, cp = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, cp = lead & 0x07, least = 0x10000;
        }
        // Length is still 0 for leads 0x80 to 0xBF and 0xF8 up; the size test keeps the loop from
        // reading past the end.
        bool good = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; good && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) good = false;
            else cp = (cp << 6) | (next & 0x3F);
        }
        // C1 81 decodes to 0x41, under its least of 0x80, so it is refused.
        if (good && (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) good = false;
        if (good) {
            out.push_back(cp);
            i += static_cast<std::size_t>(length);
        } else {
            out.push_back(kReplacementCharacter);
            // Stepping one byte, not the whole length, keeps good text that follows: E2 82 41
            // gives two replacements, then 'A'.
            ++i;
        }
    }
}

}  // namespace hl
