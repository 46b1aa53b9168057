// Text without a GPU: UTF-8 decoding, the glyph atlas and the layout of a label in its rectangle.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/LoadError.h"
#include "engine/uidraw/TextLayout.h"
#include "engine/uidraw/Utf8.h"
#include "tests/engine/uidraw/ShippedFonts.h"

namespace hl::test {
namespace {

// Checks text from bytes to placed quads: decoding turns UTF-8 into code points, the atlas bakes a
// glyph for a face, code point and pixel size, and the layout breaks lines and places one quad per
// drawn glyph. The font tests run on the real shipped files, so they allow tolerances where the
// outlines decide the result. The atlas is stateful: glyphs accumulate until Clear, and
// TakeChangedRows empties the record it returns. Layout tests therefore get a new atlas each from
// their fixture, while texts laid out within one test share it.
TEST(Utf8, DecodesValidTextAndReplacesEachBadByte) {
    struct Case {
        std::string text;
        std::u32string expected;
    };
    // Decoding resumes at the byte after a bad one, so nothing valid is swallowed: in E2 28 A1 the
    // E2 is replaced, 28 stays as '(' and A1 is replaced as a stray. The surrogate ED A0 80 gives
    // three replacements for the same reason. The literal before b is split because a hex escape
    // would otherwise take b as another digit.
    const Case cases[] = {
        {"Camp", U"Camp"},
        {"caf\xC3\xA9 \xC2\xB0", U"caf\u00E9 \u00B0"},    // Latin-1 in two bytes
        {"\xE2\x9C\x93 \xE2\x80\xA6", U"\u2713 \u2026"},  // three-byte symbols
        {"\xF0\x9F\x94\xA5", U"\U0001F525"},              // four bytes
        {"a\x80"
         "b",
         U"a\uFFFD"
         "b"},                                    // stray continuation byte
        {"\xC3", U"\uFFFD"},                      // truncated at the end
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"\xE2\x28\xA1", U"\uFFFD(\uFFFD"},       // a bad byte inside a sequence
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.text), c.expected) << c.text;
}

TEST(IconNames, ReadsTheShippedListAndNamesTheLineOfABadOne) {
    const IconNames names = ShippedIconNames();
    EXPECT_GT(names.Size(), 2000u);
    EXPECT_EQ(names.Find("local_fire_department"), char32_t{0xEF55});
    EXPECT_FALSE(names.Find("no_such_icon"));
    for (const char* text : {"# a comment\nforest ea99\nbroken\n", "forest ea99\nhome zz\n", "forest ea99\nforest ea98\n"}) {
        try {
            IconNames::Parse(text, "fonts/list.txt");
            FAIL() << "expected a LoadError for " << text;
        } catch (const LoadError& e) {
            EXPECT_EQ(e.File(), "fonts/list.txt");
            EXPECT_TRUE(e.Where() == "line 2" || e.Where() == "line 3") << e.what();
        }
    }
}

TEST(FontAtlas, BakesEachGlyphOnceAtTheDrawnSizeAndReportsTheRowsItWrote) {
    auto atlas = ShippedAtlas();
    EXPECT_FALSE(atlas->TakeChangedRows().Empty()) << "a new atlas must be uploaded whole";
    EXPECT_TRUE(atlas->TakeChangedRows().Empty());

    // This reference is kept across later bakes and compared by address below, so entries must not
    // move when the atlas gains glyphs.
    const AtlasGlyph& a20 = atlas->Glyph(FontFace::Text, U'A', 20);
    ASSERT_TRUE(a20.inAtlas);
    const FontAtlas::RowRange rows = atlas->TakeChangedRows();
    EXPECT_FALSE(rows.Empty());
    const AtlasGlyph& a40 = atlas->Glyph(FontFace::Text, U'A', 40);
    EXPECT_NEAR(a40.x1 - a40.x0, 2 * (a20.x1 - a20.x0), 2.0f) << "twice the size, twice the glyph";
    const std::size_t count = atlas->GlyphCount();
    EXPECT_EQ(&atlas->Glyph(FontFace::Text, U'A', 20), &a20);
    EXPECT_EQ(atlas->GlyphCount(), count) << "a glyph is baked once per size";

    // The bitmap holds ink inside the glyph's atlas box.
    int ink = 0;
    const int size = atlas->Size();
    // uv0 and uv1 are fractions of the atlas side, so multiplying by size gives pixel bounds; the
    // bitmap is stored row by row, with index y * size + x.
    for (int y = static_cast<int>(a40.uv0.y * size); y < static_cast<int>(a40.uv1.y * size); ++y)
        for (int x = static_cast<int>(a40.uv0.x * size); x < static_cast<int>(a40.uv1.x * size); ++x)
            ink += atlas->Pixels()[y * size + x] > 128;
    EXPECT_GT(ink, 100);

    EXPECT_FALSE(atlas->Glyph(FontFace::Text, U' ', 20).inAtlas) << "a space has nothing to draw";
    EXPECT_GT(atlas->Glyph(FontFace::Text, U' ', 20).advance, 3.0f);
    EXPECT_TRUE(atlas->HasGlyph(FontFace::Text, U'\u00E9'));
    EXPECT_TRUE(atlas->HasGlyph(FontFace::Icons, 0xEF55));
    EXPECT_FALSE(atlas->HasGlyph(FontFace::Icons, U'A'));
}

TEST(FontAtlas, AFullAtlasDrawsNothingNewUntilItIsCleared) {
    auto atlas = ShippedAtlas(64);
    bool sawMissing = false;
    // A 64 by 64 atlas cannot hold 26 capitals at 40 px, so some letter must come back with
    // inAtlas false; the loop stops at the first.
    for (char32_t c = U'A'; c <= U'Z' && !sawMissing; ++c) sawMissing = !atlas->Glyph(FontFace::Text, c, 40).inAtlas;
    EXPECT_TRUE(sawMissing);
    EXPECT_TRUE(atlas->Full());
    atlas->Clear();
    EXPECT_FALSE(atlas->Full());
    EXPECT_EQ(atlas->GlyphCount(), 0u);
    EXPECT_TRUE(atlas->Glyph(FontFace::Text, U'Z', 40).inAtlas);
}

TEST(FontAtlas, PixelSizesAreWholeAndBounded) {
    // Results stay between 6 and 256. From 6 to 64 they are the nearest whole number, 17.4 giving
    // 17 and 17.6 giving 18; above that some whole sizes are skipped, so 65 is baked at 66 and 99
    // at 100.
    const std::pair<float, int> cases[] = {{0.0f, 6}, {-3.0f, 6}, {3.0f, 6}, {17.4f, 17}, {17.6f, 18}, {64.0f, 64}, {65.0f, 66}, {99.0f, 100}, {1000.0f, 256}};
    for (auto [asked, baked] : cases) EXPECT_EQ(FontAtlas::PixelSizeFor(asked), baked) << asked;
    EXPECT_EQ(FontAtlas::PixelSizeFor(std::numeric_limits<float>::quiet_NaN()), 6);
}

TEST(FontAtlas, AFileThatIsNotAFontIsALoadErrorNamingIt) {
    const auto text = FontsDir() / "DejaVu-LICENSE.txt";
    try {
        FontAtlas atlas(text, FontsDir() / "MaterialIcons-Regular.ttf");
        FAIL() << "expected a LoadError";
    } catch (const LoadError& e) {
        EXPECT_NE(e.File().find("DejaVu-LICENSE.txt"), std::string::npos) << e.what();
    }
}

class TextLayoutTest : public ::testing::Test {
protected:
    LaidOutText Lay(const std::string& text, ScreenRect box, TextAlignment alignment = TextAlignment::Center,
                    float size = 30) {
        TextStyle style;
        style.pixelSize = size;
        style.alignment = alignment;
        return LayOutText(*atlas, text, box, style);
    }
    std::unique_ptr<FontAtlas> atlas = ShippedAtlas();
};

TEST_F(TextLayoutTest, AlignsEachLineAndCentresTheBlockVertically) {
    const ScreenRect box{100, 200, 400, 100};
    for (TextAlignment alignment : {TextAlignment::Left, TextAlignment::Center, TextAlignment::Right}) {
        const LaidOutText t = Lay("Wood store", box, alignment);
        ASSERT_EQ(t.lines.size(), 1u);
        const TextLine& line = t.lines[0];
        const float expected = alignment == TextAlignment::Left    ? box.x
                               : alignment == TextAlignment::Right ? box.x + box.width - line.width
                                                                   : box.x + (box.width - line.width) / 2;
        EXPECT_NEAR(line.left, expected, 0.5f);
        EXPECT_EQ(t.quads.size(), 9u) << "one quad per letter, none for the space";
        float inkTop = 1e9f, inkBottom = -1e9f;
        for (const GlyphQuad& q : t.quads) {
            inkTop = std::min(inkTop, q.rect.y);
            inkBottom = std::max(inkBottom, q.rect.y + q.rect.height);
            EXPECT_EQ(q.rect.x, std::round(q.rect.x)) << "glyphs on whole pixels stay crisp";
        }
        // Capitals and descender-free letters: the ink sits around the box's middle.
        EXPECT_NEAR((inkTop + inkBottom) / 2, box.Center().y, 6.0f);
    }
}

TEST_F(TextLayoutTest, WrapsAtSpacesWithinTheWidthAndBreaksOnlyAtNewlinesOtherwise) {
    const std::string description = "The fire the camp lives by. Frozen survivors warm up beside it.";
    const ScreenRect narrow{0, 0, 300, 200};
    const LaidOutText wrapped = Lay(description, narrow, TextAlignment::Left, 24);
    ASSERT_GE(wrapped.lines.size(), 3u);
    std::size_t characters = 0;
    for (const TextLine& line : wrapped.lines) {
        EXPECT_LE(line.width, narrow.width + 0.5f);
        characters += line.characters;
    }
    // Every character is on a line except the single spaces the breaks replaced.
    EXPECT_EQ(characters + wrapped.lines.size() - 1, DecodeUtf8(description).size());

    const LaidOutText twoLines = Lay("Level 2\nMax", {0, 0, 600, 200});
    ASSERT_EQ(twoLines.lines.size(), 2u);
    EXPECT_EQ(twoLines.lines[1].baseline - twoLines.lines[0].baseline, twoLines.lineHeight);

    // There is no space to break at here, so the split must fall inside the word, and every piece
    // must still fit 120 px with half a pixel of slack.
    const LaidOutText longWord = Lay("Supercalifragilistic", {0, 0, 120, 100});
    ASSERT_GE(longWord.lines.size(), 2u) << "a word wider than the line is broken";
    for (const TextLine& line : longWord.lines) EXPECT_LE(line.width, 120.5f);
}

TEST_F(TextLayoutTest, TextTooBigForItsBoxKeepsItsSizeAndOverflowsEvenly) {
    const ScreenRect box{0, 100, 200, 20};
    // The reference layout has room to spare at the same size, so equal quad heights below mean
    // the tight box did not shrink the text.
    const LaidOutText small = Lay("Hi", {0, 100, 200, 200}, TextAlignment::Center, 40);
    const LaidOutText tight = Lay("Hi", box, TextAlignment::Center, 40);
    EXPECT_EQ(tight.pixelSize, 40);
    ASSERT_EQ(tight.quads.size(), small.quads.size());
    EXPECT_EQ(tight.quads[0].rect.height, small.quads[0].rect.height);
    EXPECT_LT(tight.quads[0].rect.y, box.y) << "it overflows above";
    EXPECT_GT(tight.quads[0].rect.y + tight.quads[0].rect.height, box.y + box.height) << "and below";
}

TEST_F(TextLayoutTest, LatinOneAndSymbolsGetTheirOwnGlyphs) {
    // Seven characters, one of them a space, make six quads, and quad 3 is the fourth letter in
    // both strings. The literal is split so that the 3 is not read into the hex escape before it.
    const LaidOutText t = Lay(
        "Caf\xC3\xA9 \xC3\x97"
        "3",
        {0, 0, 400, 100});
    ASSERT_EQ(t.quads.size(), 6u);
    const LaidOutText plain = Lay("Cafe x3", {0, 0, 400, 100});
    // Both strings use one atlas and one size, where the same glyph would have the same uv0, so
    // differing values mean different glyphs.
    EXPECT_NE(t.quads[3].uv0, plain.quads[3].uv0) << "é is not drawn as e";
}

// The frame's labels are laid out one after another into the same lists: each must come out as
// if laid out alone, a short one after a long one included.
TEST_F(TextLayoutTest, ReusedListsGiveEachLabelTheLayoutItHasAlone) {
    // These live outside the loop so that each pass starts with what the previous text left
    // behind. The order matters: a long text before a short and an empty one would expose lines or
    // quads that were not cleared.
    LaidOutText reused;
    TextLayoutScratch scratch;
    TextStyle style;
    style.pixelSize = 24;
    const ScreenRect narrow{0, 0, 300, 200};
    for (const std::string& text : {std::string("The fire the camp lives by. Frozen survivors warm up beside it."),
                                    std::string("Wood"), std::string(""), std::string("Level 2\nMax")}) {
        LayOutText(*atlas, text, narrow, style, reused, scratch);
        const LaidOutText alone = LayOutText(*atlas, text, narrow, style);
        ASSERT_EQ(reused.lines.size(), alone.lines.size()) << text;
        ASSERT_EQ(reused.quads.size(), alone.quads.size()) << text;
        for (std::size_t i = 0; i < alone.lines.size(); ++i) {
            EXPECT_EQ(reused.lines[i].firstQuad, alone.lines[i].firstQuad) << text;
            EXPECT_EQ(reused.lines[i].left, alone.lines[i].left) << text;
            EXPECT_EQ(reused.lines[i].baseline, alone.lines[i].baseline) << text;
        }
        for (std::size_t i = 0; i < alone.quads.size(); ++i) EXPECT_EQ(reused.quads[i].rect.x, alone.quads[i].rect.x) << text;
    }
}

}  // namespace
}  // namespace hl::test
