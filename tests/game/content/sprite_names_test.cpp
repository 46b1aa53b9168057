// The interface art check: every sprite name the shipped scenes, prefabs and catalogues give an
// Image has a recipe in ui/sprites.json, and every icon a recipe names is a glyph of the icon font.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LoadError.h"
#include "engine/uidraw/FontAtlas.h"
#include "engine/uidraw/IconNames.h"
#include "engine/uidraw/SpriteSheet.h"
#include "game/GameKinds.h"
#include "game/tasks/ResourceStorage.h"
#include "game/tasks/TechnologyStorage.h"

namespace hl::game::content {
namespace {

namespace fs = std::filesystem;

// name -> the first file naming it, for the failure message.
using NamedSprites = std::map<std::string, std::string>;

// Walks the whole JSON tree, so a sprite is found at any depth, inside component lists and prefab
// overrides alike. Numbers, strings and other plain values match neither branch and end the
// recursion.
void CollectSprites(const Json& value, const std::string& file, NamedSprites& out) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            // An empty name is skipped, so an Image without a picture needs no recipe. emplace
            // leaves an existing entry alone, which keeps the first file found for each name.
            if (it.key() == "sprite" && it.value().is_string() && !it.value().get<std::string>().empty())
                out.emplace(it.value().get<std::string>(), file);
            // Descends after a match too; for a string this returns at once, and a "sprite" key
            // that holds an object is still searched.
            CollectSprites(it.value(), file, out);
        }
    } else if (value.is_array()) {
        for (const Json& element : value) CollectSprites(element, file, out);
    }
}

// The names are gathered once for the whole suite and kept in static members. The tests only read
// them, so their order does not matter.
class ShippedSprites : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterGameKinds(assetKinds, componentKinds);
        db = std::make_unique<AssetDatabase>(HEARTHLINE_SOURCE_DATA_DIR, assetKinds, componentKinds);
        // Comes from db, so the pointer is good only until TearDownTestSuite releases the
        // database.
        sheet = db->Load<SpriteSheet>("ui/sprites.json");
        const fs::path root = HEARTHLINE_SOURCE_DATA_DIR;
        // Subfolders are searched too. Files with another extension are left out, as everything
        // that passes goes to the JSON parser.
        for (const char* folder : {"scenes", "prefabs"})
            for (const auto& entry : fs::recursive_directory_iterator(root / folder))
                if (entry.is_regular_file() && entry.path().extension() == ".json") {
                    // Relative to the data folder and with forward slashes, so failure messages
                    // read the same on every platform.
                    const std::string file = fs::relative(entry.path(), root).generic_string();
                    CollectSprites(ParseJsonFile(entry.path(), file), file, named);
                }
        // Cards, counters and markers take their pictures from the catalogues at run time.
        for (const auto& resource : db->Load<ResourceStorage>("catalogues/resources.json")->Resources())
            named.emplace(resource.ResourceIcon(), "catalogues/resources.json");
        // A technology can have several icons, and each of them needs its own recipe.
        for (const auto& tech : db->Load<TechnologyStorage>("catalogues/technologies.json")->Techs())
            for (const std::string& icon : tech.TechnologyIcons()) named.emplace(icon, "catalogues/technologies.json");
    }
    // Releases the database here, not during the destruction of statics at program exit.
    static void TearDownTestSuite() { db.reset(); }

    static inline AssetKinds assetKinds;
    static inline ComponentKinds componentKinds;
    static inline std::unique_ptr<AssetDatabase> db;
    static inline const SpriteSheet* sheet = nullptr;
    static inline NamedSprites named;
};

TEST_F(ShippedSprites, EverySpriteTheDataNamesHasARecipe) {
    // The reader must see the panels, the survivor's display and the catalogues, or this proves nothing.
    for (const char* expected : {"ui/card", "ui/switch_knob", "snowflake", "button_ok", "resource/wood",
                                 "resource/detail", "tech/hearth_4", "tech/trolley_3"})
        EXPECT_TRUE(named.count(expected)) << expected << " not found among the names the data gives";
    // A missing recipe does not stop the loop, so one run lists all the names without one, each
    // with a file to look in.
    for (const auto& [name, file] : named)
        EXPECT_NE(sheet->Find(name), nullptr) << file << " names sprite \"" << name << "\", which ui/sprites.json has no recipe for";
}

// Follows each icon in two steps, from its name to a codepoint in the list and from there to a
// glyph in the font. Either step can fail alone: the list may know a name for which the font has
// no glyph.
TEST_F(ShippedSprites, EveryIconARecipeNamesIsAGlyphOfTheIconFont) {
    const fs::path fonts = fs::path(HEARTHLINE_SOURCE_DATA_DIR) / "fonts";
    const IconNames icons = IconNames::Load(fonts / "MaterialIcons-codepoints.txt", "fonts/MaterialIcons-codepoints.txt");
    const FontAtlas atlas(fonts / "DejaVuSans-Bold.ttf", fonts / "MaterialIcons-Regular.ttf", 64);
    const auto uses = sheet->IconUses();
    // Without any uses the loop below would pass without having checked anything.
    ASSERT_FALSE(uses.empty());
    for (const auto& [icon, where] : uses) {
        const std::optional<char32_t> codepoint = icons.Find(icon);
        // Fatal because the next line dereferences the codepoint. An unknown name therefore ends
        // the test, while a missing glyph lets it go on to the next icon.
        ASSERT_TRUE(codepoint) << "ui/sprites.json: " << where << ": no icon named \"" << icon << "\"";
        EXPECT_TRUE(atlas.HasGlyph(FontFace::Icons, *codepoint)) << icon << " is listed but not in the font";
    }
}

}  // namespace
}  // namespace hl::game::content
