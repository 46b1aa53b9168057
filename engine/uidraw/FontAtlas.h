#pragma once
// FontAtlas: the interface's glyphs in one single-channel (R8) texture image, baked on the CPU
// with stb_truetype from two fonts: the bold text face and the icon face.
//
// Glyphs are baked on demand, each at the whole pixel size it is drawn at (PixelSizeFor), so text
// and icons are as crisp as the rasteriser makes them at any canvas scale; a signed-distance atlas
// would serve every size from one bake but softens small bold text, and the interface uses only a
// handful of sizes per screen. The atlas packs shelves from the top; it reports which rows changed
// since the renderer last uploaded them. When it is full a glyph answers "not in the atlas" (it
// draws nothing) and Full() says so; the renderer then clears the atlas before the next frame.
//
// Pixel coordinates: y down; a glyph's box is given relative to its pen on the baseline.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <memory_resource>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace hl {

enum class FontFace : std::uint8_t {
    Text = 0,
    Icons = 1
};

struct FontMetrics {
    float ascent = 0;   // pixels above the baseline
    float descent = 0;  // pixels below it (positive)
    float lineGap = 0;
    float LineHeight() const { return ascent + descent + lineGap; }
};

struct AtlasGlyph {
    bool inAtlas = false;                  // false: nothing to draw (a space, an empty glyph, a full atlas)
    float advance = 0;                     // pixels the pen moves on
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bitmap box from the pen, pixels, y down
    Vec2 uv0{0, 0}, uv1{0, 0};             // the box in the atlas, 0..1
};

class FontAtlas {
public:
    // Throws LoadError naming the font file when one cannot be read or is not a font.
    FontAtlas(const std::filesystem::path& textFont, const std::filesystem::path& iconFont, int atlasSize = 2048);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // The whole pixel size a requested size is baked at: rounded, within 6..256 pixels, and above
    // 64 pixels to an even size (large text differs too little to earn its own glyphs).
    static int PixelSizeFor(float pixels);

    // The glyph at `pixelSize` (an em of that many pixels), baked now if it is new. A codepoint
    // the face lacks gives the face's missing-glyph box. The reference stays valid until Clear().
    const AtlasGlyph& Glyph(FontFace face, char32_t codepoint, int pixelSize);
    bool HasGlyph(FontFace face, char32_t codepoint) const;
    // Extra advance between two neighbours, pixels (usually zero or negative).
    float Kerning(FontFace face, char32_t left, char32_t right, int pixelSize) const;
    FontMetrics Metrics(FontFace face, int pixelSize) const;

    int Size() const { return size_; }
    const std::uint8_t* Pixels() const { return pixels_.data(); }

    struct RowRange {
        int first = 0;
        int end = 0;  // one past the last changed row
        bool Empty() const { return end <= first; }
    };
    // Rows written since the last call (for a partial texture upload), then forgets them.
    RowRange TakeChangedRows();
    bool Full() const { return full_; }
    // Forgets every glyph and clears the image; every row counts as changed.
    void Clear();
    std::size_t GlyphCount() const { return glyphs_.size(); }

private:
    struct Face;
    const Face& FaceOf(FontFace face) const;
    bool Place(int width, int height, int& x, int& y);

    std::vector<std::unique_ptr<Face>> faces_;
    int size_;
    std::vector<std::uint8_t> pixels_;
    // A new glyph (a figure first shown, a label's new letter) takes its entry from room set aside
    // when the atlas is made, and a cleared atlas gives its entries back to it: baking a glyph
    // allocates nothing on a frame.
    std::vector<std::byte> glyphRoom_;
    std::pmr::monotonic_buffer_resource glyphArena_;
    std::pmr::unsynchronized_pool_resource glyphPool_;
    std::pmr::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
    struct Shelf {
        int y, height, nextX;
    };
    std::vector<Shelf> shelves_;
    int nextShelfY_ = 0;
    RowRange changed_;
    bool full_ = false;
    AtlasGlyph overflow_;  // what a glyph that found no room answers, until the atlas is cleared
};

}  // namespace hl
