#pragma once
// SceneDrawList: what a frame shows, read off the scene the engine already holds, so the window's
// renderer draws the same world the game runs and keeps no second description of it.
//
// Collect() walks the drawn renderers (active, enabled, visible) and the live particles and
// answers one list per frame: each mesh with its world matrix, material colour and texture, and
// for a posed figure its bone matrices. Nothing in the scene changes. A renderer naming a mesh the
// library lacks is skipped and reported once (the content tests keep the shipped data free of
// them). With a FigurePoser, posed figures carry their bone matrices and whatever hangs on a
// bone (the tool in a hand, the load on a back) follows it.
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/MeshBuilder.h"

namespace hl {

class Camera;
class GameObject;
class MeshLibrary;
class Renderer;
class Scene;
class SkinnedMesh;
class FigurePoser;

struct MeshDraw {
    const BuiltMesh* mesh = nullptr;
    std::string_view meshName;
    glm::mat4 world{1.0f};
    Color color{1, 1, 1, 1};           // the material's; white without one
    std::string_view texture;          // the material's main texture, empty for none
    std::span<const glm::mat4> bones;  // posed figure (valid for the frame), else empty
    bool transparent = false;          // alpha below one: drawn after the opaque meshes, without shadow
};

struct ParticleDraw {
    Vec3 position{0, 0, 0};
    float size = 0.1f;
    Color color{1, 1, 1, 1};
    ParticleLook look = ParticleLook::Solid;
    Quat rotation{1, 0, 0, 0};  // a solid particle's tumble
};

struct SceneFrame {
    const Camera* camera = nullptr;  // null: nothing to see
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    Color clearColor{0.2f, 0.25f, 0.3f, 1.0f};
    std::vector<MeshDraw> meshes;  // opaque first, in scene order, then transparent ones
    std::vector<ParticleDraw> particles;
    MeshBounds opaqueBounds;  // world box of every opaque mesh (for the light's view)
};

class SceneDrawList {
public:
    explicit SceneDrawList(const MeshLibrary& meshes, FigurePoser* poser = nullptr) : meshes_(meshes), poser_(poser) {}

    const SceneFrame& Collect(const Scene& scene);
    const SceneFrame& Frame() const { return frame_; }
    // Names asked for that no mesh has, in the order they were first met.
    const std::vector<std::string>& MissingMeshes() const { return missingOrder_; }

private:
    void Add(const Renderer& renderer, std::string_view meshName);

    const MeshLibrary& meshes_;
    FigurePoser* poser_;
    SceneFrame frame_;
    std::vector<MeshDraw> transparent_;
    std::set<std::string, std::less<>> missing_;
    std::vector<std::string> missingOrder_;
};

}  // namespace hl
