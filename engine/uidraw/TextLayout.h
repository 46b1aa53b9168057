#pragma once
// TextLayout: a label's string placed in its rectangle as glyph quads, in screen pixels.
//
// Lines come from '\n' and from word wrapping at spaces when a line would pass the rectangle's
// width (a word wider than the whole line is broken between letters). Each line is aligned left,
// centred or right; the block of lines is centred vertically. Text that does not fit keeps its
// size and overflows evenly above and below: shrinking would make equal labels look unequal.
// Pens sit on whole pixels, so glyphs baked at the drawn size stay crisp.
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/ScreenRect.h"
#include "engine/ui/Text.h"
#include "engine/uidraw/FontAtlas.h"

namespace hl {

struct TextStyle {
    float pixelSize = 32;  // the em, screen pixels (before PixelSizeFor)
    TextAlignment alignment = TextAlignment::Center;
    FontFace face = FontFace::Text;
    bool wrap = true;
};

struct GlyphQuad {
    ScreenRect rect;
    Vec2 uv0{0, 0}, uv1{0, 0};
};

struct TextLine {
    std::size_t firstQuad = 0;
    std::size_t quadCount = 0;
    std::size_t characters = 0;  // codepoints on the line, spaces included, breaks not
    float left = 0;              // where the line starts, pixels
    float width = 0;             // its advance without trailing spaces
    float baseline = 0;
};

struct LaidOutText {
    std::vector<GlyphQuad> quads;
    std::vector<TextLine> lines;
    int pixelSize = 0;  // what the glyphs were baked at
    float lineHeight = 0;
};

LaidOutText LayOutText(FontAtlas& atlas, std::string_view text, const ScreenRect& box, const TextStyle& style);

// What a layout works in, kept by a caller that lays out text every frame.
struct TextLayoutScratch {
    struct Span {
        std::size_t begin, end;  // codepoints [begin, end)
    };
    std::u32string text;
    std::vector<Span> spans;
};
// The same into `out` (its lists emptied first), using `scratch`: once their room has grown to a
// frame's longest label, laying out allocates nothing.
void LayOutText(FontAtlas& atlas, std::string_view text, const ScreenRect& box, const TextStyle& style,
                LaidOutText& out, TextLayoutScratch& scratch);

}  // namespace hl
