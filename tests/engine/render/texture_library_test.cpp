// Procedural textures: the same definition gives the same pixels, images tile, shapes cut the
// alpha, planks darken their seams, and a bad texture file fails naming the file and the place.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/assets/LoadError.h"
#include "engine/render/TextureLibrary.h"
#include "tests/engine/render/MeshFiles.h"

namespace hl::test {
namespace {

// Takes the inside of the "textures" array, so a caller can pass one definition or several
// separated by commas. The database is emplaced in the caller's MeshFiles, while the library is
// returned by value.
TextureLibrary LoadTextures(MeshFiles& files, const std::string& textures) {
    files.Write("textures/textures.json",
                R"({ "kind": "TextureSet", "fields": { "textures": [ )" + textures + " ] } }");
    return TextureLibrary::Load(files.database.emplace(files.dir.Path(), files.assets, files.components));
}

// Sums red, green and blue and leaves alpha out, so the result runs from 0 for black to 765 for
// white.
int Brightness(const TextureImage& image, int u, int v) {
    return image.At(u, v, 0) + image.At(u, v, 1) + image.At(u, v, 2);
}

TEST(TextureLibrary, GeneratesTheSameImageEveryTimeAndEachNameOfADefinition) {
    MeshFiles files;
    const TextureLibrary library = LoadTextures(files, R"(
        { "names": ["snow", "winter_snow"], "size": 32, "noiseAmount": 0.3, "seed": 4, "worldScale": 12 },
        { "names": ["snow_2"], "size": 32, "noiseAmount": 0.3, "seed": 5 },
        { "names": ["sand"], "size": 16, "color": [1, 0.8, 0.5, 1], "noiseAmount": 0 })");
    // Every name of a definition is listed, in sorted order and not in the file's: "sand" comes
    // first although it is defined last.
    EXPECT_EQ(library.Names(), (std::vector<std::string>{"sand", "snow", "snow_2", "winter_snow"}));
    const TextureImage snow = library.Generate("snow");
    ASSERT_EQ(snow.size, 32);
    ASSERT_EQ(snow.rgba.size(), 32u * 32u * 4u);
    EXPECT_EQ(snow.worldScale, 12.0f);
    // The definition names no mapping, so this also pins the default.
    EXPECT_EQ(snow.mapping, TextureMapping::World);
    // Generating twice must give identical bytes, so the noise may depend on nothing but the
    // definition and its seed.
    EXPECT_EQ(library.Generate("snow").rgba, snow.rgba);
    EXPECT_EQ(library.Generate("winter_snow").rgba, snow.rgba);
    EXPECT_NE(library.Generate("snow_2").rgba, snow.rgba);  // another seed, other noise
    // Without noise the base colour comes out as it is, opaque.
    const TextureImage sand = library.Generate("sand");
    EXPECT_EQ(sand.At(3, 7, 0), 255);
    EXPECT_EQ(sand.At(3, 7, 1), 204);
    // 0.5 * 255 is 127.5 and comes out as 128, so channels are rounded and not cut off; 0.8 * 255
    // is 204 exactly.
    EXPECT_EQ(sand.At(3, 7, 2), 128);
    EXPECT_EQ(sand.At(3, 7, 3), 255);
    // An unknown name is no error: Generate gives an image of size 0 and Find gives null.
    EXPECT_EQ(library.Generate("ice").size, 0);
    EXPECT_EQ(library.Find("ice"), nullptr);
}

TEST(TextureLibrary, ImagesTileAcrossTheirEdges) {
    MeshFiles files;
    const TextureLibrary library = LoadTextures(files, R"(
        { "names": ["rough"], "size": 64, "noiseScale": 4, "noiseOctaves": 3, "noiseAmount": 1, "seed": 9 },
        { "names": ["boards"], "size": 64, "noiseAmount": 0, "pattern": "stripes", "patternCount": 3, "patternAmount": 1 },
        { "names": ["patched"], "size": 64, "noiseAmount": 0,
          "patches": [ { "color": [0, 0, 0, 1], "scale": 3, "amount": 0.4, "softness": 0.05, "seed": 3 } ] })");
    for (const char* name : {"rough", "boards", "patched"}) {
        SCOPED_TRACE(name);
        // One image each for noise, pattern and patches, since each has to wrap by itself. The
        // three stripes do not divide 64 pixels evenly, at about 21.3 pixels each, so their edges
        // fall between pixels.
        const TextureImage image = library.Generate(name);
        // Across the seam the step is no bigger than the largest step between neighbours inside.
        int inside = 0, seam = 0;
        for (int a = 0; a < image.size; ++a) {
            for (int b = 0; b + 1 < image.size; ++b) {
                // The first line compares neighbours along u and the second along v, so the
                // largest inner step covers both directions.
                inside = std::max(inside, std::abs(Brightness(image, b, a) - Brightness(image, b + 1, a)));
                inside = std::max(inside, std::abs(Brightness(image, a, b) - Brightness(image, a, b + 1)));
            }
            // When the image repeats, its last column lies next to its first, and its last row
            // next to its first row. These pairs are the seam.
            seam = std::max(seam, std::abs(Brightness(image, image.size - 1, a) - Brightness(image, 0, a)));
            seam = std::max(seam, std::abs(Brightness(image, a, image.size - 1) - Brightness(image, a, 0)));
        }
        // A flat image would have no seam either, so the image must vary for the next check to
        // mean anything.
        EXPECT_GT(inside, 0);
        // The 3 to spare leaves room for a difference of one in each of the three channels that
        // Brightness adds up.
        EXPECT_LE(seam, inside + 3);
    }
}

TEST(TextureLibrary, AShapeCutsTheAlphaAndPlanksDarkenTheirSeams) {
    MeshFiles files;
    const TextureLibrary library = LoadTextures(files, R"(
        { "names": ["print"], "size": 64, "noiseAmount": 0, "mapping": "mesh", "shapeSoftness": 0.2,
          "shape": [ { "center": [0.5, 0.7], "radius": [0.3, 0.2] }, { "center": [0.5, 0.25], "radius": [0.2, 0.15] } ] },
        { "names": ["wall"], "size": 64, "noiseAmount": 0, "pattern": "planks", "patternCount": 4, "patternAmount": 0.2 })");
    const TextureImage print = library.Generate("print");
    EXPECT_EQ(print.mapping, TextureMapping::Mesh);
    // Shape centres are fractions of the image: 0.5 * 64 is 32 and 0.7 * 64 is 44.8, hence pixel
    // (32, 45). The heel's 0.25 * 64 gives row 16.
    EXPECT_EQ(print.At(32, 45, 3), 255);        // the ball of the foot
    EXPECT_EQ(print.At(32, 16, 3), 255);        // the heel
    EXPECT_EQ(print.At(2, 2, 3), 0);            // a corner
    EXPECT_EQ(print.At(5, 45, 3), 0);           // beside the ball
    // 17 pixels are 17 / 64, about 0.27 of the image, or 0.89 of the ball's 0.3 radius. Alpha
    // strictly between 0 and 255 here shows that the rim fades and is not cut hard.
    const int edge = print.At(32 + 17, 45, 3);  // near the ball's rim, in its soft edge
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);
    // A plank is 16 rows: its first rows are the seam.
    const TextureImage wall = library.Generate("wall");
    // 64 rows over 4 planks make 16 each, so rows 0, 16, 32 and 48 are compared with 8, 24, 40 and
    // 56 in the middle of the same plank. Noise is off, so only the pattern can make the
    // difference.
    for (int plank = 0; plank < 4; ++plank)
        EXPECT_LT(Brightness(wall, 10, plank * 16), Brightness(wall, 10, plank * 16 + 8)) << "plank " << plank;
}

// A biome's ground: patches of another colour over part of the image, more of it for a larger
// amount, none at all for none, and the base untouched between them.
TEST(TextureLibrary, PatchesCoverAShareOfTheImageThatGrowsWithTheirAmount) {
    MeshFiles files;
    // The three definitions differ only in their patches' amount, so a change in the covered share
    // comes from that alone.
    const TextureLibrary library = LoadTextures(files, R"(
        { "names": ["none"], "size": 64, "noiseAmount": 0, "color": [1, 1, 1, 1],
          "patches": [ { "color": [0, 0, 0, 1], "amount": 0, "softness": 0.05 } ] },
        { "names": ["some"], "size": 64, "noiseAmount": 0, "color": [1, 1, 1, 1],
          "patches": [ { "color": [0, 0, 0, 1], "amount": 0.3, "softness": 0.05 } ] },
        { "names": ["more"], "size": 64, "noiseAmount": 0, "color": [1, 1, 1, 1],
          "patches": [ { "color": [0, 0, 0, 1], "amount": 0.6, "softness": 0.05 } ] })");
    // Returns the share of pixels that are fully the patch's black, and checks on the way that
    // some pure white base is left. Pixels blended in a patch's soft edge count as neither. With
    // 1024 black pixels of 4096 the share is 0.25.
    auto covered = [&](const char* name) {
        const TextureImage image = library.Generate(name);
        int dark = 0, base = 0;
        for (int v = 0; v < image.size; ++v)
            for (int u = 0; u < image.size; ++u) {
                dark += Brightness(image, u, v) == 0;
                base += Brightness(image, u, v) == 3 * 255;
            }
        EXPECT_GT(base, 0) << name;
        return static_cast<float>(dark) / static_cast<float>(image.size * image.size);
    };
    EXPECT_EQ(covered("none"), 0.0f);
    const float some = covered("some"), more = covered("more");
    // The amount is not the covered share itself, so the bounds are wide: an amount of 0.3 may
    // cover from 5% to 60%, and doubling it must add at least a tenth of the image.
    EXPECT_GT(some, 0.05f);
    EXPECT_LT(some, 0.6f);
    EXPECT_GT(more, some + 0.1f);
}

// Each case puts one broken definition through LoadTextures and expects a LoadError whose place
// matches exactly and whose message contains the given phrase. Members a case leaves out take
// their defaults, so the one at fault is the only thing to report.
TEST(TextureFile, BadDataFailsNamingTheFileAndThePlace) {
    const struct {
        const char* texture;
        const char* where;  // under /fields/textures/0
        const char* problem;
    } cases[] = {
        {R"({ "names": ["a"], "size": 48 })", "/size", "power of two"},
        {R"({ "names": ["a"], "size": 512 })", "/size", "at most 256"},
        {R"({ "names": ["a"], "size": 2 })", "/size", "power of two from 4"},
        {R"({ "size": 8 })", "/names", "at least one name"},
        {R"({ "names": [""] })", "/names/0", "empty"},
        {R"({ "names": ["a"], "noiseAmount": 2 })", "/noiseAmount", "from 0 to 1"},
        {R"({ "names": ["a"], "noiseScale": 0 })", "/noiseScale", "at least 1"},
        {R"({ "names": ["a"], "noiseOctaves": 9 })", "/noiseOctaves", "at most 4"},
        {R"({ "names": ["a"], "pattern": "bricks" })", "/pattern", "unknown pattern \"bricks\""},
        {R"({ "names": ["a"], "mapping": "sphere" })", "/mapping", "unknown mapping"},
        {R"({ "names": ["a"], "worldScale": 0 })", "/worldScale", "above 0"},
        {R"({ "names": ["a"], "color": [1, 1, 3, 1] })", "/color", "from 0 to 1"},
        {R"({ "names": ["a"], "shape": [ { "radius": [0, 0.2] } ] })", "/shape/0/radius", "above 0"},
        {R"({ "names": ["a"], "shapeSoftness": 0 })", "/shapeSoftness", "above 0"},
        {R"({ "names": ["a"], "patches": [ { "amount": 1.5 } ] })", "/patches/0/amount", "from 0 to 1"},
        {R"({ "names": ["a"], "patches": [ { "color": [2, 0, 0, 1] } ] })", "/patches/0/color", "from 0 to 1"},
        {R"({ "names": ["a"], "patches": [ {}, { "scale": 0 } ] })", "/patches/1/scale", "at least 1"},
        {R"({ "names": ["a"], "patches": [ { "softness": 0 } ] })", "/patches/0/softness", "above 0"},
        {R"({ "names": ["a"] }, { "names": ["b", "a"] })", "", "already defined"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texture);
        // A new MeshFiles for each case keeps one case's file and database out of the next.
        MeshFiles files;
        try {
            LoadTextures(files, c.texture);
            // Reached only when loading succeeds, which would otherwise let a case pass unnoticed.
            ADD_FAILURE() << "expected a LoadError";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.File(), "textures/textures.json");
            // The duplicate name is the one case with two definitions. The fault lies with the
            // later use, "a" as the second name of the second texture, so its place is
            // /fields/textures/1/names/1. In the other cases the place is under the first texture.
            const std::string where = std::string(c.where).empty() ? "/fields/textures/1/names/1"
                                                                   : std::string("/fields/textures/0") + c.where;
            EXPECT_EQ(e.Where(), where) << e.what();
            EXPECT_NE(e.Problem().find(c.problem), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace hl::test
