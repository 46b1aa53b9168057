/*
 * Checks how the save directory is chosen and created. Resolve turns an explicit path,
 * XDG_DATA_HOME or HOME into a path, Prepare also makes the directory, and DatabasePath names the
 * database inside it. The environment belongs to the whole process, so the fixture saves both
 * variables before a test and restores them after it, while the directories that get created lie
 * in a temporary one that goes away with the test.
 */
#include "engine/store/SaveDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "engine/store/KeyValueStore.h"
#include "engine/store/SqliteStore.h"
#include "tests/engine/store/TempDirectory.h"

namespace hl {
namespace {

namespace fs = std::filesystem;

// Sets HOME and XDG_DATA_HOME for one test and puts the real values back afterwards.
class SaveDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        Remember("HOME", savedHome);
        Remember("XDG_DATA_HOME", savedXdg);
    }
    void TearDown() override {
        Restore("HOME", savedHome);
        Restore("XDG_DATA_HOME", savedXdg);
    }
    // No value unsets the variable, while an empty string sets it to nothing. The two are
    // different inputs for Resolve, and the cases below use both.
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    testing::TempDirectory temp;

private:
    static void Remember(const char* name, std::optional<std::string>& into) {
        // An unset variable leaves the optional empty, which Restore later turns back into
        // unsetenv. The text is copied because the pointer from getenv may not survive the next
        // setenv.
        if (const char* value = std::getenv(name)) into = value;
    }
    static void Restore(const char* name, const std::optional<std::string>& value) { Set(name, value); }
    std::optional<std::string> savedHome;
    std::optional<std::string> savedXdg;
};

struct Resolution {
    const char* name;
    bool withOverride;
    std::optional<std::string> xdg;  // relative to the temp directory when it starts with '/'
    bool withHome;
    const char* expected;  // relative to the temp directory
};

class SaveDirectoryResolution : public SaveDirectoryTest, public ::testing::WithParamInterface<Resolution> {};

TEST_P(SaveDirectoryResolution, PicksTheFirstUsableSource) {
    const Resolution& c = GetParam();
    const std::string root = temp.Path().string();
    std::optional<std::string> xdg = c.xdg;
    // Only a value starting with '/' moves under the temp directory: "/xdg" becomes root + "/xdg".
    // An empty or relative one reaches Resolve unchanged, as that is what its case tests. The
    // empty check has to come before front().
    if (xdg && !xdg->empty() && xdg->front() == '/') *xdg = root + *xdg;
    Set("XDG_DATA_HOME", xdg);
    Set("HOME", c.withHome ? std::optional<std::string>(root + "/home") : std::nullopt);
    const std::optional<fs::path> requested =
        c.withOverride ? std::optional<fs::path>(temp / "chosen") : std::nullopt;

    // An override is expected as given, with no folder name added, while "/xdg" gives
    // xdg/hearthline and HOME gives home/.local/share/hearthline.
    EXPECT_EQ(SaveDirectory::Resolve(requested), temp / c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, SaveDirectoryResolution,
    ::testing::Values(Resolution{"OverrideBeatsEverything", true, "/xdg", true, "chosen"},
                      Resolution{"XdgBeatsHome", false, "/xdg", true, "xdg/hearthline"},
                      Resolution{"HomeWhenXdgUnset", false, std::nullopt, true, "home/.local/share/hearthline"},
                      Resolution{"HomeWhenXdgEmpty", false, "", true, "home/.local/share/hearthline"},
                      Resolution{"HomeWhenXdgRelative", false, "relative/data", true, "home/.local/share/hearthline"},
                      Resolution{"OverrideWithoutAnyEnvironment", true, std::nullopt, false, "chosen"}),
    [](const ::testing::TestParamInfo<Resolution>& info) { return std::string(info.param.name); });

TEST_F(SaveDirectoryTest, NoUsableSourceIsAnError) {
    Set("XDG_DATA_HOME", std::nullopt);
    Set("HOME", std::nullopt);
    EXPECT_THROW(SaveDirectory::Resolve(std::nullopt), StoreError);
    Set("HOME", "relative/home");
    EXPECT_THROW(SaveDirectory::Resolve(std::nullopt), StoreError);
    EXPECT_THROW(SaveDirectory::Resolve(fs::path()), StoreError) << "an empty --save-dir must not mean the current directory";
}

TEST_F(SaveDirectoryTest, PrepareCreatesTheMissingDirectoryAndItsParents) {
    Set("XDG_DATA_HOME", (temp / "deep" / "er" / "share").string());
    const fs::path directory = SaveDirectory::Prepare(std::nullopt);
    EXPECT_EQ(directory, temp / "deep" / "er" / "share" / "hearthline");
    EXPECT_TRUE(fs::is_directory(directory));
    EXPECT_EQ(fs::status(directory).permissions() & fs::perms::all, fs::perms::owner_all)
        << "nobody else may read the camp or open its lock";
    // Mode 0750 differs from the 0700 a new directory gets, so a second Prepare that reset the
    // mode would be noticed.
    fs::permissions(directory, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_EQ(SaveDirectory::Prepare(std::nullopt), directory) << "an existing directory is fine";
    EXPECT_EQ(fs::status(directory).permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec)
        << "a folder that was there keeps its owner's permissions";
    EXPECT_EQ(SaveDirectory::DatabasePath(directory), directory / "hearthline.db");
}

TEST_F(SaveDirectoryTest, DirectoryThatCannotBeMadeIsAnErrorNamingIt) {
    // The temporary stream closes at the end of the statement, leaving a regular file. The first
    // path below is that file itself; the second needs it as a parent directory.
    std::ofstream(temp / "file") << "not a directory";
    for (const fs::path& requested : {temp / "file", temp / "file" / "saves"}) {
        try {
            SaveDirectory::Prepare(requested);
            // Reached only when Prepare did not throw; the failure is recorded and the loop goes
            // on to the next path.
            ADD_FAILURE() << "no error for " << requested;
        } catch (const StoreError& error) {
            EXPECT_NE(std::string(error.what()).find(requested.string()), std::string::npos) << error.what();
        }
    }
}

TEST_F(SaveDirectoryTest, OverrideIsOnlyEverADirectoryPath) {
    // Quotes, a semicolon, spaces and a URI-looking start are just characters of a folder name.
    const fs::path requested = temp / "file:my saves'; DROP TABLE kv; --";
    const fs::path database = SaveDirectory::DatabasePath(SaveDirectory::Prepare(requested));
    EXPECT_EQ(database, requested / "hearthline.db");
    // This temporary store is destroyed at the end of the statement, so the read below opens the
    // database again and gets the value from the file.
    SqliteStore(database).SetString("_playerSave", "kept");
    EXPECT_TRUE(fs::is_regular_file(requested / "hearthline.db"));
    EXPECT_EQ(SqliteStore(database).GetString("_playerSave"), "kept");
}

}  // namespace
}  // namespace hl
