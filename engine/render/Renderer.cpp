#include "engine/render/Renderer.h"

namespace hl {

void Renderer::SetSharedMaterial(Material* material) {
    material_ = material;
    instance_.reset();
}

Material* Renderer::GetMaterial() {
    if (!instance_) {
        instance_ = material_ ? std::make_unique<Material>(*material_) : std::make_unique<Material>();
        // A copy belongs to no file: it must never be written back as the shared one.
        instance_->SetAssetPath({});
    }
    return instance_.get();
}

}  // namespace hl
