/*
 * Checks what each answer on the rating panel does to the player's record, the click sound, the
 * panel and the link opener. The first test wires a small panel by hand and presses each button in
 * turn, while the second uses the camp prefab and the link stored in its data. In both, a
 * recording opener takes the place of the platform's and is set as the scene's service before the
 * panel exists.
 */
#include "game/ui/RateUsPanelController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/platform/UrlOpener.h"
#include "game/GameKinds.h"
#include "game/audio/SoundManager.h"
#include "game/player/PlayerStorage.h"
#include "tests/game/player/FakeKeyValueStore.h"

namespace hl::game {
namespace {

// Keeps the links in the order they were asked for and reports success, so no real page is opened.
struct Opener final : UrlOpener {
    std::vector<std::string> urls;
    bool Open(const std::string& url) override {
        urls.push_back(url);
        return true;
    }
};

TEST(RateUsPanel, EachAnswerIsRecordedBeforeThePanelHidesAndOnlyRateOpensTheMarket) {
    struct Case {
        const char* button;
        RateUsResult result;
        bool opensMarket;
    };
    const Case cases[] = {{"good", RateUsResult::Rate, true},
                          {"notGood", RateUsResult::NoRate, false},
                          {"close", RateUsResult::Closed, false}};
    // Store, player, scene and opener are new for each answer, so a recorded rating or date cannot
    // carry over to the next case.
    for (const Case& c : cases) {
        testing::FakeKeyValueStore store;
        PlayerStorage storage;
        storage.SetStore(&store);
        storage.LoadPlayer();
        Scene scene;
        Opener opener;
        scene.SetService<UrlOpener>(&opener);
        int clicks = 0;
        // The address of the counter serves as the subscription key. It has to be removed before
        // the counter goes out of scope at the end of the iteration, because the event lives on.
        SoundManager::PlaySomeSoundOnce.SubscribeFn(&clicks, [&](SoundType t) { clicks += t == SoundType::ButtonClick; });

        // The panel stays dormant until its storage, link, container and buttons are assigned;
        // Birth then starts it with everything in place.
        GameObject* root = scene.CreateDormant("RateUs");
        auto* panel = root->AddComponent<RateUsPanelController>();
        panel->playerStorageSO = &storage;
        panel->marketLink = "market://details?id=example";
        panel->panelContainer = scene.CreateDormant("Container", root);
        // This button sits on the container itself, while the other two are children of it. All
        // three therefore disappear when the container is hidden.
        panel->goodButton = panel->panelContainer->AddComponent<Button>();
        panel->notGoodButton = scene.CreateDormant("No", panel->panelContainer.Get())->AddComponent<Button>();
        panel->closeGoodButton = scene.CreateDormant("Close", panel->panelContainer.Get())->AddComponent<Button>();
        // A listener set up in the scene is replaced by the panel's own.
        bool stale = false;
        panel->goodButton->onClick.AddListener([&] { stale = true; });
        scene.Birth(root);

        Button* button = std::string(c.button) == "good"      ? panel->goodButton.Get()
                         : std::string(c.button) == "notGood" ? panel->notGoodButton.Get()
                                                              : panel->closeGoodButton.Get();
        button->Click();
        SoundManager::PlaySomeSoundOnce.UnsubscribeFn(&clicks);

        EXPECT_FALSE(stale);
        // Only the positive answer marks the player as having rated. The date of the last try is
        // set for every answer, including a plain close.
        EXPECT_EQ(storage.ConcretePlayer().IsRateUs(), c.result == RateUsResult::Rate) << c.button;
        EXPECT_NE(storage.ConcretePlayer().DateLastRateTry().value, 0) << c.button;
        EXPECT_EQ(clicks, 1) << c.button;
        EXPECT_FALSE(panel->panelContainer->ActiveSelf()) << c.button;
        // Compares the whole list, so a second opening of the link would fail as well as a missing
        // one.
        EXPECT_EQ(opener.urls, c.opensMarket ? std::vector<std::string>{"market://details?id=example"}
                                             : std::vector<std::string>{})
            << c.button;
    }
}

// The link is the shipped data's, and a panel whose data names none opens nothing.
TEST(RateUsPanel, ThePositiveAnswerOpensTheLinkTheCampsDataNamesAndNoneWhenItNamesNone) {
    AssetKinds assetKinds;
    ComponentKinds componentKinds;
    RegisterGameKinds(assetKinds, componentKinds);
    AssetDatabase db(HEARTHLINE_SOURCE_DATA_DIR, assetKinds, componentKinds);
    testing::FakeKeyValueStore store;
    auto* storage = db.Load<PlayerStorage>("core/player_storage.json");
    storage->SetStore(&store);
    storage->LoadPlayer();
    // The first pass keeps the link from the data and the second empties it. Each pass
    // instantiates its own panel, and the link is cleared on that instance only.
    for (bool cleared : {false, true}) {
        Scene scene;
        Opener opener;
        scene.SetService<UrlOpener>(&opener);
        GameObject* ui = Instantiate(scene, *db.Load<Prefab>("prefabs/camp_ui.json"));
        auto* panel = ui->GetComponentInChildren<RateUsPanelController>(true);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->goodButton);
        // Stops the test when the data holds no link; otherwise the first pass would expect an
        // empty address to be opened.
        ASSERT_FALSE(panel->marketLink.empty()) << "prefabs/camp_ui.json names no marketLink";
        if (cleared) panel->marketLink.clear();
        std::vector<std::string> expected;
        if (!cleared) expected.push_back(panel->marketLink);
        panel->Show();
        ASSERT_TRUE(panel->goodButton->Click());
        EXPECT_EQ(opener.urls, expected) << (cleared ? "cleared" : "shipped");
    }
    // The storage belongs to the database and the store to this test. The store is destroyed
    // first, so the storage must let go of it here.
    storage->SetStore(nullptr);
}

}  // namespace
}  // namespace hl::game
