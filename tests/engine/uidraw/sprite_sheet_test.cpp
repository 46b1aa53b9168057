// The sprite sheet file: recipes answered by every name they give, and a bad recipe failing its
// load at the place of the fault.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LoadError.h"
#include "engine/uidraw/SpriteSheet.h"
#include "engine/uidraw/UiDrawKinds.h"
#include "tests/engine/store/TempDirectory.h"

namespace hl::test {
namespace {

// Wraps a fragment of recipe JSON in a complete asset file in a temporary directory and loads it
// through a real AssetDatabase, so parsing and checking are tested together. The constructor
// registers the asset kinds before a load can need them. A loaded sheet is used only while its
// SheetFile lives, and a second Load on the same object would replace the database. One test
// queries a good sheet; the other gives each broken fragment a fresh SheetFile and compares the
// error's file and JSON path.
struct SheetFile {
    SheetFile() { RegisterUiDrawKinds(assets); }
    SpriteSheet* Load(const std::string& sprites) {
        std::filesystem::create_directories(dir.Path() / "ui");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the database opens the file.
        std::ofstream(dir.Path() / "ui/sprites.json") << R"({ "kind": "SpriteSheet", "fields": { "sprites": [ )" << sprites
                                                      << " ] } }";
        return database.emplace(dir.Path(), assets, components).Load<SpriteSheet>("ui/sprites.json");
    }
    hl::testing::TempDirectory dir;
    AssetKinds assets;
    ComponentKinds components;
    std::optional<AssetDatabase> database;
};

TEST(SpriteSheet, AnswersARecipeByEachOfItsNames) {
    SheetFile file;
    const SpriteSheet* sheet = file.Load(R"(
        { "names": ["ui/card"], "layers": [ { "radius": 32, "color": [1, 1, 1, 1] } ] },
        { "names": ["tech/hearth_1", "tech/hearth_2"],
          "layers": [ { "radius": 40 }, { "icon": "local_fire_department", "min": [0.2, 0.2], "max": [0.8, 0.8] } ],
          "offLayers": [ { "radius": 40 } ] })");
    ASSERT_NE(sheet->Find("tech/hearth_2"), nullptr);
    EXPECT_EQ(sheet->Find("tech/hearth_1"), sheet->Find("tech/hearth_2"));
    EXPECT_EQ(sheet->Find("tech/hearth_1")->layers[1].icon, "local_fire_department");
    EXPECT_EQ(sheet->Find("tech/hearth_1")->layers[1].min, (Vec2{0.2f, 0.2f}));
    EXPECT_EQ(sheet->Find("ui/card")->layers[0].radius, 32.0f);
    EXPECT_EQ(sheet->Find("ui/cards"), nullptr);
    // The names come back sorted, not in file order: ui/card is in the first recipe but ends the
    // list.
    EXPECT_EQ(sheet->Names(), (std::vector<std::string>{"tech/hearth_1", "tech/hearth_2", "ui/card"}));
    // The recipe with the icon has two names yet counts as one use, and its path counts from zero:
    // second recipe, second layer.
    ASSERT_EQ(sheet->IconUses().size(), 1u);
    EXPECT_EQ(sheet->IconUses()[0].second, "/fields/sprites/1/layers/1");
}

TEST(SpriteSheet, ABadRecipeFailsAtItsPlace) {
    struct Case {
        const char* sprites;
        const char* where;
    };
    // A repeated name is placed at its second appearance, a colour with a component of 2 at the
    // whole colour, and max 0.4 below min 0.5 at max. The unknown key size is reported under its
    // own path.
    const Case cases[] = {
        {R"({ "names": ["a"], "layers": [ {} ] }, { "names": ["b", "a"], "layers": [ {} ] })", "/fields/sprites/1/names/1"},
        {R"({ "names": [], "layers": [ {} ] })", "/fields/sprites/0/names"},
        {R"({ "names": [""], "layers": [ {} ] })", "/fields/sprites/0/names/0"},
        {R"({ "names": ["a"], "layers": [] })", "/fields/sprites/0/layers"},
        {R"({ "names": ["a"], "layers": [ { "radius": -2 } ] })", "/fields/sprites/0/layers/0/radius"},
        {R"({ "names": ["a"], "layers": [ { "color": [1, 2, 1, 1] } ] })", "/fields/sprites/0/layers/0/color"},
        {R"({ "names": ["a"], "layers": [ { "gradient": 3 } ] })", "/fields/sprites/0/layers/0/gradient"},
        {R"({ "names": ["a"], "layers": [ { "min": [0.5, 0], "max": [0.4, 1] } ] })", "/fields/sprites/0/layers/0/max"},
        {R"({ "names": ["a"], "layers": [ {} ], "offLayers": [ { "border": 1e9 } ] })",
         "/fields/sprites/0/offLayers/0/border"},
        {R"({ "names": ["a"], "layers": [ { "size": 3 } ] })", "/fields/sprites/0/layers/0/size"},
    };
    for (const Case& c : cases) {
        SheetFile file;
        try {
            file.Load(c.sprites);
            ADD_FAILURE() << "expected a LoadError for " << c.sprites;
        } catch (const LoadError& e) {
            EXPECT_EQ(e.File(), "ui/sprites.json");
            EXPECT_EQ(e.Where(), c.where) << e.what();
        }
    }
}

}  // namespace
}  // namespace hl::test
