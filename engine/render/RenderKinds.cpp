/*
 * Fills the two registries passed in, binding five asset types and three component types to the
 * strings that data files must use for them.
 */
#include "engine/render/RenderKinds.h"

#include "engine/render/FigurePoseData.h"
#include "engine/render/Material.h"
#include "engine/render/MeshData.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneLook.h"
#include "engine/render/TextureData.h"

namespace hl {

void RegisterRenderKinds(AssetKinds& assets, ComponentKinds& components) {
    assets.Register<Material>("Material");
    assets.Register<MeshFamily>("MeshFamily");
    assets.Register<RenderLook>("RenderLook");
    // Here the kind string differs from the class name, and data files must say "FigurePoses".
    assets.Register<FigurePoseSet>("FigurePoses");
    assets.Register<TextureSet>("TextureSet");
    components.Register<MeshRenderer>("MeshRenderer");
    components.Register<SkinnedMesh>("SkinnedMesh");
    components.Register<SceneLook>("SceneLook");
}

}  // namespace hl
