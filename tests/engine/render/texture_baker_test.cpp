// Textures made on the baker's thread: the very bytes the library makes on the spot, whether the
// worker made them, they were still queued or never requested, and a baker that goes with work
// queued does not hang.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/render/TextureBaker.h"
#include "tests/engine/render/MeshFiles.h"

namespace hl::test {
namespace {

class TextureBakerTest : public ::testing::Test {
protected:
    TextureBakerTest() {
        files.Write("textures/textures.json", R"({ "kind": "TextureSet", "fields": { "textures": [
            { "names": ["snow"], "size": 256, "noiseAmount": 0.3, "noiseOctaves": 4, "seed": 4 },
            { "names": ["sand"], "size": 128, "color": [1, 0.8, 0.5, 1], "noiseAmount": 0.2, "seed": 5 },
            { "names": ["bark"], "size": 64, "noiseAmount": 0.4, "pattern": "planks", "patternCount": 4, "seed": 6 }
        ] } })");
        library = TextureLibrary::Load(files.database.emplace(files.dir.Path(), files.assets, files.components));
    }
    void WaitUntilIdle(const TextureBaker& baker) {
        for (int i = 0; i < 2000 && baker.Busy(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_FALSE(baker.Busy());
    }
    MeshFiles files;
    TextureLibrary library;
};

TEST_F(TextureBakerTest, EveryImageIsTheLibrarysWhetherMadeAheadQueuedOrNeverAskedFor) {
    TextureBaker baker(library);
    EXPECT_FALSE(baker.Busy()) << "nothing asked for yet";
    for (const char* name : {"snow", "sand", "snow"}) baker.Request(name);
    // Taken at once: whatever the worker has got to, each comes out whole and the same.
    EXPECT_EQ(baker.Take("sand").rgba, library.Generate("sand").rgba);
    WaitUntilIdle(baker);
    EXPECT_TRUE(baker.Made("snow"));
    EXPECT_FALSE(baker.Made("bark")) << "never requested";
    const TextureImage snow = baker.Take("snow");
    EXPECT_FALSE(baker.Made("snow")) << "handed over";
    EXPECT_EQ(snow.size, 256);
    EXPECT_EQ(snow.rgba, library.Generate("snow").rgba);
    EXPECT_EQ(baker.Take("snow").rgba, snow.rgba) << "taken again: made again";
    EXPECT_EQ(baker.Take("bark").rgba, library.Generate("bark").rgba) << "never requested";
    EXPECT_EQ(baker.Take("nothing").size, 0);
    baker.Request("bark");
    WaitUntilIdle(baker);
    EXPECT_EQ(baker.Take("bark").rgba, library.Generate("bark").rgba) << "requested again after a take";
}

TEST_F(TextureBakerTest, GoingWithImagesStillQueuedFinishesWithoutThem) {
    for (int round = 0; round < 20; ++round) {
        TextureBaker baker(library);
        for (const char* name : {"snow", "sand", "bark"}) baker.Request(name);
    }
}

}  // namespace
}  // namespace hl::test
