#include "game/ui/RateUsPanelController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/platform/UrlOpener.h"
#include "game/audio/SoundManager.h"
#include "game/player/PlayerStorage.h"
#include "tests/game/player/FakeKeyValueStore.h"

namespace hl::game {
namespace {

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
    for (const Case& c : cases) {
        testing::FakeKeyValueStore store;
        PlayerStorage storage;
        storage.SetStore(&store);
        storage.LoadPlayer();
        Scene scene;
        Opener opener;
        scene.SetService<UrlOpener>(&opener);
        int clicks = 0;
        SoundManager::PlaySomeSoundOnce.SubscribeFn(&clicks, [&](SoundType t) { clicks += t == SoundType::ButtonClick; });

        GameObject* root = scene.CreateDormant("RateUs");
        auto* panel = root->AddComponent<RateUsPanelController>();
        panel->playerStorageSO = &storage;
        panel->panelContainer = scene.CreateDormant("Container", root);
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
        EXPECT_EQ(storage.ConcretePlayer().IsRateUs(), c.result == RateUsResult::Rate) << c.button;
        EXPECT_NE(storage.ConcretePlayer().DateLastRateTry().value, 0) << c.button;
        EXPECT_EQ(clicks, 1) << c.button;
        EXPECT_FALSE(panel->panelContainer->ActiveSelf()) << c.button;
        EXPECT_EQ(opener.urls, c.opensMarket ? std::vector<std::string>{"market://details?id=brumavale"}
                                             : std::vector<std::string>{})
            << c.button;
    }
}

}  // namespace
}  // namespace hl::game
