// Numbers in the data that decide how many objects are made: each has a bound far above the
// shipped content, and a file asking for more fails its load at the field.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/assets/AssetKinds.h"
#include "engine/assets/ComponentKinds.h"
#include "engine/assets/ReadContext.h"
#include "engine/fx/ParticleSystem.h"
#include "game/GameKinds.h"
#include "game/audio/SoundManager.h"
#include "game/survivors/StepController.h"
#include "game/ui/InfoBarController.h"
#include "game/world/ResourceController.h"

namespace hl::game {
namespace {

// The constructor fills both kind registries before a test body runs, because ReadError finds each
// component by its kind name.
class DataCountBounds : public ::testing::Test {
protected:
    DataCountBounds() { RegisterGameKinds(assetKinds, componentKinds); }

    // Reads a one-field JSON object into a fresh component and returns the outcome as text: the
    // LoadError's message, "no error", or "no kind X". A misspelt kind therefore fails the
    // comparison with a readable message instead of dereferencing null.
    std::string ReadError(const std::string& kind, const std::string& field, std::int64_t value) {
        const ComponentKind* entry = componentKinds.Find(kind);
        if (!entry) return "no kind " + kind;
        auto component = entry->create();
        // The path is only a label here: the JSON is built in memory, and the expected messages
        // start with this path.
        ReadContext ctx("prefabs/camp_world.json", nullptr, nullptr, &componentKinds);
        try {
            entry->read(*component, Json{{field, value}}, ctx);
        } catch (const LoadError& e) {
            return e.what();
        }
        return "no error";
    }

    AssetKinds assetKinds;
    ComponentKinds componentKinds;
};

TEST_F(DataCountBounds, EachPoolAndPileTakesUpToItsBoundAndRefusesOneMore) {
    struct Case {
        const char* kind;
        const char* field;
        std::int64_t most;
    };
    const Case cases[] = {
        {"SoundManager", "deffaultAudioSourcesCount", kMaxStartingAudioSources},
        {"StepController", "startingStepsCount", kMaxStartingSteps},
        {"StepController", "startingBeastStepsCount", kMaxStartingSteps},
        {"ParticleSystem", "particleLimit", kMaxParticleLimit},
        {"ResourceController", "cellsInRow", kMaxCellsAlongAnAxis},
        {"ResourceController", "cellsInColumn", kMaxCellsAlongAnAxis},
        {"ResourceController", "levelsCount", kMaxCellsAlongAnAxis},
        {"InfoBarController", "animCount", kMaxStartingCoins},
        {"InfoBarController", "maxFlightCoins", kMaxStartingCoins},
    };
    // Each row is tried on both sides of its bound. For deffaultAudioSourcesCount the bound is
    // 1000, so 1000 gives "no error" and 1001 gives "expected at most 1000, found 1001". The bound
    // itself is a legal value, and the message must name the field, the bound and the value found.
    for (const Case& c : cases) {
        EXPECT_EQ(ReadError(c.kind, c.field, c.most), "no error") << c.field;
        EXPECT_EQ(ReadError(c.kind, c.field, c.most + 1),
                  "prefabs/camp_world.json: /" + std::string(c.field) + ": expected at most " + std::to_string(c.most) +
                      ", found " + std::to_string(c.most + 1));
    }
    // The case that took 37 seconds and 677 MB before it had a bound.
    EXPECT_EQ(ReadError("SoundManager", "deffaultAudioSourcesCount", 1'000'000),
              "prefabs/camp_world.json: /deffaultAudioSourcesCount: expected at most 1000, found 1000000");
}

}  // namespace
}  // namespace hl::game
