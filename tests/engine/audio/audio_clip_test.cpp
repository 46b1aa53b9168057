// Clip files: a good one loads with its fields, a bad one names the file and the field.
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioKinds.h"
#include "engine/audio/AudioSource.h"

namespace hl {
namespace {

class AudioClipFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(root);
        RegisterAudioKinds(assets, components);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    void Write(const std::string& path, const std::string& text) const { std::ofstream(root / path) << text; }

    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("hl_audio_clip_" + std::to_string(::getpid()));
    AssetKinds assets;
    ComponentKinds components;
};

TEST_F(AudioClipFiles, AGoodClipLoadsAndANamelessOneIsCalledAfterItsFile) {
    Write("axe.json", R"({"kind": "AudioClip", "fields": {"name": "axe_1", "length": 0.4, "fileName": "audio/axe.ogg"}})");
    Write("thud.json", R"({"kind": "AudioClip", "fields": {"length": 0.2, "fileName": "audio/thud.ogg"}})");
    AssetDatabase db(root, assets, components);
    const AudioClip* axe = db.Load<AudioClip>("axe.json");
    EXPECT_EQ(axe->name, "axe_1");
    EXPECT_FLOAT_EQ(axe->length, 0.4f);
    EXPECT_EQ(axe->fileName, "audio/axe.ogg");
    EXPECT_EQ(db.Load<AudioClip>("thud.json")->name, "thud");
    EXPECT_NE(components.Find("AudioSource"), nullptr);
}

TEST_F(AudioClipFiles, ABadClipNamesTheFileAndTheField) {
    struct Case {
        const char* fields;
        const char* where;
    };
    const Case cases[] = {
        {R"({"length": 0, "fileName": "a.ogg"})", "/fields/length"},
        {R"({"length": -1, "fileName": "a.ogg"})", "/fields/length"},
        {R"({"fileName": "a.ogg"})", "/fields/length"},
        {R"({"length": 1})", "/fields/fileName"},
        {R"({"length": "long", "fileName": "a.ogg"})", "/fields/length"},
        {R"({"length": 1, "fileName": "a.ogg", "loop": true})", "/fields"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        Write("bad.json", std::string(R"({"kind": "AudioClip", "fields": )") + c.fields + "}");
        AssetDatabase db(root, assets, components);
        try {
            db.Load<AudioClip>("bad.json");
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.File(), "bad.json");
            EXPECT_EQ(e.Where().rfind(c.where, 0), 0u) << e.what();
        }
    }
}

}  // namespace
}  // namespace hl
