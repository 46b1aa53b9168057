// Kept world values: after any mix of moves, turns, scalings and re-parentings anywhere in a
// hierarchy, every transform must answer exactly (bit for bit) what a fresh walk up its parents
// answers, since the play depends on every rounding.
#include <gtest/gtest.h>

#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <random>
#include <vector>

#include "engine/core/Scene.h"

namespace hl {
namespace {

// The walks the kept values stand for, from the local poses alone.
Vec3 WalkPoint(const Transform& t, Vec3 local) {
    for (const Transform* at = &t; at; at = at->Parent())
        local = at->LocalPosition() + at->LocalRotation() * (at->LocalScale() * local);
    return local;
}
Vec3 WalkPosition(const Transform& t) { return t.Parent() ? WalkPoint(*t.Parent(), t.LocalPosition()) : t.LocalPosition(); }
Quat WalkRotation(const Transform& t) {
    return t.Parent() ? glm::normalize(WalkRotation(*t.Parent()) * t.LocalRotation()) : t.LocalRotation();
}
Vec3 WalkScale(const Transform& t) { return t.Parent() ? WalkScale(*t.Parent()) * t.LocalScale() : t.LocalScale(); }
glm::mat4 WalkMatrix(const Transform& t) {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
                      glm::scale(glm::mat4(1.0f), t.LocalScale());
    return t.Parent() ? WalkMatrix(*t.Parent()) * local : local;
}

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

void ExpectAsWalked(const Transform& t, int op) {
    EXPECT_TRUE(SameBits(t.Position(), WalkPosition(t))) << t.gameObject().Name() << " after operation " << op;
    EXPECT_TRUE(SameBits(t.Rotation(), WalkRotation(t))) << t.gameObject().Name() << " after operation " << op;
    EXPECT_TRUE(SameBits(t.LossyScale(), WalkScale(t))) << t.gameObject().Name() << " after operation " << op;
    EXPECT_TRUE(SameBits(t.LocalToWorld(), WalkMatrix(t))) << t.gameObject().Name() << " after operation " << op;
}

TEST(Transform, KeptWorldValuesMatchAFreshWalkThroughEveryKindOfChange) {
    Scene scene;
    // A root, a chain of four under it, and a side branch: changes high up must reach the leaves,
    // and changes on one branch must leave the other's kept values right.
    std::vector<GameObject*> objects;
    objects.push_back(scene.CreateObject("root"));
    for (int i = 1; i <= 4; ++i) objects.push_back(scene.CreateObject("chain" + std::to_string(i), objects.back()));
    objects.push_back(scene.CreateObject("branch", objects[1]));
    objects.push_back(scene.CreateObject("loose"));

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-5.0f, 5.0f), angle(-180.0f, 180.0f), scale(0.5f, 2.0f);
    std::uniform_int_distribution<std::size_t> pick(0, objects.size() - 1);
    std::uniform_int_distribution<int> kind(0, 7);
    for (int op = 0; op < 600; ++op) {
        Transform& t = objects[pick(rng)]->transform();
        // Read some values first, so that stale kept ones would show after the change.
        for (std::size_t i = 0; i < objects.size(); i += 2) objects[i]->transform().Position();
        switch (kind(rng)) {
            case 0: t.SetLocalPosition({coord(rng), coord(rng), coord(rng)}); break;
            case 1: t.SetLocalEulerAngles({angle(rng), angle(rng), angle(rng)}); break;
            case 2: t.SetLocalScale({scale(rng), scale(rng), scale(rng)}); break;
            case 3: t.SetPosition({coord(rng), coord(rng), coord(rng)}); break;
            case 4: t.SetEulerAngles({angle(rng), angle(rng), angle(rng)}); break;
            case 5: t.LookAt({coord(rng), coord(rng), coord(rng)}); break;
            case 6: {
                // Under another object that is not below it (no loops), keeping the world pose or not.
                Transform& to = objects[pick(rng)]->transform();
                bool below = false;
                for (const Transform* at = &to; at; at = at->Parent()) below = below || at == &t;
                if (!below) t.SetParent(&to, op % 2 == 0);
                break;
            }
            default: t.SetParent(nullptr, op % 3 == 0); break;
        }
        for (GameObject* o : objects) ExpectAsWalked(o->transform(), op);
        if (HasFailure()) return;
    }
}

TEST(Transform, AChildReadBeforeItsParentStillFollowsTheParentsNextMove) {
    Scene scene;
    GameObject* parent = scene.CreateObject("parent");
    GameObject* child = scene.CreateObject("child", parent);
    GameObject* grandchild = scene.CreateObject("grandchild", child);
    grandchild->transform().SetLocalPosition({0, 0, 1});
    parent->transform().SetPosition({1, 0, 0});
    // Only the deepest one is read: the ones above must not be left stale beneath a kept value.
    EXPECT_TRUE(SameBits(grandchild->transform().Position(), Vec3{1, 0, 1}));
    parent->transform().SetPosition({2, 0, 0});
    EXPECT_TRUE(SameBits(grandchild->transform().Position(), Vec3{2, 0, 1}));
    child->transform().SetLocalEulerAngles({0, 90, 0});
    ExpectAsWalked(grandchild->transform(), 0);
}

}  // namespace
}  // namespace hl
