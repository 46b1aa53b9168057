/*
 * Breaks a label into line spans, then places each line's glyphs as quads in pixels. LayOutText()
 * decodes the text, splits it at newlines and sends each paragraph through WrapParagraph() or
 * straight to a span; only when the number of lines is known can the block be centred and the
 * quads made. Measure and the placing loop add up the same kerning and advances, so they must
 * change together or wrapped and aligned lines will not match what is drawn. Measuring already
 * bakes glyphs into the atlas.
 */
#include "engine/uidraw/TextLayout.h"

#include <cmath>

#include "engine/uidraw/Utf8.h"

namespace hl {

namespace {

using Span = TextLayoutScratch::Span;

// Widths come from unrounded advances at one baked size. A previous character of 0 means the start
// of a line, where no kerning applies.
class Measure {
public:
    Measure(FontAtlas& atlas, FontFace face, int size) : atlas_(atlas), face_(face), size_(size) {}
    float Advance(char32_t c, char32_t previous) {
        float kern = previous ? atlas_.Kerning(face_, previous, c, size_) : 0.0f;
        return kern + atlas_.Glyph(face_, c, size_).advance;
    }
    float Width(const std::u32string& text, Span span) {
        float w = 0;
        char32_t previous = 0;
        for (std::size_t i = span.begin; i < span.end; ++i) {
            w += Advance(text[i], previous);
            previous = text[i];
        }
        return w;
    }

private:
    FontAtlas& atlas_;
    FontFace face_;
    int size_;
};

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Trimmed spaces count neither towards the width used for alignment nor towards the line's
// characters.
Span TrimEnd(const std::u32string& text, Span span) {
    while (span.end > span.begin && IsSpace(text[span.end - 1])) --span.end;
    return span;
}

// Greedy wrapping of one paragraph into line spans.
void WrapParagraph(const std::u32string& text, Span paragraph, float maxWidth, Measure& measure, std::vector<Span>& out) {
    std::size_t lineBegin = paragraph.begin;
    std::size_t lastBreak = lineBegin;  // first character after the last run of spaces; lineBegin: none
    float width = 0;
    char32_t previous = 0;
    for (std::size_t i = paragraph.begin; i < paragraph.end; ++i) {
        const char32_t c = text[i];
        const float advance = measure.Advance(c, previous);
        // With 10 pixel letters and a width of 50, "abc def" reaches 50 at 'd' and would pass it
        // at 'e', so "abc" is emitted and the line restarts at 'd'. Spaces do not trigger a break,
        // and i > lineBegin keeps at least one character on a line however narrow the box.
        if (!IsSpace(c) && width + advance > maxWidth && i > lineBegin) {
            // Break after the last space; without one, break the word here.
            const std::size_t breakAt = lastBreak > lineBegin ? lastBreak : i;
            out.push_back(TrimEnd(text, {lineBegin, breakAt}));
            lineBegin = breakAt;
            lastBreak = lineBegin;
            // The characters carried over are measured afresh, as the first of them no longer has
            // a left neighbour to kern against.
            width = measure.Width(text, {lineBegin, i});
            previous = i > lineBegin ? text[i - 1] : 0;
            width += measure.Advance(c, previous);
            previous = c;
            continue;
        }
        width += advance;
        previous = c;
        // Only the end of a run of spaces is a break point, so the whole run stays behind and is
        // trimmed.
        if (IsSpace(c) && i + 1 < paragraph.end && !IsSpace(text[i + 1])) lastBreak = i + 1;
    }
    out.push_back(TrimEnd(text, {lineBegin, paragraph.end}));
}

}  // namespace

LaidOutText LayOutText(FontAtlas& atlas, std::string_view utf8, const ScreenRect& box, const TextStyle& style) {
    LaidOutText out;
    TextLayoutScratch scratch;
    LayOutText(atlas, utf8, box, style, out, scratch);
    return out;
}

void LayOutText(FontAtlas& atlas, std::string_view utf8, const ScreenRect& box, const TextStyle& style,
                LaidOutText& out, TextLayoutScratch& scratch) {
    out.quads.clear();
    out.lines.clear();
    out.pixelSize = FontAtlas::PixelSizeFor(style.pixelSize);
    const FontMetrics metrics = atlas.Metrics(style.face, out.pixelSize);
    out.lineHeight = std::round(metrics.LineHeight());

    std::u32string& text = scratch.text;
    DecodeUtf8(utf8, text);
    Measure measure(atlas, style.face, out.pixelSize);
    std::vector<Span>& spans = scratch.spans;
    spans.clear();
    std::size_t begin = 0;
    // Runs one step past the end so that the last paragraph is closed like the others. An empty
    // text therefore gives one empty line, and "a\n\nb" gives three.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != U'\n') continue;
        Span paragraph{begin, i};
        if (paragraph.end > paragraph.begin && text[paragraph.end - 1] == U'\r') --paragraph.end;
        if (style.wrap && box.width > 0) WrapParagraph(text, paragraph, box.width, measure, spans);
        else spans.push_back(TrimEnd(text, paragraph));
        begin = i + 1;
    }

    const float blockHeight = out.lineHeight * static_cast<float>(spans.size());
    // Negative slack is shared too: two lines of 30 in a box 40 high start 10 above it and end 10
    // below.
    const float top = box.y + (box.height - blockHeight) * 0.5f;
    for (std::size_t n = 0; n < spans.size(); ++n) {
        const Span span = spans[n];
        TextLine line;
        line.firstQuad = out.quads.size();
        line.characters = span.end - span.begin;
        line.width = measure.Width(text, span);
        line.baseline = std::round(top + out.lineHeight * static_cast<float>(n) + metrics.lineGap * 0.5f + metrics.ascent);
        switch (style.alignment) {
            case TextAlignment::Left: line.left = box.x; break;
            case TextAlignment::Right: line.left = box.x + box.width - line.width; break;
            default: line.left = box.x + (box.width - line.width) * 0.5f; break;
        }
        line.left = std::round(line.left);
        float pen = line.left;
        char32_t previous = 0;
        for (std::size_t i = span.begin; i < span.end; ++i) {
            const char32_t c = text[i];
            if (previous) pen += atlas.Kerning(style.face, previous, c, out.pixelSize);
            const AtlasGlyph& glyph = atlas.Glyph(style.face, c, out.pixelSize);
            if (glyph.inAtlas) {
                // Only the drawn position is rounded; the pen keeps its fraction, so rounding
                // errors do not add up along the line.
                const float x = std::round(pen);
                out.quads.push_back({{x + glyph.x0, line.baseline + glyph.y0, glyph.x1 - glyph.x0, glyph.y1 - glyph.y0},
                                     glyph.uv0,
                                     glyph.uv1});
            }
            pen += glyph.advance;
            previous = c;
        }
        // This can be less than the character count, since spaces and glyphs without room in the
        // atlas add no quad.
        line.quadCount = out.quads.size() - line.firstQuad;
        out.lines.push_back(line);
    }
}

}  // namespace hl
