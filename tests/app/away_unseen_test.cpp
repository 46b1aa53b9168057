// The window's catch-up plays the camp unseen under its loading panel. That must change nothing the
// camp does, and the weather must be back, full, once the camp shows again.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include <unistd.h>

#include "app/AwayCatchUp.h"
#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/RunSupport.h"
#include "app/SaveCommands.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/store/SaveDirectory.h"
#include "engine/store/SqliteStore.h"

namespace hl::app {
namespace {

namespace fs = std::filesystem;

// What one catch-up leaves behind for comparison. The anyWeather flag tells a scene with no
// weather effects at all from one whose effects hold zero particles, which the count alone could
// not.
struct CaughtUp {
    std::string record;
    bool drawnAfter = false;
    std::size_t weatherParticles = 0;
    bool anyWeather = false;
};

// Ten minutes away from the late camp, in a scene that will be drawn or not.
CaughtUp CatchUp(const fs::path& dir, bool drawn) {
    // A folder left by an earlier run would bring its own save into the comparison.
    fs::remove_all(dir);
    Options import;
    import.saveDir = dir.string();
    import.importSave = std::string(HEARTHLINE_TEST_DATA_DIR) + "/saves/end_of_game.json";
    std::ostringstream out, err;
    // A fatal ASSERT needs a function returning void, so a failed import is only noted here and
    // the run goes on.
    EXPECT_EQ(RunSaveTool(import, out, err), 0) << err.str();
    SessionConfig config = ConfigForRun(Options{}, HEARTHLINE_SOURCE_DATA_DIR, "test");
    config.saveDir = SaveDirectory::Prepare(dir);
    config.drawn = drawn;
    CaughtUp result;
    {
        GameSession session(config);
        session.LoadScene();
        AwayCatchUp away(session, 600.0, false);
        while (away.PlaySlice(500)) {
            EXPECT_EQ(session.scene().Drawn(), drawn) << "between slices the scene is as it was";
        }
        away.Finish();
        result.drawnAfter = session.scene().Drawn();
        for (const ParticleSystem* effect : session.scene().FindAll<ParticleSystem>()) {
            // Only effects that are both prewarmed and looping count as weather; one-shot bursts
            // would blur the count.
            if (!effect->prewarm || !effect->looping) continue;
            result.anyWeather = true;
            result.weatherParticles += effect->Particles().size();
        }
    }
    // The session was destroyed at the end of the block above, so the record is read after its
    // last chance to write.
    SqliteStore store(SaveDirectory::DatabasePath(dir));
    // A missing record turns into empty text, which the test rejects before it compares the two
    // runs.
    result.record = store.Find("_playerSave").value_or("");
    return result;
}

TEST(AwayUnseen, ACatchUpPlaysTheSameCampSeenOrNotAndShowsItsWeatherFullAgain) {
    log::Sink previous = log::SetSink([](std::string_view) {});
    const fs::path root = fs::temp_directory_path() / ("hl_away_unseen_" + std::to_string(::getpid()));
    const CaughtUp seen = CatchUp(root / "seen", true);
    const CaughtUp unseen = CatchUp(root / "unseen", false);
    // The sink goes back before the first ASSERT, since a failed one leaves the test at once and
    // would keep the log silent for later tests.
    log::SetSink(previous);
    fs::remove_all(root);

    // Two empty records would be equal and prove nothing.
    ASSERT_FALSE(seen.record.empty());
    EXPECT_EQ(seen.record, unseen.record) << "playing unseen changed what the camp did";
    EXPECT_TRUE(seen.drawnAfter);
    EXPECT_FALSE(unseen.drawnAfter);
    ASSERT_TRUE(seen.anyWeather) << "the camp has no prewarmed weather to check";
    EXPECT_GT(seen.weatherParticles, 50u) << "the weather starts empty after the catch-up";
    EXPECT_EQ(unseen.weatherParticles, 0u);
}

}  // namespace
}  // namespace hl::app
