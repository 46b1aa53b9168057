/*
 * Bakes glyphs from two fonts into one square 8-bit image when they are first asked for, and
 * remembers where each one lies. Glyph() looks a glyph up by a packed key; on a miss it measures
 * the glyph, asks Place() for a free spot, rasterises into pixels_ and widens the changed row
 * range. TakeChangedRows() hands that range over and empties it. When Place() finds no room, full_
 * stays set until Clear() drops the glyphs, after which earlier references and texture coordinates
 * no longer hold.
 */
#include "engine/uidraw/FontAtlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/FileReading.h"
#include "engine/assets/LoadError.h"

namespace hl {

namespace {

constexpr std::uintmax_t kMaxFontBytes = 32u * 1024u * 1024u;
constexpr int kPadding = 1;  // empty pixels around each glyph, so neighbours never bleed in

// Room for the glyphs a full atlas holds (a few thousand, with their table) before any more is
// asked of the heap.
constexpr std::size_t kGlyphsAhead = 4096;
constexpr std::size_t kGlyphRoomBytes = 1 << 20;

// The codepoint fills the low 32 bits, the size starts at bit 32 and the face at bit 56. Glyph()
// clamps the size to 256 first, so it needs nine bits and cannot run into the face.
std::uint64_t GlyphKey(FontFace face, char32_t codepoint, int pixelSize) {
    return (static_cast<std::uint64_t>(face) << 56) | (static_cast<std::uint64_t>(pixelSize) << 32) | codepoint;
}

}  // namespace

struct FontAtlas::Face {
    std::string bytes;  // stb_truetype reads the font in place
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;  // font units

    float Scale(int pixelSize) const { return stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize)); }
};

// The room, arena, pool and table are each built on the one before, so their declaration order in
// the class must stay as it is.
FontAtlas::FontAtlas(const std::filesystem::path& textFont, const std::filesystem::path& iconFont, int atlasSize)
    : size_(atlasSize),
      pixels_(static_cast<std::size_t>(atlasSize) * static_cast<std::size_t>(atlasSize), 0),
      glyphRoom_(kGlyphRoomBytes),
      glyphArena_(glyphRoom_.data(), glyphRoom_.size()),
      glyphPool_(&glyphArena_),
      glyphs_(&glyphPool_) {
    glyphs_.reserve(kGlyphsAhead);
    shelves_.reserve(256);
    // The order matters: FaceOf() indexes faces_ by the enum's value, Text 0 and Icons 1.
    for (const std::filesystem::path* file : {&textFont, &iconFont}) {
        auto face = std::make_unique<Face>();
        FileText read = ReadFileText(*file, kMaxFontBytes);
        if (!read) throw LoadError(file->generic_string(), "/", read.reason);
        // The bytes must reach their final place before stb_truetype is given a pointer to them;
        // the Face lives on the heap, so growing faces_ does not move them.
        face->bytes = std::move(read.text);
        const auto* data = reinterpret_cast<const unsigned char*>(face->bytes.data());
        const int offset = stbtt_GetFontOffsetForIndex(data, 0);
        if (offset < 0 || !stbtt_InitFont(&face->info, data, offset))
            throw LoadError(file->generic_string(), "/", "is not a TrueType font");
        stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
        faces_.push_back(std::move(face));
    }
    changed_ = {0, size_};
}

FontAtlas::~FontAtlas() = default;

int FontAtlas::PixelSizeFor(float pixels) {
    // Written as a negation so that NaN takes this branch too, along with zero and negative sizes.
    if (!(pixels > 0)) return 6;
    int size = static_cast<int>(std::lround(std::min(pixels, 256.0f)));
    size = std::clamp(size, 6, 256);
    // Odd sizes go up by one: 65 becomes 66 and 255 becomes 256, so the upper limit still holds.
    if (size > 64) size += size % 2;
    return size;
}

const FontAtlas::Face& FontAtlas::FaceOf(FontFace face) const { return *faces_[static_cast<std::size_t>(face)]; }

bool FontAtlas::HasGlyph(FontFace face, char32_t codepoint) const {
    return stbtt_FindGlyphIndex(&FaceOf(face).info, static_cast<int>(codepoint)) != 0;
}

float FontAtlas::Kerning(FontFace face, char32_t left, char32_t right, int pixelSize) const {
    const Face& f = FaceOf(face);
    const int kern = stbtt_GetCodepointKernAdvance(&f.info, static_cast<int>(left), static_cast<int>(right));
    return static_cast<float>(kern) * f.Scale(pixelSize);
}

FontMetrics FontAtlas::Metrics(FontFace face, int pixelSize) const {
    const Face& f = FaceOf(face);
    const float scale = f.Scale(pixelSize);
    return {static_cast<float>(f.ascent) * scale, static_cast<float>(-f.descent) * scale,
            static_cast<float>(f.lineGap) * scale};
}

bool FontAtlas::Place(int width, int height, int& x, int& y) {
    const int w = width + 2 * kPadding, h = height + 2 * kPadding;
    if (w > size_ || h > size_) return false;
    // The lowest shelf it fits on without wasting more than a third of the shelf's height.
    for (Shelf& shelf : shelves_) {
        // With a shelf 30 high, boxes from 20 to 30 high are taken (20 * 3 = 60 = 30 * 2), while
        // one of 19 goes on to another shelf.
        if (h <= shelf.height && h * 3 >= shelf.height * 2 && shelf.nextX + w <= size_) {
            x = shelf.nextX + kPadding;
            y = shelf.y + kPadding;
            shelf.nextX += w;
            return true;
        }
    }
    if (nextShelfY_ + h > size_) return false;
    // The first box sets the shelf's height for good. A 10x18 glyph in an empty atlas opens a
    // shelf 20 high, lands at (1, 1), and the next one on it starts at x 13.
    shelves_.push_back({nextShelfY_, h, w});
    x = kPadding;
    y = nextShelfY_ + kPadding;
    nextShelfY_ += h;
    return true;
}

const AtlasGlyph& FontAtlas::Glyph(FontFace face, char32_t codepoint, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 256);
    const std::uint64_t key = GlyphKey(face, codepoint, pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    const Face& f = FaceOf(face);
    const float scale = f.Scale(pixelSize);
    const int index = stbtt_FindGlyphIndex(&f.info, static_cast<int>(codepoint));
    AtlasGlyph glyph;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&f.info, index, &advance, &bearing);
    glyph.advance = static_cast<float>(advance) * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // An empty glyph keeps a zero box, so it skips placing but is still remembered with its
    // advance.
    if (!stbtt_IsGlyphEmpty(&f.info, index)) stbtt_GetGlyphBitmapBox(&f.info, index, scale, scale, &x0, &y0, &x1, &y1);
    const int width = x1 - x0, height = y1 - y0;
    int ax = 0, ay = 0;
    if (width > 0 && height > 0) {
        if (Place(width, height, ax, ay)) {
            std::uint8_t* at = pixels_.data() + static_cast<std::size_t>(ay) * static_cast<std::size_t>(size_) +
                               static_cast<std::size_t>(ax);
            stbtt_MakeGlyphBitmap(&f.info, at, width, height, size_, scale, scale, index);
            glyph.inAtlas = true;
            glyph.x0 = static_cast<float>(x0);
            glyph.y0 = static_cast<float>(y0);
            glyph.x1 = static_cast<float>(x1);
            glyph.y1 = static_cast<float>(y1);
            const float inv = 1.0f / static_cast<float>(size_);
            glyph.uv0 = {static_cast<float>(ax) * inv, static_cast<float>(ay) * inv};
            glyph.uv1 = {static_cast<float>(ax + width) * inv, static_cast<float>(ay + height) * inv};
            // One range covers all changes: rows 0..20 and 500..520 together become 0..520.
            if (changed_.Empty()) changed_ = {ay, ay + height};
            else changed_ = {std::min(changed_.first, ay), std::max(changed_.end, ay + height)};
        } else {
            full_ = true;  // not remembered: it is baked once the atlas has been cleared
            // The advance is already set, so text keeps its spacing even where a glyph is not
            // drawn.
            overflow_ = glyph;
            return overflow_;
        }
    }
    // Entries of an unordered_map do not move when it grows, so the returned reference survives
    // later bakes.
    return glyphs_.emplace(key, glyph).first->second;
}

FontAtlas::RowRange FontAtlas::TakeChangedRows() {
    RowRange rows = changed_;
    changed_ = {};
    return rows;
}

void FontAtlas::Clear() {
    glyphs_.clear();
    shelves_.clear();
    nextShelfY_ = 0;
    // Baking writes only a glyph's own box, so old pixels would otherwise show up in the padding
    // of new ones.
    std::fill(pixels_.begin(), pixels_.end(), 0);
    changed_ = {0, size_};
    full_ = false;
}

}  // namespace hl
