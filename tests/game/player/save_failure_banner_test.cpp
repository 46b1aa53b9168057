/*
 * Checks the banner that tells the player a save has failed. One test follows a failure from a
 * fake store through the storage and the banner component to the labels of the text overlay, and
 * back to an empty overlay once a save succeeds. The other calls the static BannerLines directly
 * and compares the cause it picks out of a failure message.
 */
#include "game/player/SaveFailureBanner.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/OverlayText.h"
#include "game/player/PlayerStorage.h"
#include "tests/game/player/FakeKeyValueStore.h"

namespace hl::game {
namespace {

TEST(SaveFailureBanner, ShowsWhileSavesFailAndGoesWithTheFirstThatGoesIn) {
    const hl::log::Sink previous = hl::log::SetSink([](std::string_view) {});
    testing::FakeKeyValueStore store;
    PlayerStorage storage;
    storage.SetStore(&store);
    storage.LoadPlayer();
    OverlayText overlay;
    {
        // The inner block ends the scene while the overlay and the storage its banner points to
        // still exist.
        Scene scene;
        scene.SetService<OverlayText>(&overlay);
        // Created dormant so that the storage pointer is in place before Birth brings the object
        // to life.
        GameObject* o = scene.CreateDormant("SaveFailureBanner");
        o->AddComponent<SaveFailureBanner>()->playerStorageSO = &storage;
        scene.Birth(o);
        auto drawn = [&] {
            overlay.RunPass();
            std::string text;
            for (const OverlayLabel& label : overlay.Labels()) text += (text.empty() ? "" : " ") + label.text;
            return text;
        };

        EXPECT_EQ(drawn(), "") << "nothing to say before a save fails";
        store.failWrites = true;
        store.writeFailure = hl::StoreErrorKind::ReadOnly;
        ASSERT_FALSE(storage.SavePlayer());
        EXPECT_EQ(drawn(), "Your camp is not being saved. The save file is read-only. Trying again at every save.");
        // A retry that fails for the same reason keeps it up; the first save that goes in takes it down.
        ASSERT_FALSE(storage.SavePlayer());
        EXPECT_NE(drawn(), "");
        store.failWrites = false;
        ASSERT_TRUE(storage.SavePlayer());
        EXPECT_EQ(drawn(), "");
    }
    storage.SetStore(nullptr);
    hl::log::SetSink(previous);
}

TEST(SaveFailureBanner, NamesTheCauseInAPlayersWords) {
    // The first and last messages share their wording about the operating system, so the cause has
    // to come from the detail in brackets: a full disk is named, while an I/O error gets the
    // general sentence.
    const std::pair<const char*, const char*> cases[] = {
        {"not saved: writing \"_playerSave\" failed, the operating system could not read or write (x: database or disk is full)",
         "The disk is full."},
        {"not saved: writing \"_playerSave\" failed, the database is read-only (x)", "The save file is read-only."},
        {"not saved now: the database is locked (x); will retry at the next save", "Another program holds the save file."},
        {"not saved: writing \"_playerSave\" failed, the operating system could not read or write (x: disk I/O error)",
         "The save file cannot be written."},
    };
    for (const auto& [reason, cause] : cases) {
        const std::vector<std::string> lines = SaveFailureBanner::BannerLines(reason);
        ASSERT_EQ(lines.size(), 3u) << reason;
        EXPECT_EQ(lines[1], cause) << reason;
    }
    // An empty reason means no failure, and without lines there is nothing to draw.
    EXPECT_TRUE(SaveFailureBanner::BannerLines("").empty());
}

}  // namespace
}  // namespace hl::game
