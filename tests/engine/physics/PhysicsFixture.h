/*
 * Test bodies are created in the scene the physics world was built on, and Steps advances that
 * scene by fixed frames.
 */
#pragma once
// A scene with a physics world, and one-line colliders.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/Frame.h"

namespace hl::test {

struct PhysicsScene {
    PhysicsScene() : world(scene) {}

    template <class T = SphereCollider>
    T* Body(const char* name, const Vec3& position, GameObject* parent = nullptr) {
        GameObject* o = scene.CreateObject(name, parent);
        o->transform().SetPosition(position);
        return o->AddComponent<T>();
    }
    // The size is the full extent around the center: center y 0.1 with size y 0.2 puts the top at
    // 0.2.
    BoxCollider* Slab(const char* name, const Vec3& center, const Vec3& size, int layer = 0) {
        auto* box = Body<BoxCollider>(name, center);
        box->size = size;
        box->layer = {layer};
        return box;
    }
    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) scene.Step(kFrame);
    }

    // Must stay declared before the world, which is constructed from it and, as the later member,
    // destroyed first.
    Scene scene;
    PhysicsWorld world;
};

}  // namespace hl::test
