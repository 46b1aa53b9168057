// A biome's light is a designer's file: the shipped ones load, and a value that cannot light a
// scene fails naming the file and the member at fault.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/LoadError.h"
#include "engine/render/SceneLook.h"
#include "tests/engine/render/MeshFiles.h"

namespace hl::test {
namespace {

// Wraps the given members in a complete RenderLook file, writes it into the test's own directory
// and loads it back through a newly emplaced database. The file has to be on disk before Load
// runs. A value the loader refuses leaves here as a LoadError, which the failing cases below
// catch.
const RenderLook& LoadLook(MeshFiles& files, const std::string& fields) {
    files.Write("render/look.json", R"({ "kind": "RenderLook", "fields": { )" + fields + " } }");
    return *files.database.emplace(files.dir.Path(), files.assets, files.components).Load<RenderLook>("render/look.json");
}

TEST(RenderLook, TheShippedBiomeLooksLoadAndEachLightsItsOwnWay) {
    AssetKinds assets;
    ComponentKinds components;
    // The loader needs the render kinds registered before it can turn a file's "kind" into a
    // RenderLook, so this precedes the first Load.
    RegisterRenderKinds(assets, components);
    AssetDatabase database(HEARTHLINE_SOURCE_DATA_DIR, assets, components);
    const RenderLook* winter = database.Load<RenderLook>("render/look_winter.json");
    const RenderLook* western = database.Load<RenderLook>("render/look_western.json");
    const RenderLook* grass = database.Load<RenderLook>("render/look_grass.json");
    // Cold light over snow, a warm sun low in the west, fresh daylight over grass.
    EXPECT_GT(winter->ambientColor.b, winter->ambientColor.r);
    // Red minus blue serves as the measure of warmth, so the test compares the two suns without
    // fixing either colour.
    EXPECT_GT(western->sunColor.r - western->sunColor.b, winter->sunColor.r - winter->sunColor.b);
    // Light travels downwards, so -y divided by the length is the sine of the sun's height,
    // whatever the vector's length. For (-0.4, -0.8, 0.3) that is 0.8 / 0.943, about 0.85. Above 0
    // means the sun is over the horizon.
    EXPECT_GT(-western->sunDirection.y / glm::length(western->sunDirection),
              0.0f);
    EXPECT_LT(-western->sunDirection.y / glm::length(western->sunDirection),
              -winter->sunDirection.y / glm::length(winter->sunDirection))
        << "the western sun stands lower";
    EXPECT_GT(grass->groundBounce.g, grass->groundBounce.r);
    EXPECT_GT(grass->groundBounce.g, grass->groundBounce.b);
}

TEST(RenderLook, AValueThatCannotLightASceneFailsNamingTheFileAndTheMember) {
    struct Case {
        const char* fields;
        const char* where;
        const char* problem;
    };
    const Case cases[] = {
        {R"("sunColor": [1.2, 0.9, 0.8, 1])", "/fields/sunColor", "from 0 to 1"},
        {R"("hazeColor": [0.5, -0.1, 0.8, 1])", "/fields/hazeColor", "from 0 to 1"},
        {R"("sunDirection": [0, 0, 0])", "/fields/sunDirection", "zero vector"},
        {R"("sunDirection": [-0.4, 0.8, 0.3])", "/fields/sunDirection", "travel down"},
        {R"("sunStrength": -1)", "/fields/sunStrength", "from 0 to 4"},
        {R"("shadowStrength": 1.5)", "/fields/shadowStrength", "from 0 to 1"},
        {R"("hazeAmount": 2)", "/fields/hazeAmount", "from 0 to 1"},
        {R"("hazeStart": 40, "hazeEnd": 30)", "/fields/hazeEnd", "beyond where it starts"},
        {R"("sunColor": "warm")", "/fields/sunColor", "expected"},
        {R"("shadowStrenght": 0.3)", "/fields/shadowStrenght", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // Each case gets its own files and database, so nothing loaded for one case can answer for
        // the next.
        MeshFiles files;
        try {
            LoadLook(files, c.fields);
            ADD_FAILURE() << "expected a LoadError";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.File(), "render/look.json");
            EXPECT_EQ(e.Where(), c.where) << e.what();
            // The place must match exactly, but the message need only contain the phrase, so its
            // wording can change around it.
            EXPECT_NE(e.Problem().find(c.problem), std::string::npos) << e.what();
        }
    }
    MeshFiles files;
    // A valid value goes through the same helper, which shows that the cases above fail for their
    // values and not for the wrapper.
    EXPECT_EQ(LoadLook(files, R"("sunStrength": 0.9)").sunStrength, 0.9f);
}

}  // namespace
}  // namespace hl::test
