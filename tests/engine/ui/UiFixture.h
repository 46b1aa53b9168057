#pragma once
// A scene with one canvas, and a one-line way to hang rectangles on it.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace hl::testing {

class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        canvasObject = scene.CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        canvas->SetScreenSize({1000, 1000});
        canvasObject->AddComponent<RectTransform>();
    }

    // A rectangle placed by its top-left corner (pivot and anchors at the parent's top-left).
    GameObject* Box(const std::string& name, ScreenRect r, GameObject* parent = nullptr) {
        GameObject* o = scene.CreateObject(name, parent ? parent : canvasObject);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        return o;
    }

    Scene scene;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace hl::testing
