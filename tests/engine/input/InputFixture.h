#pragma once
// A 1000x1000 screen with an interface canvas over a small world: a camera looking straight down
// at a tappable body standing at the middle of the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace hl::testing {

struct HeardTaps : Component, TapReceiver {
    int taps = 0;
    void OnTapped(const RayHit&) override { ++taps; }
};

class InputFixture : public ::testing::Test {
protected:
    static constexpr Vec2 kScreen{1000, 1000};

    InputFixture() : physics(scene) {
        GameObject* cameraObject = scene.CreateObject("Camera");
        cameraObject->transform().SetPosition({0, 20, 0});
        cameraObject->transform().SetEulerAngles({90, 0, 0});
        camera = cameraObject->AddComponent<Camera>();
        camera->SetScreenSize(kScreen);
        camera->SetOrthographicSize(10);
        GameObject* body = scene.CreateObject("Newcomer");
        body->AddComponent<SphereCollider>()->radius = 1.0f;
        newcomer = body->AddComponent<HeardTaps>();
        canvas = MakeCanvas("UI", 0);
    }

    Canvas* MakeCanvas(const std::string& name, int sortOrder) {
        GameObject* o = scene.CreateObject(name);
        auto* c = o->AddComponent<Canvas>();
        c->SetScreenSize(kScreen);
        c->sortOrder = sortOrder;
        return c;
    }

    // A rectangle placed by its top-left corner, under `parent` (the interface canvas if null).
    GameObject* Box(const std::string& name, ScreenRect r, GameObject* parent = nullptr) {
        GameObject* o = scene.CreateObject(name, parent ? parent : &canvas->gameObject());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        return o;
    }

    // A button with its raycast image; its clicks are logged by name.
    Button* MakeButton(const std::string& name, ScreenRect r, GameObject* parent = nullptr) {
        GameObject* o = Box(name, r, parent);
        o->AddComponent<Image>();
        auto* b = o->AddComponent<Button>();
        b->onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }

    Scene scene;
    PhysicsWorld physics;
    Camera* camera = nullptr;
    HeardTaps* newcomer = nullptr;
    Canvas* canvas = nullptr;
    std::vector<std::string> clicks;
};

}  // namespace hl::testing
