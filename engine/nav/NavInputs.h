#pragma once
// What a scene's navigation mesh is made from, gathered from the scene (its one active
// NavSurface, its active NavGround and NavCarve boxes in world space), and a hash of it that
// tells a baked mesh made from the same data from one made from anything else.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/nav/NavMeshBuilder.h"

namespace hl {

// The components of type T that count: active, enabled and not on their way out.
template <class T>
std::vector<T*> LiveInScene(const Scene& scene) {
    std::vector<T*> out;
    for (T* t : scene.FindAll<T>())
        if (t->IsActiveAndEnabled() && !t->gameObject().IsDestroyRequested()) out.push_back(t);
    return out;
}

struct NavInputs {
    NavSurface* surface = nullptr;  // null when `error` says why there is none to build from
    std::vector<NavBox> grounds;
    std::vector<NavBox> carves;
    std::string error;
};

NavInputs GatherNavInputs(const Scene& scene);

// Over the surface's settings, every box's corners bit for bit, the builder's version and
// Detour's tile format: the same scene gives the same hash in every run of the same build.
std::uint64_t HashNavInputs(const NavInputs& inputs);

}  // namespace hl
