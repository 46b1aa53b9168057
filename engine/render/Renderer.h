#pragma once
// Renderer: what every drawn thing shares, a material and a visibility switch. It is drawn while
// it is active and enabled and `visible` is set.
//
// Materials: `material` is the shared material (a data asset, not owned). GetMaterial() makes,
// on its first call, a copy for this renderer alone and from then on draws with it, so changing
// it changes nothing else; SharedMaterial() stays the shared one, which is also what a scene file
// names. Setting a shared material drops the copy.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace hl {

class Renderer : public Component {
public:
    bool visible = true;

    Material* SharedMaterial() const { return material_; }
    void SetSharedMaterial(Material* material);
    // This renderer's own material, made on first use from the shared one (or a plain white one
    // when there is none). Owned by the renderer; valid while it lives.
    Material* GetMaterial();
    bool HasOwnMaterial() const { return instance_ != nullptr; }
    // What to draw with: the renderer's own material if it has one, else the shared one (may be null).
    const Material* DrawMaterial() const { return instance_ ? instance_.get() : material_; }
    bool IsDrawn() const { return visible && IsActiveAndEnabled(); }

protected:
    template <class V>
    void RendererFields(V& v) {
        v("material", material_);
        v("visible", visible);
    }

private:
    Material* material_ = nullptr;
    std::unique_ptr<Material> instance_;
};

// A static mesh, by name.
class MeshRenderer : public Renderer {
public:
    std::string mesh;

    template <class V>
    void Fields(V& v) {
        v("mesh", mesh);
        RendererFields(v);
    }
};

// A mesh posed by an animator, by name; the shared mesh can be swapped at run time (a tree taking
// its biome's trunk, say).
class SkinnedMesh : public Renderer {
public:
    template <class V>
    void Fields(V& v) {
        v("sharedMesh", sharedMesh_);
        RendererFields(v);
    }

    const std::string& SharedMesh() const { return sharedMesh_; }
    void SetSharedMesh(std::string meshName) { sharedMesh_ = std::move(meshName); }

private:
    std::string sharedMesh_;
};

}  // namespace hl
