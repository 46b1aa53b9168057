// Taps on the world: a pixel where an object is drawn picks that object, through the same camera
// that projects markers, and its tap receivers hear about it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace hl::test {
namespace {

struct TapLog : Component, TapReceiver {
    std::vector<std::string>* heard = nullptr;
    std::string label;
    void OnTapped(const RaycastHit&) override { heard->push_back(label); }
};

// The camp camera looking down at an angle over a few survivors standing on the ground.
struct Camp : PhysicsScene {
    Camp() {
        GameObject* cameraObject = scene.CreateObject("Camera");
        cameraObject->transform().SetPosition({-20, 30, -20});
        cameraObject->transform().SetEulerAngles({50, 45, 0});
        camera = cameraObject->AddComponent<Camera>();
        camera->SetOrthographicSize(14);
        Slab("Ground", {0, -0.5f, 0}, {100, 1, 100});
        for (auto [name, position] : {std::pair{"Ann", Vec3(0, 1, 0)}, {"Bo", Vec3(6, 1, 2)}, {"Cy", Vec3(-4, 1, 7)}}) {
            auto* body = Body<CapsuleCollider>(name, position);
            auto* log = body->gameObject().AddComponent<TapLog>();
            log->heard = &heard;
            log->label = name;
        }
    }
    Vec2 PixelOf(const char* name) const {
        Vec3 p = camera->WorldToScreenPoint(scene.Find(name)->transform().Position());
        return {p.x, p.y};
    }

    Camera* camera = nullptr;
    std::vector<std::string> heard;
};

TEST(ScreenTap, TappingWhereAnObjectIsDrawnPicksIt) {
    Camp c;
    for (const char* name : {"Ann", "Bo", "Cy"}) {
        auto hit = c.world.PickFromScreen(*c.camera, c.PixelOf(name));
        ASSERT_TRUE(hit) << name;
        EXPECT_EQ(hit->collider->gameObject().Name(), name);
    }
    // Beside everyone: the ground.
    Vec2 beside = c.PixelOf("Ann") + Vec2(0, 300);
    EXPECT_EQ(c.world.PickFromScreen(*c.camera, beside)->collider->gameObject().Name(), "Ground");
}

TEST(ScreenTap, OnlyTheTappedObjectsActiveReceiversHearTheTap) {
    Camp c;
    GameObject* bo = c.scene.Find("Bo");
    auto* second = bo->AddComponent<TapLog>();
    second->heard = &c.heard;
    second->label = "Bo again";
    auto* muted = bo->AddComponent<TapLog>();
    muted->heard = &c.heard;
    muted->label = "muted";
    muted->SetEnabled(false);

    auto hit = c.world.Tap(*c.camera, c.PixelOf("Bo"));
    ASSERT_TRUE(hit);
    EXPECT_EQ(c.heard, (std::vector<std::string>{"Bo", "Bo again"}));

    c.heard.clear();
    c.scene.Find("Ground")->SetActive(false);  // beside everyone there is now nothing
    EXPECT_FALSE(c.world.Tap(*c.camera, c.PixelOf("Ann") + Vec2(0, 300)));
    EXPECT_TRUE(c.heard.empty());
}

TEST(ScreenTap, AReceiverMayDestroyItsObjectWhileTheTapIsDelivered) {
    struct Vanisher : Component, TapReceiver {
        void OnTapped(const RaycastHit&) override { scene().DestroyImmediate(&gameObject()); }
    };
    Camp c;
    GameObject* ann = c.scene.Find("Ann");
    ann->AddComponent<Vanisher>();
    auto* after = ann->AddComponent<TapLog>();
    after->heard = &c.heard;
    after->label = "after";
    ASSERT_TRUE(c.world.Tap(*c.camera, c.PixelOf("Ann")));
    // The TapLog before the vanisher heard it; the one after was destroyed first.
    EXPECT_EQ(c.heard, (std::vector<std::string>{"Ann"}));
}

}  // namespace
}  // namespace hl::test
