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

// Writes small JSON clip files into a scratch folder and loads them through an AssetDatabase,
// checking the resulting fields or the place a LoadError reports. The folder and the registered
// kinds must exist before a test writes files or builds its database, so SetUp prepares both and
// TearDown deletes the folder. The last test skips the database and looks up sound files on disk
// with FindClipFile.
class AudioClipFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(root);
        RegisterAudioKinds(assets, components);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    // The stream creates no folders and fails silently, so subfolders must be made first. It
    // closes at the end of the statement, leaving the file complete for the next load.
    void Write(const std::string& path, const std::string& text) const { std::ofstream(root / path) << text; }

    // The process id keeps test runs going on at the same time out of each other's files.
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
    // The fallback name is the file's name without its extension.
    EXPECT_EQ(db.Load<AudioClip>("thud.json")->name, "thud");
    EXPECT_FALSE(axe->spatial) << "a clip is heard the same everywhere unless it says otherwise";
    // Written after the database was built, so this also shows that files are looked up on Load
    // rather than listed up front.
    Write("step.json", R"({"kind": "AudioClip", "fields": {"length": 0.7, "fileName": "audio/step.ogg", "spatial": true}})");
    EXPECT_TRUE(db.Load<AudioClip>("step.json")->spatial);
    EXPECT_NE(components.Find("AudioSource"), nullptr);
}

TEST_F(AudioClipFiles, ABadClipNamesTheFileAndTheField) {
    struct Case {
        const char* fields;
        const char* where;
    };
    // Each entry has a single fault: a length that is zero, negative, missing or text, a missing
    // fileName, an unknown key, a path that is absolute or climbs out, or a spatial that is no
    // boolean. In audio/../../x.ogg the first .. cancels audio and the second leaves the root.
    const Case cases[] = {
        {R"({"length": 0, "fileName": "a.ogg"})", "/fields/length"},
        {R"({"length": -1, "fileName": "a.ogg"})", "/fields/length"},
        {R"({"fileName": "a.ogg"})", "/fields/length"},
        {R"({"length": 1})", "/fields/fileName"},
        {R"({"length": "long", "fileName": "a.ogg"})", "/fields/length"},
        {R"({"length": 1, "fileName": "a.ogg", "loop": true})", "/fields"},
        {R"({"length": 1, "fileName": "../secrets.ogg"})", "/fields/fileName"},
        {R"({"length": 1, "fileName": "audio/../../x.ogg"})", "/fields/fileName"},
        {R"({"length": 1, "fileName": "/etc/passwd"})", "/fields/fileName"},
        {R"({"length": 1, "fileName": "a.ogg", "spatial": "yes"})", "/fields/spatial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        Write("bad.json", std::string(R"({"kind": "AudioClip", "fields": )") + c.fields + "}");
        // A new database for each case, since they all reuse the name bad.json.
        AssetDatabase db(root, assets, components);
        try {
            db.Load<AudioClip>("bad.json");
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.File(), "bad.json");
            // Matches a prefix, so /fields also accepts a longer location such as /fields/loop.
            EXPECT_EQ(e.Where().rfind(c.where, 0), 0u) << e.what();
        }
    }
}

TEST_F(AudioClipFiles, AClipsFileIsFoundInTheFirstFolderThatHasIt) {
    namespace fs = std::filesystem;
    // data/audio exists but is still empty, so the first lookup has to pass over a folder that
    // lacks the file.
    for (const char* folder : {"data/audio", "generated/audio", "other/audio"}) fs::create_directories(root / folder);
    Write("generated/audio/axe.ogg", "generated");
    Write("other/audio/axe.ogg", "other");
    AudioClip axe;
    axe.fileName = "audio/axe.ogg";
    EXPECT_EQ(FindClipFile(axe, {root / "data", root / "generated", root / "other"}), root / "generated/audio/axe.ogg");
    // The same clip now resolves differently, so an earlier answer must not be remembered.
    Write("data/audio/axe.ogg", "data");
    EXPECT_EQ(FindClipFile(axe, {root / "data", root / "generated"}), root / "data/audio/axe.ogg") << "the data folder comes first";
    fs::create_directories(root / "data/audio/dir.ogg");  // a folder by the name is no file
    AudioClip dir;
    dir.fileName = "audio/dir.ogg";
    EXPECT_EQ(FindClipFile(dir, {root / "data"}), std::nullopt);
    EXPECT_EQ(FindClipFile(axe, {}), std::nullopt);
}

}  // namespace
}  // namespace hl
