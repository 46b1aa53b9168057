#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiAction.h"

namespace hl {
namespace {

using WidgetTest = testing::UiFixture;

// Writes one field the way a scene loader does: straight through the Fields list.
template <class T>
struct FieldSetter {
    std::string name;
    T value;
    void operator()(const char* field, T& target) {
        if (name == field) target = value;
    }
    template <class U>
    void operator()(const char*, U&) {}
};

TEST_F(WidgetTest, ReinstallingAHandlerLeavesExactlyOne) {
    auto* button = Box("Button", {0, 0, 10, 10})->AddComponent<Button>();
    int first = 0, second = 0;
    // A panel prepares its buttons every time it is enabled.
    for (int enable = 0; enable < 3; ++enable) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([&] { ++first; });
    }
    EXPECT_EQ(button->onClick.ListenerCount(), 1u);
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(first, 1);

    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([&] { ++second; });
    button->Click();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(WidgetTest, ClickDoesNothingUnlessTheButtonIsUsable) {
    GameObject* parent = Box("Parent", {0, 0, 100, 100});
    auto* button = Box("Button", {0, 0, 10, 10}, parent)->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    button->interactable = false;
    EXPECT_FALSE(button->Click());
    button->interactable = true;
    parent->SetActive(false);
    EXPECT_FALSE(button->Click());
    parent->SetActive(true);
    button->SetEnabled(false);
    EXPECT_FALSE(button->Click());
    button->SetEnabled(true);
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(clicks, 1);
}

TEST(UiActionTest, AListenerMayClearAndRefillTheListWhileItRuns) {
    UiAction<int> action;
    std::vector<std::string> log;
    action.AddListener([&](int v) {
        log.push_back("a" + std::to_string(v));
        action.RemoveAllListeners();
        action.AddListener([&](int w) { log.push_back("c" + std::to_string(w)); });
    });
    action.AddListener([&](int v) { log.push_back("b" + std::to_string(v)); });

    action.Invoke(1);  // the list as it was when the call began
    action.Invoke(2);  // the list the first listener left behind
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "c2"}));
}

TEST(UiActionTest, AListenerThatDestroysItsButtonFinishesTheRun) {
    // A close button whose handler removes the panel the button lives on: the copied list keeps
    // the remaining listeners (and their captures) alive until the call ends.
    auto action = std::make_unique<UiAction<>>();
    int after = 0;
    action->AddListener([&] { action.reset(); });
    action->AddListener([&after] { ++after; });
    UiAction<>* raw = action.get();
    raw->Invoke();
    EXPECT_EQ(action, nullptr);
    EXPECT_EQ(after, 1);
}

TEST_F(WidgetTest, ToggleNotifiesOnRealChangesFromCodeAndFromTaps) {
    GameObject* o = Box("Music", {0, 0, 100, 100});
    GameObject* check = Box("Check", {0, 0, 100, 100}, o);
    auto* toggle = o->AddComponent<Toggle>();
    toggle->graphic = check;
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });

    toggle->SetIsOn(true);  // already on: nothing happens
    EXPECT_TRUE(seen.empty());
    toggle->SetIsOn(false);  // from code, as the settings window does when it opens
    EXPECT_FALSE(check->ActiveSelf());
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(check->ActiveSelf());
    canvas->Tap({50, 50});  // flips to off
    toggle->interactable = false;
    canvas->Tap({50, 50});  // falls through: no image under it, nothing changes
    toggle->SetIsOn(true);  // code still works on a non-interactable toggle
    EXPECT_EQ(seen, (std::vector<bool>{false, false, true}));
}

TEST_F(WidgetTest, ALoadedToggleValueShowsItsGraphicWhenCreated) {
    // A loader fills fields before the object comes to life; that is no change to notify.
    GameObject* o = scene.CreateDormant("Sound", canvasObject);
    GameObject* check = scene.CreateDormant("Check", o);
    auto* toggle = o->AddComponent<Toggle>();
    toggle->graphic = check;
    FieldSetter<bool> setter{"isOn", false};
    toggle->Fields(setter);
    int calls = 0;
    toggle->onValueChanged.AddListener([&](bool) { ++calls; });
    scene.Birth(o);
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(check->ActiveSelf());
    EXPECT_EQ(calls, 0);
}

TEST_F(WidgetTest, SliderAndImageValuesStayWithinZeroAndOne) {
    auto* slider = Box("Slider", {0, 0, 100, 10})->AddComponent<Slider>();
    auto* image = Box("Image", {0, 0, 100, 10})->AddComponent<Image>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct {
        float in, out;
    } cases[] = {{-1, 0}, {0.25f, 0.25f}, {2, 1}, {nan, 0}, {1, 1}};
    for (const auto& c : cases) {
        slider->SetValue(c.in);
        image->SetFillAmount(c.in);
        EXPECT_EQ(slider->Value(), c.out) << c.in;
        EXPECT_EQ(image->FillAmount(), c.out) << c.in;
    }
    // A value written straight into the field (by a loader) reads back clamped too.
    FieldSetter<float> value{"value", 7}, fill{"fillAmount", 7};
    slider->Fields(value);
    image->Fields(fill);
    EXPECT_EQ(slider->Value(), 1);
    EXPECT_EQ(image->FillAmount(), 1);
}

TEST_F(WidgetTest, SliderNotifiesOnlyWhenTheClampedValueChanges) {
    GameObject* o = Box("Loading", {0, 0, 400, 20});
    GameObject* fill = Box("Fill", {0, 0, 0, 0}, o);
    auto* fillRect = fill->GetComponent<RectTransform>();
    fillRect->anchorMax = {0, 1};
    auto* slider = o->AddComponent<Slider>();
    slider->fillRect = fillRect;
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });

    slider->SetValue(0);  // unchanged
    slider->SetValue(0.5f);
    EXPECT_FLOAT_EQ(fillRect->anchorMax.x, 0.5f);
    EXPECT_FLOAT_EQ(fillRect->GetScreenRect().width, 200);
    slider->SetValue(1.5f);  // clamps to 1: a change
    slider->SetValue(3);     // still 1: none
    slider->SetValueWithoutNotify(0.2f);
    EXPECT_FLOAT_EQ(fillRect->anchorMax.x, 0.2f);
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1}));
}

}  // namespace
}  // namespace hl
