// Escape (Back on a phone) closes the panel on top through its close button, one panel a press,
// and on the bare camp does nothing.
#include <gtest/gtest.h>

#include "app/BackKey.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace hl::app {
namespace {

GameObject* Box(Scene& scene, const char* name, GameObject* parent, float x, float y, float w, float h) {
    GameObject* o = scene.CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = {x, y};
    rt->sizeDelta = {w, h};
    return o;
}

// A panel filling the screen with a close button that hides it, as the camp's panels do.
GameObject* Panel(Scene& scene, const char* name, GameObject* canvas, float closeX) {
    GameObject* panel = Box(scene, name, canvas, 0, 0, 1080, 1920);
    panel->AddComponent<Image>();
    GameObject* window = Box(scene, "Window", panel, 40, 200, 1000, 1400);
    GameObject* close = Box(scene, "Close", window, closeX, 0, 120, 120);
    close->AddComponent<Image>();
    close->AddComponent<Button>()->onClick.AddListener([panel] { panel->SetActive(false); });
    return panel;
}

TEST(BackKey, ClosesThePanelOnTopOneAPressThenDoesNothing) {
    Scene scene;
    GameObject* ui = scene.CreateObject("UI");
    ui->AddComponent<Canvas>()->referenceResolution = {1080, 1920};
    Box(scene, "BuildButton", ui, 40, 1700, 200, 120)->AddComponent<Button>();
    // The list's close button sits where the settings window covers it: only the settings' reachable.
    GameObject* list = Panel(scene, "BuildingList", ui, 100);
    GameObject* settings = Panel(scene, "Settings", ui, 700);

    EXPECT_EQ(CloseTopPanel(scene), "UI/Settings/Window/Close");
    EXPECT_FALSE(settings->ActiveSelf());
    EXPECT_TRUE(list->ActiveSelf());
    EXPECT_EQ(CloseTopPanel(scene), "UI/BuildingList/Window/Close");
    EXPECT_FALSE(list->ActiveSelf());
    EXPECT_EQ(CloseTopPanel(scene), "");  // the bare camp: nothing closes, nothing else is tapped
}

TEST(BackKey, LeavesAPanelWhoseCloseButtonIsDisabled) {
    // A panel that must be answered (a tutorial step holding the list open) keeps its button off.
    Scene scene;
    GameObject* ui = scene.CreateObject("UI");
    ui->AddComponent<Canvas>()->referenceResolution = {1080, 1920};
    GameObject* list = Panel(scene, "SkillList", ui, 100);
    list->GetComponentInChildren<Button>()->interactable = false;
    EXPECT_EQ(CloseTopPanel(scene), "");
    EXPECT_TRUE(list->ActiveSelf());
}

}  // namespace
}  // namespace hl::app
