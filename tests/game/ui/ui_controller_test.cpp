/*
 * Builds panels in a scene, raises the two static show requests and checks which containers are
 * left active. A request to show a type alone switches on every panel of that type and off all
 * others; a request to show it along with the rest only switches on the first match. The requests
 * go through events, so a switcher must exist and be enabled for them to work.
 */
#include "game/ui/UIController.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "game/ui/SimplePanel.h"

namespace hl::game {
namespace {

class PanelSwitching : public ::testing::Test {
protected:
    void SetUp() override { scene.CreateObject("ui")->AddComponent<UIController>(); }

    // Returns the container and not the panel's object, as the container is what gets shown and
    // hidden. It is assigned before Birth, and a given type replaces the panel's own.
    template <class Panel>
    GameObject* AddPanel(const char* name, std::optional<UIPanelType> type = std::nullopt) {
        GameObject* root = scene.CreateDormant(name);
        GameObject* container = scene.CreateDormant("container", root);
        auto* panel = root->AddComponent<Panel>();
        panel->panelContainer = container;
        if (type) panel->uiPanelType = *type;
        scene.Birth(root);
        return container;
    }
    void Alone(UIPanelType t) { UIController::ShowUIPanelAloneAction.Raise(t); }
    void Along(UIPanelType t) { UIController::ShowUIPanelAlongAction.Raise(t); }

    Scene scene;
};

TEST_F(PanelSwitching, AloneShowsEveryPanelOfTheTypeAndHidesTheRest) {
    GameObject* intro = AddPanel<IntroPanelController>("intro");
    GameObject* main1 = AddPanel<MainPanelController>("main1");
    GameObject* main2 = AddPanel<MainPanelController>("main2");
    Alone(UIPanelType::Main);
    EXPECT_FALSE(intro->ActiveSelf());
    EXPECT_TRUE(main1->ActiveSelf());
    EXPECT_TRUE(main2->ActiveSelf());
    Alone(UIPanelType::GDPR);  // nobody has that type: everything hides
    EXPECT_FALSE(intro->ActiveSelf() || main1->ActiveSelf() || main2->ActiveSelf());
}

// Panels are searched in the order they were added, so "first" wins over "second".
TEST_F(PanelSwitching, AlongShowsOnlyTheFirstAndHidesNothing) {
    GameObject* result = AddPanel<ResultPanelController>("result");
    GameObject* first = AddPanel<MainPanelController>("first");
    GameObject* second = AddPanel<MainPanelController>("second");
    Alone(UIPanelType::LevelResult);
    Along(UIPanelType::Main);
    EXPECT_TRUE(result->ActiveSelf());
    EXPECT_TRUE(first->ActiveSelf());
    EXPECT_FALSE(second->ActiveSelf());
    Along(UIPanelType::Main);  // already visible: still nothing else changes
    EXPECT_TRUE(result->ActiveSelf());
    EXPECT_FALSE(second->ActiveSelf());
}

TEST_F(PanelSwitching, DestroyedPanelsStayRegisteredButAreNeverCalled) {
    GameObject* gone = AddPanel<IntroPanelController>("gone");
    GameObject* kept = AddPanel<IntroPanelController>("kept");
    // Compared with itself later and not with a fixed number, because the list is static and may
    // hold panels from elsewhere.
    std::size_t registered = UIController::InterfacePanels().size();
    // AddPanel returned the container, so its parent is the object that carries the panel and has
    // to be destroyed.
    scene.Destroy(gone->transform().Parent() ? &gone->transform().Parent()->gameObject() : gone);
    scene.Step(0.1f);
    Alone(UIPanelType::Intro);  // must not touch the freed panel
    EXPECT_TRUE(kept->ActiveSelf());
    EXPECT_EQ(UIController::InterfacePanels().size(), registered);
}

TEST_F(PanelSwitching, ADisabledSwitcherIgnoresRequests) {
    GameObject* intro = AddPanel<IntroPanelController>("intro");
    scene.FindAll<UIController>().front()->SetEnabled(false);
    Alone(UIPanelType::Main);
    // With the switcher enabled, this request would have hidden the intro panel, as in the first
    // test.
    EXPECT_TRUE(intro->ActiveSelf());
}

}  // namespace
}  // namespace hl::game
