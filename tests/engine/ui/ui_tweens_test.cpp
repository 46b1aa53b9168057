/*
 * Checks tweens that drive widgets: an image's fill, a slider's value and a counting label. The
 * tween manager is built on the scene, so stepping the scene is what advances them, at 60 steps to
 * the second.
 */
#include "engine/ui/UiTweens.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"

namespace hl {
namespace {

TEST(UiTweens, FillSliderAndCounterReachTheirEndsOnTime) {
    Scene scene;
    TweenManager tweens(scene);
    GameObject* o = scene.CreateObject("widgets");
    auto* image = o->AddComponent<Image>();
    auto* slider = o->AddComponent<Slider>();
    auto* label = o->AddComponent<Text>();
    image->SetFillAmount(0.0f);
    int sliderChanges = 0;
    slider->onValueChanged.AddListener([&](float) { ++sliderChanges; });

    ImageFillTo(tweens, *image, 1.0f, 1.0f).SetEase(Ease::Linear);
    SliderValueTo(tweens, *slider, 1.0f, 1.0f).SetEase(Ease::Linear);
    bool counted = false;
    TextCounterTo(tweens, *label, 0, 100, 1.0f).SetEase(Ease::Linear).OnComplete([&] { counted = true; });
    // The counter writes its starting value when it is created, before the first step.
    EXPECT_EQ(label->text, "0");

    for (int i = 0; i < 30; ++i) scene.Step(1.0f / 60);
    EXPECT_NEAR(image->FillAmount(), 0.5f, 1e-4f);
    EXPECT_NEAR(slider->Value(), 0.5f, 1e-4f);
    EXPECT_EQ(label->text, "50");
    for (int i = 0; i < 30; ++i) scene.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(image->FillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
    EXPECT_EQ(label->text, "100");
    EXPECT_TRUE(counted);
    // One change for each of the 60 steps, and none from creating the tween.
    EXPECT_EQ(sliderChanges, 60);  // the slider's own listeners hear every step
}

TEST(UiTweens, ADestroyedWidgetDropsItsTween) {
    Scene scene;
    TweenManager tweens(scene);
    GameObject* o = scene.CreateObject("bar");
    auto* slider = o->AddComponent<Slider>();
    bool completed = false;
    SliderValueTo(tweens, *slider, 1.0f, 0.5f).OnComplete([&] { completed = true; });
    scene.Step(1.0f / 60);
    scene.Destroy(o);
    // These 60 steps run well past the half second the tween had, so a surviving one would have
    // completed.
    for (int i = 0; i < 60; ++i) scene.Step(1.0f / 60);
    EXPECT_FALSE(completed);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

}  // namespace
}  // namespace hl
